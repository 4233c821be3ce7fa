#pragma once

#include "compile/CompileOutcome.h"

class CompileInputs;
class MessageSink;
class CommandInterpreter;

// What pressing "Compile" does: reads the inputs once, checks them, and either
// writes and runs a compiler batch file or writes a blended material file.
class CompileCommand {
public:
    CompileCommand(const CompileInputs& inputs, MessageSink& messages, CommandInterpreter& interpreter);
    CompileOutcome Run();

private:
    const CompileInputs& inputs_;
    MessageSink& messages_;
    CommandInterpreter& interpreter_;
};
