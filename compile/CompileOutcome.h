#pragma once

#include <QString>
#include <QStringList>

class CompilerOutputs;
struct BatchResult;

// What one press of "Compile" came to, for the status bar and for whatever
// wants to follow up on the files it wrote.
struct CompileOutcome {
    enum class Result { NotRun, Failed, Succeeded };
    Result result = Result::NotRun;
    QStringList written;   // absolute paths of the files this run wrote
    QStringList shown;     // the same as the user sees them ("materials/brick/wall.vtf")
    QString failure;       // Failed: what went wrong, as a clause ("vtex exited with status 1")

    // One line: the files written, that the compile failed, or that nothing ran.
    QString StatusLine() const;
    // The failure as a message: "The compile failed: vtex exited with status 1."
    QString FailureMessage() const;
};

// A compiler run succeeded when the batch ended well and wrote every file it
// had to; a run that wrote nothing (say, one that only printed its usage)
// failed however it ended.
CompileOutcome OutcomeOfRun(const BatchResult& run, const CompilerOutputs& outputs);
