#pragma once

#include "Image.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vtex::test {

// A reader of version 7.2 texture files written from the format's description
// alone, sharing no code with the writer: it checks every fixed header field
// and that the body holds exactly the thumbnail and the levels that the header
// announces, each with all its frames and faces (a cube map holds seven faces,
// the last a sphere map, unless its first frame is 0xFFFF). Decoding uses
// libsquish.
struct VtfFile {
    std::string error;  // empty when the file is well formed

    std::uint32_t width = 0, height = 0, flags = 0;
    std::array<float, 3> reflectivity{};
    float bumpScale = 0;
    std::int32_t format = 0, thumbnailFormat = 0;
    std::uint32_t mipCount = 0, thumbnailWidth = 0, thumbnailHeight = 0;
    std::uint32_t frames = 0, firstFrame = 0, depth = 0, faces = 0;

    std::vector<std::uint8_t> bytes;
    std::span<const std::uint8_t> thumbnail;
    std::vector<std::span<const std::uint8_t>> levels;  // largest first, as the file stores them reversed
    std::vector<std::size_t> levelOffsets;              // file offset of each entry in levels

    std::uint32_t LevelWidth(std::size_t level) const;
    std::uint32_t LevelHeight(std::size_t level) const;
    // One frame's face of a level.
    std::span<const std::uint8_t> Image(std::size_t level, std::uint32_t frame, std::uint32_t face = 0) const;
};

VtfFile ParseVtf(std::vector<std::uint8_t> bytes);
VtfFile ReadVtfFile(const std::string& path);

// Bytes of a w x h image in a format number (3, 12, 13, 15, 24), or 0 for another.
std::size_t VtfImageBytes(std::int32_t format, std::uint32_t width, std::uint32_t height);

// Decodes stored data of a format number to RGBA (not 24).
RgbaImage DecodeVtfImage(std::int32_t format, std::uint32_t width, std::uint32_t height,
                         std::span<const std::uint8_t> data);

// Decodes RGBA16161616F data (format 24): four floats a texel.
std::vector<float> DecodeHalfFloats(std::span<const std::uint8_t> data);

}  // namespace vtex::test
