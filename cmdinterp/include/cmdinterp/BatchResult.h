#pragma once

#include <QString>

// How a batch run ended: the batch's exit status and, unless it ran to its end
// with status 0, what ended it, in one line fit for a message ("vtex exited
// with status 1").
struct BatchResult {
    int exitStatus = 0;
    QString failure;

    bool Succeeded() const { return failure.isEmpty(); }
};

// The program ended by itself with `status`; a failure unless it is 0.
BatchResult ProgramExited(const QString& program, int status);
// The program ended without an exit status of its own (a crash, or a signal
// from outside).
BatchResult ProgramCrashed(const QString& program);
// The user stopped the program before it ended.
BatchResult ProgramStopped(const QString& program);
// Nothing ran; `reason` says why.
BatchResult NotRun(const QString& reason);

// What the C runtime's system call gave for a batch: -1 with `errorNumber`
// set when the command interpreter could not be started, else the batch's
// exit status (that of its last command).
BatchResult SystemCallResult(const QString& batchName, int status, int errorNumber);
