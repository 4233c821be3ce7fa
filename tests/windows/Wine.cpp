/*
 * Starts Windows programs through the wine command and turns how they ended into exit codes,
 * output and batch results. Both the code page query and the batch runner go through RunUnderWine,
 * which leaves the exit code at -1 unless the program ended normally. The batch runner also keeps
 * the output of its last run, whether that succeeded or not.
 */
#include "Wine.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace {

constexpr int kWineTimeoutMs = 120000;

}  // namespace

QString WindowsPath(const QString& localPath)
{
    // A relative path is first resolved against the current folder; /tmp/a b becomes Z:\tmp\a b.
    return QStringLiteral("Z:") + QDir(localPath).absolutePath().replace(u'/', u'\\');
}

QProcessEnvironment WineEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // A WINEDEBUG that the caller has set wins, so Wine's traces can be turned on from outside.
    if (!environment.contains(QStringLiteral("WINEDEBUG")))
        environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    return environment;
}

WineRun RunUnderWine(const QString& program, const QStringList& arguments, const QString& workingDirectory,
                     const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingDirectory);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // A program that waits for a key reads end of input at once, instead of holding the run until
    // the timeout.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QStringLiteral("wine"), QStringList{program} + arguments);
    WineRun run;
    if (!process.waitForStarted(kWineTimeoutMs) || !process.waitForFinished(kWineTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        run.output = process.readAll();
        return run;
    }
    run.output = process.readAll();
    // After a crash QProcess has no valid exit code, so the -1 stays.
    if (process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    return run;
}

unsigned WineOemCodePage()
{
    const WineRun run = RunUnderWine(
        QStringLiteral("reg"),
        {QStringLiteral("query"), QStringLiteral("HKLM\\System\\CurrentControlSet\\Control\\Nls\\CodePage"),
         QStringLiteral("/v"), QStringLiteral("OEMCP")},
        QDir::currentPath());
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("OEMCP\\s+REG_SZ\\s+(\\d+)")).match(QString::fromUtf8(run.output));
    return run.exitCode == 0 && match.hasMatch() ? match.captured(1).toUInt() : 0;
}

QString WindowsVtex()
{
    return qEnvironmentVariable("MATWRIGHT_WINDOWS_VTEX");
}

WineCommandInterpreter::WineCommandInterpreter(QString sdkFolder) : sdkFolder_(std::move(sdkFolder))
{
    // The same for the whole run; asking Wine costs a start of it.
    static const unsigned codePage = WineOemCodePage();
    codePage_ = codePage;
}

BatchResult WineCommandInterpreter::RunBatch(const QString& batchFile)
{
    QProcessEnvironment environment = WineEnvironment();
    environment.insert(QStringLiteral("sourcesdk"), WindowsPath(sdkFolder_));
    const WineRun run =
        RunUnderWine(QStringLiteral("cmd"), {QStringLiteral("/c"), batchFile}, QDir::currentPath(), environment);
    lastOutput_ = run.output;
    // A finished program's status is 0 to 255 on Unix, so a negative one can only be the initial
    // -1.
    if (run.exitCode < 0)
        return NotRun(QStringLiteral("Wine did not run %1 to its end").arg(batchFile));
    // cmd /c's status, read as the system call's on Windows is.
    return SystemCallResult(QFileInfo(batchFile).fileName(), run.exitCode, 0);
}
