/*
 * Names the first character that cannot be carried, and the list check puts that name into its
 * message, stopping at the first bad value.
 */
#include "material/SafeText.h"

#include "material/MessageSink.h"

#include <QStringList>

QString UncarriedCharacter(const QString& value)
{
    for (const QChar c : value) {
        if (c == u'"')
            return QStringLiteral("a double quote");
        if (c == u'\r' || c == u'\n')
            return QStringLiteral("a line break");
        if (c == QChar(0))
            return QStringLiteral("a NUL character");
    }
    // RefuseUnsafeValues takes empty text as "can be carried", so each description returned above
    // must be non-empty.
    return QString();
}

bool RefuseUnsafeValues(const QString& path, const QStringList& values, MessageSink& messages)
{
    for (const QString& value : values) {
        const QString character = UncarriedCharacter(value);
        if (!character.isEmpty()) {
            messages.Show(QStringLiteral("%1 was not written: a value holds %2.").arg(path, character),
                          QStringLiteral("Error"));
            return true;
        }
    }
    return false;
}
