#pragma once

#include "CompileInputs.h"

#include <QList>
#include <QPair>
#include <QString>

class MessageSink;

// The window's label of the control behind an input, as the user sees it.
QString WindowLabel(TextInput input);

// Shows one "Error" message for each value that holds a double quote or a line
// break (such a value cannot be handed to the compiler or written into a
// material safely), naming its field. Returns whether all values are safe.
bool CheckValuesAreSafe(const QList<QPair<TextInput, QString>>& values, MessageSink& messages);

// Shows one "Error" message for each value that holds a character which
// `codePage`, the code page the batch file is read in, cannot carry, naming
// its field and the character. Returns whether all values fit.
bool CheckValuesFitCodePage(const QList<QPair<TextInput, QString>>& values, unsigned codePage, MessageSink& messages);
