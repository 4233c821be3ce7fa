#pragma once

#include "output/VmtWriter.h"

#include <optional>
#include <string>
#include <vector>

namespace vtex {

struct CommandLine {
    bool help = false;
    bool version = false;  // print the version and end, without waiting for Enter
    bool noPause = false;
    bool makeFolders = false;
    bool force = false;      // compile even what is up to date
    bool strict = false;     // a key or value not understood in an options file fails the texture
    bool recursive = false;  // folders among the textures stand for every texture below them
    std::optional<std::string> shader;
    MaterialParameters parameters;      // in the order given
    std::vector<std::string> textures;  // in the order given; the last argument is always one

    // One texture named directly compiles as the window runs it: always, with
    // its full report. Anything more runs as a batch.
    bool IsBatch() const { return recursive || textures.size() > 1; }
};

struct CommandLineResult {
    CommandLine command;
    std::string error;  // empty when the arguments are usable
};

// Reads [options] TEXTURE... (the arguments after the program name): the
// options, then the textures, the last argument always being a texture even
// when it begins with a dash; only a bare option word there means that the
// texture is missing. The values of -shader and -vmtparam are taken as they
// stand, whatever they look like. -help or --help asks for the usage where an
// option may stand, or as the only argument; -version or --version, likewise,
// for the version.
CommandLineResult ParseCommandLine(const std::vector<std::string>& arguments);

std::string UsageText();

// "vtex VERSION" and a line end.
std::string VersionText();

}  // namespace vtex
