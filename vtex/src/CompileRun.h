#pragma once

#include "CommandLine.h"

#include <ostream>

namespace vtex {

// Compiles the texture that the command line names and writes its files,
// telling what it does on out and each failure, with its file, on err.
// Returns the exit status: 0 when done, 1 on any failure.
int RunCompile(const CommandLine& command, std::ostream& out, std::ostream& err);

}  // namespace vtex
