#pragma once

#include "base/ThreadPool.h"
#include "input/CompileOptions.h"
#include "output/VtfWriter.h"
#include "vtex/SourceImage.h"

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

// Takes a texture's pieces as CompileTexture finishes them: first the header
// and the number of faces stored, then the thumbnail and each image of each
// stored level (level 0 the largest; image counts frame * faces + face) in no
// set order, though the images of one level arrive in order.
class TextureSink {
public:
    virtual ~TextureSink() = default;
    virtual void Start(const VtfHeader& header, int faces) = 0;
    virtual void Thumbnail(std::vector<std::uint8_t> bytes) = 0;
    virtual void Level(int level, std::size_t image, std::vector<std::uint8_t> bytes) = 0;
};

// Picks the format, flags and mip levels for an image and its compile
// settings, and encodes everything. The image is consumed.
CompiledTexture CompileTexture(LoadedImage image, const CompileSettings& settings, ThreadPool& pool);

// The same for the images of an animation or a cube map: frame after frame,
// and within a frame each of its `faces` faces (6 make a cube map, stored
// with a seventh, the sphere map made from them). The images must all have
// one size and be all HDR or none; the texture's alpha kind is the widest of
// theirs. The images are consumed one by one, so that only one mip chain is
// held at a time.
CompiledTexture CompileTexture(std::vector<LoadedImage> images, int faces, const CompileSettings& settings,
                               ThreadPool& pool);

// The same, handing each piece to `sink` as soon as it is done.
void CompileTexture(std::vector<LoadedImage> images, int faces, const CompileSettings& settings, ThreadPool& pool,
                    TextureSink& sink);

// The header's flags as names, e.g. "NOLOD CLAMPS EIGHTBITALPHA".
std::string DescribeVtfFlags(std::uint32_t flags);

}  // namespace vtex
