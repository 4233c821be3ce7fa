#pragma once

#include "PaletteError.h"

#include <cstdint>

namespace vtex {

// Improves the colour half of a compressed block (8 bytes: two RGB565
// endpoints and 2-bit indices) by a local search over the quantised
// endpoints, keeping the block as it was unless the search finds a smaller
// error. The error is measured exactly as a decoder rebuilds the palette.
// pixels: 16 RGBA pixels; mask: bit i set when pixel i counts; fourColourOnly:
// true inside DXT5, where the colour block has no three-colour mode.
//
// Every four-colour block comes out with its first endpoint above the second,
// so that a decoder that reads DXT5 colour blocks by the DXT1 rule draws them
// right too; a block whose endpoints are equal (one colour) uses index 0
// throughout, which means that colour under either rule.
void RefineColourBlock(const std::uint8_t pixels[64], int mask, bool fourColourOnly, std::uint8_t block[8],
                       SimdLevel simd = DetectedSimdLevel());

}  // namespace vtex
