#pragma once

#include "base/SimdLevel.h"
#include "encoding/AlphaEncoderSettings.h"

#include <cstdint>

namespace vtex {

// The alpha half of a DXT5 block: 8 bytes, two endpoint bytes and a 3-bit
// index per texel (vtf/AlphaPalette.h has the palette rule). pixels: 16 RGBA
// pixels, of which only the alphas are read; mask: bit i set when pixel i
// counts. Every error is the total squared error of the counted alphas as a
// decoder rebuilds them. AlphaBlockEncoder.cpp describes the stages.

// Encodes the block from the alphas alone: the better of both modes, each
// from its range's endpoints, refitted to the indices, then a local search
// over the endpoint bytes. A block of at most two distinct alphas, or of one
// alpha besides 0 and 255, comes out exact.
void EncodeAlphaBlock(const std::uint8_t pixels[64], int mask, std::uint8_t block[8],
                      SimdLevel simd = DetectedSimdLevel());

// Improves a block that another encoder made: the block stays as it is,
// byte for byte, unless the encoder above finds a smaller error.
void RefineAlphaBlock(const std::uint8_t pixels[64], int mask, std::uint8_t block[8],
                      SimdLevel simd = DetectedSimdLevel());

// The same with other settings than the defaults.
void EncodeAlphaBlock(const std::uint8_t pixels[64], int mask, std::uint8_t block[8],
                      const AlphaEncoderSettings& settings, SimdLevel simd = DetectedSimdLevel());
void RefineAlphaBlock(const std::uint8_t pixels[64], int mask, std::uint8_t block[8],
                      const AlphaEncoderSettings& settings, SimdLevel simd = DetectedSimdLevel());

// The block's error as a decoder reads it, indices and all.
int AlphaBlockError(const std::uint8_t pixels[64], int mask, const std::uint8_t block[8]);

// The least error any endpoint pair reaches, each texel on its nearest value:
// all 65,536 pairs measured. The yardstick the search is measured against.
int LeastAlphaBlockError(const std::uint8_t pixels[64], int mask, SimdLevel simd = DetectedSimdLevel());

}  // namespace vtex
