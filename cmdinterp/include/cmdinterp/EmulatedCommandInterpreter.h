#pragma once

#include "cmdinterp/BatchOutput.h"
#include "cmdinterp/CommandInterpreter.h"

#include <QProcessEnvironment>

#include <optional>

// Runs a compiler batch file where there is no cmd.exe: reads it as cmd.exe
// would (PrepareBatchLaunch) and starts its one program directly, with its
// exact argument list and no shell in between. The program reads this
// process's standard input; its output and errors go to `output` as they come.
class EmulatedCommandInterpreter : public CommandInterpreter {
public:
    // Standard output, and the environment this process has when a batch runs.
    EmulatedCommandInterpreter();
    // `output` must outlive the interpreter. The environment both expands the
    // batch's variables and is the one the program gets.
    EmulatedCommandInterpreter(BatchOutput& output, QProcessEnvironment environment);

    // The program's exit status; 1 when the batch could not be run or the
    // program crashed. The program ends when this process does.
    BatchResult RunBatch(const QString& batchFile) override;

private:
    void WriteLine(const QString& line);

    StandardOutput standardOutput_;
    BatchOutput& output_;
    std::optional<QProcessEnvironment> environment_;
};
