/*
 * Builds the results of a batch run, each pairing an exit status with a one-line reason. An empty
 * reason is what counts as success, so every failure here must carry a text.
 */
#include "cmdinterp/BatchResult.h"

#include <QFileInfo>

namespace {

// "vtex" for ".../bin/vtex" and "...\bin\vtex.exe" alike.
QString ProgramName(const QString& program)
{
    // Backslashes are replaced first, because QFileInfo takes them as separators on Windows only.
    QString name = QFileInfo(QString(program).replace(u'\\', u'/')).fileName();
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    return name;
}

// Windows ends crashed programs with NTSTATUS codes, which read best in hex.
QString StatusText(int status)
{
    // -1 stays decimal, being a common plain exit status; -1073741819 becomes 0xC0000005.
    if (status < -1)
        return QStringLiteral("0x") + QString::number(static_cast<unsigned>(status), 16).toUpper();
    return QString::number(status);
}

}  // namespace

BatchResult ProgramExited(const QString& program, int status)
{
    if (status == 0)
        return BatchResult{};
    return BatchResult{status,
                       QStringLiteral("%1 exited with status %2").arg(ProgramName(program), StatusText(status))};
}

BatchResult ProgramCrashed(const QString& program)
{
    return BatchResult{1, QStringLiteral("%1 ended abnormally (it crashed or was killed)").arg(ProgramName(program))};
}

BatchResult ProgramStopped(const QString& program)
{
    return BatchResult{1, QStringLiteral("%1 was stopped before it ended").arg(ProgramName(program))};
}

BatchResult NotRun(const QString& reason)
{
    // An empty reason would make Succeeded() true for a batch that never ran.
    return BatchResult{1, reason.isEmpty() ? QStringLiteral("the batch could not be run") : reason};
}

BatchResult SystemCallResult(const QString& batchName, int status, int errorNumber)
{
    // -1 alone is ambiguous, as a batch can end with that status itself. Without an error number
    // it is reported as the batch's own.
    if (status == -1 && errorNumber != 0)
        return NotRun(QStringLiteral("the command interpreter could not be started for %1 (%2)")
                          .arg(batchName, qt_error_string(errorNumber)));
    if (status == 0)
        return BatchResult{};
    return BatchResult{status, QStringLiteral("%1 ended with status %2").arg(batchName, StatusText(status))};
}
