#pragma once

// One texture's work, the same in a single run and in a batch: the checks
// before it is compiled, the compile and the writing of its files, and the
// words for a failure.

#include "base/ThreadPool.h"
#include "driver/CommandLine.h"
#include "driver/TextureSource.h"
#include "vtex/CompileError.h"
#include "vtex/OutputPlacement.h"

#include <exception>
#include <filesystem>
#include <ostream>
#include <string>

namespace vtex {

// Loads, compiles and writes one texture to its place, reporting each step on
// details as a single run shows it. Throws on failure.
void CompileTextureFiles(const TextureSource& source, const OutputPlace& place, const CommandLine& command,
                         ThreadPool& pool, std::ostream& details);

// Fails when -strict is given and the options file held anything not
// understood, or options that conflict.
void CheckStrict(const TextureSource& source, const CommandLine& command);

// A texture whose material name a material file cannot hold (a folder's name
// with a double quote, say): a bad argument.
class UnfitMaterialName : public CompileError {
public:
    using CompileError::CompileError;
};

// Throws UnfitMaterialName when -shader asks for a material that cannot name the texture.
void CheckMaterialName(const OutputPlace& place, const CommandLine& command, const std::filesystem::path& texture);

// The options file's warnings and conflicts, one line each, naming the file.
void PrintWarnings(const TextureSource& source, std::ostream& err);

// The failure being handled, as the file it concerns (or `fallback`) and the message.
struct FailureText {
    std::filesystem::path file;
    std::string message;
};
FailureText DescribeFailure(const std::exception_ptr& failure, const std::filesystem::path& fallback);

}  // namespace vtex
