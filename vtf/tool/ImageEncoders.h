#pragma once

// Image files in memory: PNG (through stb_image_write), TGA and PFM.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vtftool {

// `rgba` holds width x height pixels of 4 bytes, rows top to bottom. Images
// whose alpha is 255 everywhere are written without an alpha channel.
std::vector<std::uint8_t> EncodePng(const std::uint8_t* rgba, std::uint32_t width, std::uint32_t height);
std::vector<std::uint8_t> EncodeTga(const std::uint8_t* rgba, std::uint32_t width, std::uint32_t height);

// A portable float map of `rgba` (4 floats a pixel): "PF" with red, green
// and blue, or "Pf" with red alone when `grey`; little-endian (scale -1),
// rows from the bottom up as the format has them. Alpha has no place in it.
std::vector<std::uint8_t> EncodePfm(const float* rgba, std::uint32_t width, std::uint32_t height, bool grey);

}  // namespace vtftool
