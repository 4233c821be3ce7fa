#pragma once

#include "CompileOptions.h"
#include "ImageLoader.h"
#include "ThreadPool.h"
#include "VtfWriter.h"

#include <cstdint>
#include <span>
#include <vector>

namespace vtex {

// A texture ready to be written: the header's fields, the DXT1 thumbnail and
// the stored mip levels, largest first.
struct CompiledTexture {
    VtfHeader header;
    std::vector<std::uint8_t> thumbnail;
    std::vector<std::vector<std::uint8_t>> levels;
};

// Picks the format, flags and mip levels for an image and its compile flags,
// and encodes everything. The image is consumed.
CompiledTexture CompileTexture(LoadedImage image, const CompileFlags& flags, ThreadPool& pool);

// The header's flags as names, e.g. "NOLOD CLAMPS EIGHTBITALPHA".
std::string DescribeVtfFlags(std::uint32_t flags);

}  // namespace vtex
