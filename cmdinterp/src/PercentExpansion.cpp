/*
 * Expands the percent signs of one batch line in a single pass from left to right, so a value that
 * itself holds percent signs is not expanded again. ExpandPercents settles "%%" first, refuses
 * parameters and substitution forms, and asks Lookup for a name before IsDynamicVariable decides
 * whether a missing one must be refused. On a refusal it returns at once, with problem set and
 * text only partly built.
 */
#include "PercentExpansion.h"

#include <QStringList>

#include <algorithm>
#include <optional>

namespace {

// Variables cmd.exe makes up when the environment does not hold them.
bool IsDynamicVariable(const QString& name)
{
    static const QStringList names = {
        QStringLiteral("CD"),         QStringLiteral("DATE"),
        QStringLiteral("TIME"),       QStringLiteral("RANDOM"),
        QStringLiteral("ERRORLEVEL"), QStringLiteral("CMDEXTVERSION"),
        QStringLiteral("CMDCMDLINE"), QStringLiteral("HIGHESTNUMANODENUMBER"),
        QStringLiteral("__CD__"),     QStringLiteral("__APPDIR__"),
    };
    return names.contains(name, Qt::CaseInsensitive);
}

// Windows matches variable names regardless of case; an exact match wins so
// that a case-sensitive environment with both spellings stays predictable.
std::optional<QString> Lookup(const QProcessEnvironment& environment, const QString& name)
{
    if (environment.contains(name))
        return environment.value(name);
    // Sorted so that the same spelling is picked every time when several match: of "PATH" and
    // "Path", "PATH" comes first.
    QStringList keys = environment.keys();
    std::sort(keys.begin(), keys.end());
    for (const QString& key : keys) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return environment.value(key);
    }
    return std::nullopt;
}

bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

}  // namespace

ExpandedLine ExpandPercents(QStringView line, const QProcessEnvironment& environment)
{
    ExpandedLine out;
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (i < n) {
        if (line[i] != u'%') {
            out.text += line[i++];
            continue;
        }
        if (i + 1 < n) {
            const QChar next = line[i + 1];
            if (next == u'%') {
                out.text += u'%';
                i += 2;
                continue;
            }
            if (next == u'*' || next == u'~' || IsAsciiDigit(next)) {
                out.problem = QStringLiteral("uses the batch parameter \"%%1\"").arg(next);
                return out;
            }
        }
        const qsizetype close = line.indexOf(u'%', i + 1);
        if (close < 0) {  // a lone percent sign is dropped
            ++i;
            continue;
        }
        const QString name = line.sliced(i + 1, close - i - 1).toString();
        if (name.contains(u':')) {
            out.problem = QStringLiteral("uses the substitution form \"%%1%\"").arg(name);
            return out;
        }
        const std::optional<QString> value = Lookup(environment, name);
        // The environment is asked first, so a CD that is set there counts as an ordinary
        // variable; only an unset one is refused.
        if (!value && IsDynamicVariable(name)) {
            out.problem = QStringLiteral("uses cmd's built-in variable \"%%1%\"").arg(name);
            return out;
        }
        // The position is the length of the text so far: "a%nothing%b" records "nothing" at 1,
        // between a and b.
        if (value && !value->isEmpty())
            out.text += *value;
        else
            out.unresolved.append(UnresolvedVariable{name, out.text.size(), value.has_value()});
        i = close + 1;
    }
    return out;
}
