#pragma once

#include <QString>
#include <QStringList>

// A value that holds a double quote, a line break or a NUL character can
// neither be carried on a batch line nor inside a quoted material value (nor
// in a file name) without changing its meaning. What in `value` cannot be
// carried ("a double quote"); empty when it can.
QString UncarriedCharacter(const QString& value);

class MessageSink;

// A writer's last guard for callers that did not check their values: when any
// value cannot be carried safely, says that `path` was not written (caption
// "Error") and returns true.
bool RefuseUnsafeValues(const QString& path, const QStringList& values, MessageSink& messages);
