#pragma once

#include "vtex/Image.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace vtex {

struct FileBytes {
    PixelBuffer data;  // malloc'd, freed as soon as the caller drops it
    std::size_t size = 0;
};

// Reads a whole regular file. Throws CompileError naming the file when it is
// missing, not a regular file, larger than maxSize or unreadable.
FileBytes ReadFileBytes(const std::filesystem::path& file, std::uintmax_t maxSize);

// Whether a regular file holds exactly text; false too when it cannot be read.
// No more than text's size is read, a larger file is refused unread.
bool FileHoldsExactly(const std::filesystem::path& file, std::string_view text);

}  // namespace vtex
