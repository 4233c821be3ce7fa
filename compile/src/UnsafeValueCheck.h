#pragma once

#include "compile/CompileInputs.h"

#include <QList>
#include <QPair>
#include <QString>

class MessageSink;

// The window's label of the control behind an input, as the user sees it.
QString WindowLabel(TextInput input);

// Shows one "Error" message for each value that cannot be handed on safely,
// naming its field, and returns whether all values are safe. Refused are a
// double quote, a line break or a NUL character anywhere (such a value cannot
// be handed to the compiler or written into a material or a file name
// safely) and, off Windows, a backslash in the material path or the base
// texture, where the batch reader, the compiler or the engine would take it
// for a folder separator and so name another folder or file than the one
// that holds it.
bool CheckValuesAreSafe(const QList<QPair<TextInput, QString>>& values, MessageSink& messages);

// Shows one "Error" message for each value that holds a character which
// `codePage`, the code page the batch file is read in, cannot carry, naming
// its field and the character. Returns whether all values fit.
bool CheckValuesFitCodePage(const QList<QPair<TextInput, QString>>& values, unsigned codePage, MessageSink& messages);
