#pragma once

#include "CommandLine.h"
#include "OutputPlacement.h"
#include "TextureSource.h"
#include "ThreadPool.h"

#include <exception>
#include <filesystem>
#include <ostream>
#include <string>

namespace vtex {

// Compiles the textures that the command line names and writes their files,
// telling what it does on out and each failure, with its file, on err.
// Returns the exit status: 0 when done, 1 on any failure, 2 when a texture's
// material name cannot stand in a material file.
int RunCompile(const CommandLine& command, std::ostream& out, std::ostream& err);

// Loads, compiles and writes one texture to its place, reporting each step on
// details as a single run shows it. Throws on failure.
void CompileTextureFiles(const TextureSource& source, const OutputPlace& place, const CommandLine& command,
                         ThreadPool& pool, std::ostream& details);

// Fails when -strict is given and the options file held anything not understood.
void CheckStrict(const TextureSource& source, const CommandLine& command);

// The failure being handled, as the file it concerns (or `fallback`) and the message.
struct FailureText {
    std::filesystem::path file;
    std::string message;
};
FailureText DescribeFailure(const std::exception_ptr& failure, const std::filesystem::path& fallback);

}  // namespace vtex
