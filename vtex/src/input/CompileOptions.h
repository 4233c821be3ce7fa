#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vtex {

// What a texture's compile options file asks for.
struct CompileSettings {
    // The window's eight check boxes.
    bool nolod = false;
    bool nomip = false;
    bool clamps = false;
    bool clampt = false;
    bool skybox = false;
    bool nocompress = false;
    bool nonice = false;
    bool dxt5 = false;

    // Header flags that change nothing else.
    bool pointsample = false;
    bool trilinear = false;
    bool anisotropic = false;
    bool clampu = false;
    bool border = false;
    bool nodebug = false;
    bool singlecopy = false;
    bool procedural = false;
    bool allmips = false;
    bool vertextexture = false;

    // What the image holds and how its levels are made.
    bool normal = false;             // tangent-space normal map
    bool ssbump = false;             // self-shadowed bump map
    bool stripalphachannel = false;  // make it opaque
    bool alphatest = false;          // keep the alpha-tested coverage in every level
    float alphaTestThreshold = 0.5f;
    float bumpScale = 1.0f;
    int maxWidth = 0;  // 0: no limit
    int maxHeight = 0;
    int startFrame = -1;  // -1: not given; an animation needs both
    int endFrame = -1;

    bool IsAnimation() const { return startFrame >= 0 || endFrame >= 0; }
    bool operator==(const CompileSettings&) const = default;
};

struct CompileOptions {
    CompileSettings settings;
    std::vector<std::string> warnings;  // "line N: ...", one per key or value not understood
    // Those of the warnings that concern startframe or endframe: an animation
    // asked for whose frames cannot be told.
    std::vector<std::string> frameWarnings;
    // Options that ask for opposite things, each naming both and the one that wins.
    std::vector<std::string> conflicts;
    bool fileFound = false;

    bool AsksForAnimation() const { return settings.IsAnimation() || !frameWarnings.empty(); }
};

// Reads every form people write: "key", "key value", "&key" (as the window
// writes it), "\"key\" \"value\"", several keys on a line, "//" comments alone
// or after the keys, blank lines, CR LF, LF or CR, any letter case; UTF-8, or
// UTF-16 of either byte order when it starts with its byte-order mark. A
// flag takes 0 (off) or 1, or no value (on). A key not understood, or a value
// that does not parse, adds a warning and changes nothing. Of two options that
// ask for opposite things (nomip and allmips, nocompress and dxt5, ssbump and
// normal) the first wins, with a conflict naming both.
CompileOptions ParseCompileOptions(std::string_view text);

// The options file beside a texture: its file name up to the first "." plus ".txt".
std::filesystem::path OptionsFileFor(const std::filesystem::path& texture);

// Reads the options file; a missing file means no flags. Throws CompileError
// when the file exists but cannot be read, or cannot be looked for.
CompileOptions ReadCompileOptions(const std::filesystem::path& optionsFile);

// Every setting with its exact value, for telling two sets of settings apart.
std::string ExactSettingsText(const CompileSettings& settings);

// The keys that are on or differ from their default, in the table's order
// (the window's eight first), space separated: "nolod clamps bumpscale 2.5".
std::string DescribeSettings(const CompileSettings& settings);

}  // namespace vtex
