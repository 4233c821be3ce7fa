/*
 * Carries out a batch file as one child process. The batch is first worked out into a launch; if
 * that fails, its failure line goes to the output in place of the program's own and the status is
 * 1. Otherwise the program runs to its end while its output is passed on block by block.
 */
#include "EmulatedCommandInterpreter.h"

#include "BatchLaunch.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

EmulatedCommandInterpreter::EmulatedCommandInterpreter() : output_(standardOutput_) {}

EmulatedCommandInterpreter::EmulatedCommandInterpreter(BatchOutput& output, QProcessEnvironment environment)
    : output_(output), environment_(std::move(environment))
{
}

int EmulatedCommandInterpreter::RunBatch(const QString& batchFile)
{
    const BatchLaunch launch =
        PrepareBatchLaunch(batchFile, environment_ ? *environment_ : QProcessEnvironment::systemEnvironment());
    if (!launch.startable) {
        WriteLine(launch.failureLine);
        return 1;
    }

    QProcess process;
    process.setProgram(launch.program);
    process.setArguments(launch.arguments);
    process.setWorkingDirectory(launch.workingDirectory);
    // With no environment given, the child inherits this process's own, the same one the variables
    // were expanded from above.
    if (environment_)
        process.setProcessEnvironment(*environment_);
    // Both streams come through one channel, so that readAll() below picks up errors as well as
    // output.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(-1)) {
        WriteLine(QStringLiteral("Cannot run %1: \"%2\" could not be started (%3).")
                      .arg(QFileInfo(batchFile).fileName(), QDir::toNativeSeparators(launch.program),
                           process.errorString()));
        return 1;
    }
    while (process.state() != QProcess::NotRunning) {
        // False once the program has ended or closed its output.
        if (!process.waitForReadyRead(-1))
            process.waitForFinished(-1);
        output_.Write(process.readAll());
    }
    // Takes what was still buffered when the program ended, or all of it if the loop never ran.
    output_.Write(process.readAll());
    // exitCode() means something only after a normal exit.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : 1;
}

void EmulatedCommandInterpreter::WriteLine(const QString& line)
{
    output_.Write(line.toUtf8() + '\n');
}
