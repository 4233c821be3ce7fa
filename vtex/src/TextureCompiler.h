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
// the stored mip levels, largest first, each holding every frame and, in each
// frame, every face.
struct CompiledTexture {
    VtfHeader header;
    std::vector<std::uint8_t> thumbnail;
    std::vector<std::vector<std::uint8_t>> levels;
};

// Picks the format, flags and mip levels for an image and its compile
// settings, and encodes everything. The image is consumed.
CompiledTexture CompileTexture(LoadedImage image, const CompileSettings& settings, ThreadPool& pool);

// The same for the images of an animation or a cube map: frame after frame,
// and within a frame each of its `faces` faces (6 make a cube map). The images
// must all have one size and be all HDR or none; the texture's alpha kind is
// the widest of theirs. The images are consumed one by one, so that only one
// mip chain is held at a time.
CompiledTexture CompileTexture(std::vector<LoadedImage> images, int faces, const CompileSettings& settings,
                               ThreadPool& pool);

// The header's flags as names, e.g. "NOLOD CLAMPS EIGHTBITALPHA".
std::string DescribeVtfFlags(std::uint32_t flags);

}  // namespace vtex
