#pragma once

#include "compile/CompileOutcome.h"

#include <QStringList>

#include <functional>

class CompileInputs;
class MessageSink;
class CommandInterpreter;

// What the caller hears of a compiler run besides what the command
// interpreter returns; either part may be left empty.
struct RunWatch {
    // The warning lines of the compiler's output in the run that has just ended.
    std::function<QStringList()> warnings;
    // Once the compiler has ended and its outcome is known, before the
    // completion (or failure) message shows: what the window shows of the
    // result is up to date while that message is up.
    std::function<void(const CompileOutcome&)> ended;
};

// What pressing "Compile" does: reads the inputs once, checks them, and either
// writes and runs a compiler batch file or writes a blended material file.
class CompileCommand {
public:
    CompileCommand(const CompileInputs& inputs, MessageSink& messages, CommandInterpreter& interpreter,
                   RunWatch watch = {});
    CompileOutcome Run();

private:
    const CompileInputs& inputs_;
    MessageSink& messages_;
    CommandInterpreter& interpreter_;
    RunWatch watch_;
};
