#pragma once

#include "encoding/ColourEncoderSettings.h"
#include "encoding/PaletteError.h"

#include <cstdint>

namespace vtex {

// The colour half of a compressed block: 8 bytes, two RGB565 endpoints and
// 2-bit indices. pixels: 16 RGBA pixels; mask: bit i set when pixel i counts;
// fourColourOnly: true inside DXT5, where the colour block has no
// three-colour mode. Every error is measured exactly as a decoder rebuilds
// the palette. ColourBlockEncoder.cpp describes the stages.
//
// Every four-colour block comes out with its first endpoint above the second,
// so that a decoder that reads DXT5 colour blocks by the DXT1 rule draws them
// right too; a block whose endpoints are equal (one colour) uses index 0
// throughout, which means that colour under either rule. A three-colour block
// (DXT1 only) never uses index 3, transparent black: the pixels are opaque.

// Encodes the block from the pixels alone: a flat block from tables; a few
// colours far apart by an ordered fit, in either mode; other blocks from the
// endpoints along the pixels' principal axis, refitted to the indices, then
// a local search over the quantised endpoints.
void EncodeColourBlock(const std::uint8_t pixels[64], int mask, bool fourColourOnly, std::uint8_t block[8],
                       SimdLevel simd = DetectedSimdLevel());

// Improves a block that another encoder made by the same local search and
// the few-colour fit, keeping it unless they find a smaller error.
void RefineColourBlock(const std::uint8_t pixels[64], int mask, bool fourColourOnly, std::uint8_t block[8],
                       SimdLevel simd = DetectedSimdLevel());

// The same with other settings than the defaults, which the two above run
// with the numbers built in.
void EncodeColourBlock(const std::uint8_t pixels[64], int mask, bool fourColourOnly, std::uint8_t block[8],
                       const ColourEncoderSettings& settings, SimdLevel simd = DetectedSimdLevel());
void RefineColourBlock(const std::uint8_t pixels[64], int mask, bool fourColourOnly, std::uint8_t block[8],
                       const ColourEncoderSettings& settings, SimdLevel simd = DetectedSimdLevel());

}  // namespace vtex
