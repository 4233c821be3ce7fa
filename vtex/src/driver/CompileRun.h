#pragma once

#include "driver/CommandLine.h"

#include <ostream>

namespace vtex {

// Compiles the textures that the command line names and writes their files,
// telling what it does on out and each failure, with its file, on err.
// Returns the exit status: 0 when done, 1 on any failure, 2 when a texture's
// material name cannot stand in a material file.
int RunCompile(const CommandLine& command, std::ostream& out, std::ostream& err);

// The usage for -help, the usage and the error for arguments that cannot be
// used (status 2), else RunCompile.
int RunParsedCommandLine(const CommandLineResult& parsed, std::ostream& out, std::ostream& err);

}  // namespace vtex
