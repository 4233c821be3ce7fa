#pragma once

// Stage 1 of the colour block encoder: the block's pixels as the kernels
// read them, and the test that picks the flat block's path.

#include "encoding/PaletteError.h"

#include <cstdint>

namespace vtex::colour {

// The block's RGB channels as planes, with a weight of 1 for the pixels that
// mask counts and 0 for the others; alpha is not read.
BlockPixels ValidPixels(const std::uint8_t pixels[64], int mask, SimdLevel simd);

// The colour of the first pixel that counts (red in the low byte) when every
// one that counts has it; -1 otherwise.
int FlatColour(const std::uint8_t pixels[64], int mask);

}  // namespace vtex::colour
