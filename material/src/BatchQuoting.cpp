/*
 * Turns a raw value into its batch-line form: percents are doubled first, then quotes go round it
 * if needed. The two entry points differ only in whether trailing backslashes are doubled.
 */
#include "BatchQuoting.h"

namespace {

bool NeedsQuotes(const QString& value)
{
    for (const QChar c : value) {
        switch (c.unicode()) {
        case ' ':
        case '\t':
        case '&':
        case '|':
        case '<':
        case '>':
        case '^':
        case '(':
        case ')': return true;
        default: break;
        }
    }
    return false;
}

QString DoublePercents(const QString& value)
{
    QString out = value;
    return out.replace(u'%', QStringLiteral("%%"));
}

QString Quote(const QString& value, bool doubleTrailingBackslashes)
{
    QString escaped = DoublePercents(value);
    if (!NeedsQuotes(value))
        return escaped;
    if (doubleTrailingBackslashes) {
        qsizetype trailing = 0;
        while (trailing < escaped.size() && escaped[escaped.size() - 1 - trailing] == u'\\')
            ++trailing;
        escaped += QString(trailing, u'\\');
    }
    return u'"' + escaped + u'"';
}

}  // namespace

QString BatchArgument(const QString& value)
{
    return Quote(value, true);
}

QString BatchFolder(const QString& value)
{
    return Quote(value, false);
}
