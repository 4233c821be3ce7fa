#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vtex {

// The flags of a texture's compile options file.
struct CompileFlags {
    bool nolod = false;
    bool nomip = false;
    bool clamps = false;
    bool clampt = false;
    bool skybox = false;
    bool nocompress = false;
    bool nonice = false;
    bool dxt5 = false;

    bool operator==(const CompileFlags&) const = default;
};

struct CompileOptions {
    CompileFlags flags;
    std::vector<std::string> warnings;  // one per line that was not understood
    bool fileFound = false;
};

// Reads the lines "&nolod" (as the window writes them), "nolod" and "nolod 1"
// (as people write them) and "nolod 0" (off). Blank lines and lines starting
// with "//" are skipped; any other line adds a warning and changes nothing.
CompileOptions ParseCompileOptions(std::string_view text);

// The options file beside a texture: its file name up to the first "." plus ".txt".
std::filesystem::path OptionsFileFor(const std::filesystem::path& texture);

// Reads the options file; a missing file means no flags. Throws CompileError
// when the file exists but cannot be read.
CompileOptions ReadCompileOptions(const std::filesystem::path& optionsFile);

// The names of the flags that are on, in the window's order, space separated.
std::string DescribeFlags(const CompileFlags& flags);

}  // namespace vtex
