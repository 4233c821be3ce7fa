#pragma once

// What went into a texture, kept beside its .vtf (".NAME.vtex.state"), so that
// a later run can tell that compiling it again would make the same file: the
// compiler, the settings as parsed, and each input's identity as it was
// before it was read. Nothing else vouches for a texture being up to date.

#include "base/FileIdentity.h"
#include "driver/TextureSource.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace vtex {

// The compiler as records name it: its version (vtex -version), and a
// revision raised whenever it writes other files for the same inputs, so that
// records of earlier ones vouch for nothing.
extern const char* const kCompilerIdentity;
inline constexpr int kCompilerRevision = 2;  // 2: cube maps hold seven faces

struct TextureInputs {
    std::vector<std::pair<std::filesystem::path, FileIdentity>> files;  // the images in order, the options file
    std::string settings;                                               // a digest of the settings as parsed
};

// The inputs of a texture: its images as they are now, its options file with
// the identity taken before it was read.
TextureInputs CurrentInputs(const TextureSource& source);

std::filesystem::path TextureRecordFile(const std::filesystem::path& vtf);

// Why inputs taken before they were read (`before`, from FileTimeNow's
// `readStart` on) cannot be vouched for, or empty: one changed since (looked
// at again now), one could not be looked at, or one was written so shortly
// before the reading began that a change in the same tick of the file
// system's clock would not show.
std::string DoubtAbout(const TextureInputs& before, std::int64_t readStart);

// Writes the record of a texture whose .vtf has just been put in place, or,
// with a doubt, one that vouches for nothing (and says why). A record that
// cannot be written costs only a compile next time: nothing is thrown.
void WriteTextureRecord(const std::filesystem::path& vtf, const TextureInputs& inputs, const std::string& doubt);

// Whether the record beside a .vtf vouches for it: the .vtf is a regular
// file, and the record names this compiler, these settings, and these inputs
// and that .vtf as they are now.
bool RecordVouchesFor(const std::filesystem::path& vtf, const TextureInputs& now);

}  // namespace vtex
