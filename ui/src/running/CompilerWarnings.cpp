/*
 * Tests a line against one regular expression, built on the first call and reused by later ones.
 */
#include "running/CompilerWarnings.h"

#include <QRegularExpression>

bool IsCompilerWarning(const QString& line)
{
    static const QRegularExpression warning(
        QStringLiteral(R"(^\s*(?:(?:[a-z]:[\\/])?[^:\s][^:]*:\s*)?warning(?![a-z0-9_.]))"),
        QRegularExpression::CaseInsensitiveOption);
    return warning.match(line).hasMatch();
}
