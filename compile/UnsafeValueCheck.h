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
