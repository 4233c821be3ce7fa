#pragma once

#include "VmtWriter.h"

#include <optional>
#include <string>
#include <vector>

namespace vtex {

struct CommandLine {
    bool help = false;
    bool noPause = false;
    bool makeFolders = false;
    std::optional<std::string> shader;
    MaterialParameters parameters;  // in the order given
    std::string texture;
};

struct CommandLineResult {
    CommandLine command;
    std::string error;  // empty when the arguments are usable
};

// Reads [-nopause] [-shader NAME] {-vmtparam KEY VALUE} [-mkdir] TEXTURE (the
// arguments after the program name). The last argument is always the texture,
// even when it begins with a dash; only a bare option word there means that the
// texture is missing. -help or --help asks for the usage.
CommandLineResult ParseCommandLine(const std::vector<std::string>& arguments);

std::string UsageText();

}  // namespace vtex
