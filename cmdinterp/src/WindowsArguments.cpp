/*
 * Splits a command line's argument part in a single pass without going back. Each round of the
 * inner loop takes a run of backslashes, decides from its length whether a quote after it is
 * literal, and copies at most one more character.
 */
#include "WindowsArguments.h"

namespace {

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

}  // namespace

QStringList SplitWindowsArguments(const QString& tail)
{
    QStringList arguments;
    const qsizetype n = tail.size();
    qsizetype i = 0;
    bool quoted = false;
    for (;;) {
        while (i < n && IsBlank(tail[i]))
            ++i;
        if (i == n)
            return arguments;
        QString argument;
        for (;;) {
            qsizetype backslashes = 0;
            while (i < n && tail[i] == u'\\') {
                ++backslashes;
                ++i;
            }
            bool literalQuote = false;
            if (i < n && tail[i] == u'"') {
                // An odd run: in a\\\"b the three backslashes give one, and the quote is kept as
                // text without touching quoted.
                if (backslashes % 2 == 1) {
                    literalQuote = true;
                } else if (quoted && i + 1 < n && tail[i + 1] == u'"') {
                    literalQuote = true;  // the second of the pair is the one kept
                    ++i;
                } else {
                    quoted = !quoted;
                }
                backslashes /= 2;
            }
            argument += QString(backslashes, u'\\');
            if (i == n || (!quoted && IsBlank(tail[i])))
                break;
            if (tail[i] != u'"' || literalQuote)
                argument += tail[i];
            ++i;
        }
        arguments.append(argument);
    }
}
