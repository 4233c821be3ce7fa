/*
 * Runs a batch file without cmd.exe: PrepareBatchLaunch reduces it to one program with its
 * arguments and folder, and QProcess runs that program while its output is handed to output_ as it
 * arrives. A batch that cannot be prepared or started gives one line of output and a NotRun
 * result; otherwise the result tells a crash from a normal exit. RunBatch blocks until the program
 * has ended.
 */
#include "cmdinterp/EmulatedCommandInterpreter.h"

#include "cmdinterp/BatchLaunch.h"
#include "cmdinterp/ChildProcessLifetime.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

EmulatedCommandInterpreter::EmulatedCommandInterpreter() : output_(standardOutput_) {}

EmulatedCommandInterpreter::EmulatedCommandInterpreter(BatchOutput& output, QProcessEnvironment environment)
    : output_(output), environment_(std::move(environment))
{
}

BatchResult EmulatedCommandInterpreter::RunBatch(const QString& batchFile)
{
    // The batch's variables are expanded from the same environment that the program receives: the
    // given one, or else the system's.
    const BatchLaunch launch =
        PrepareBatchLaunch(batchFile, environment_ ? *environment_ : QProcessEnvironment::systemEnvironment());
    if (!launch.startable) {
        WriteLine(launch.failureLine);
        return NotRun(launch.failure);
    }

    QProcess process;
    process.setProgram(launch.program);
    process.setArguments(launch.arguments);
    process.setWorkingDirectory(launch.workingDirectory);
    if (environment_)
        process.setProcessEnvironment(*environment_);
    // Error output joins standard output, so reading the one channel drains both and keeps them in
    // order.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    EndWithThisProcess(process);
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(-1)) {
        const QString problem = QStringLiteral("\"%1\" could not be started (%2)")
                                    .arg(QDir::toNativeSeparators(launch.program), process.errorString());
        WriteLine(QStringLiteral("Cannot run %1: %2.").arg(QFileInfo(batchFile).fileName(), problem));
        return NotRun(problem);
    }
    while (process.state() != QProcess::NotRunning) {
        // False once the program has ended or closed its output.
        if (!process.waitForReadyRead(-1))
            process.waitForFinished(-1);
        output_.Write(process.readAll());
    }
    output_.Write(process.readAll());
    if (process.exitStatus() != QProcess::NormalExit)
        return ProgramCrashed(launch.program);
    return ProgramExited(launch.program, process.exitCode());
}

void EmulatedCommandInterpreter::WriteLine(const QString& line)
{
    output_.Write(line.toUtf8() + '\n');
}
