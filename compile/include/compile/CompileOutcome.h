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
    QStringList notFound;  // Succeeded: expected files that did not appear where expected, as shown
    QString failure;       // Failed: what went wrong, as a clause ("vtex exited with status 1")
    QStringList warnings;  // the compiler's warning lines, where its output could be read

    // One line: the files written (and how many warnings the compiler gave),
    // that the compile failed, or that nothing ran.

    QString StatusLine() const;
    // The failure as a message: "The compile failed: vtex exited with status 1."
    QString FailureMessage() const;
};

// A compiler run succeeded when the batch ended well: exit status 0. The
// files it wrote are those that appeared where the bundled compiler puts them;
// another compiler (the SDK's own writes into the game's folder) may put them
// elsewhere, so a file not found there is told, not taken for a failure.
CompileOutcome OutcomeOfRun(const BatchResult& run, const CompilerOutputs& outputs);
