/*
 * Screens a writer's values for a double quote, CR or LF; the list check stops at the first bad
 * value, so one message appears however many values would fail.
 */
#include "SafeText.h"

#include "MessageSink.h"

#include <QStringList>

bool CanCarrySafely(const QString& value)
{
    for (const QChar c : value) {
        if (c == u'"' || c == u'\r' || c == u'\n')
            return false;
    }
    return true;
}

bool RefuseUnsafeValues(const QString& path, const QStringList& values, MessageSink& messages)
{
    for (const QString& value : values) {
        if (!CanCarrySafely(value)) {
            messages.Show(QStringLiteral("%1 was not written: a value holds a double quote or a line break.").arg(path),
                          QStringLiteral("Error"));
            return true;
        }
    }
    return false;
}
