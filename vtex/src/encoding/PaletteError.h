#pragma once

#include "base/SimdLevel.h"

#include <cstdint>

namespace vtex {

// A 4 x 4 block's pixels channel by channel, with a weight of 0 for pixels
// that lie outside the image (1 for the others); and the same pixels as
// 16-bit fields for the AVX2 kernels: red in the low and green in the high
// half of redGreen, blue in the low half of blue, and counted all ones for a
// pixel that counts (PackPixels fills them).
struct BlockPixels {
    alignas(32) float r[16];
    alignas(32) float g[16];
    alignas(32) float b[16];
    alignas(32) float weight[16];
    alignas(32) std::int32_t redGreen[16];
    alignas(32) std::int32_t blue[16];
    alignas(32) std::int32_t counted[16];
};

// The four colours a colour block decodes to, each entry's channels (0 to
// 255) packed as the pixels' 16-bit fields. A three-colour palette repeats
// its third entry as the fourth.
struct Palette {
    std::int32_t redGreen[4], blue[4];

    float Red(int k) const { return float(redGreen[k] & 0xffff); }
    float Green(int k) const { return float(redGreen[k] >> 16); }
    float Blue(int k) const { return float(blue[k]); }
    void Set(int k, int r, int g, int b)
    {
        redGreen[k] = r | (g << 16);
        blue[k] = b;
    }
};

// Fills the packed fields from the float ones (whole numbers from 0 to 255,
// weights 0 or 1).
void PackPixels(BlockPixels& pixels);

// The error kernels, built for each SimdLevel. Every value that they add up
// is an integer below 2^24, so floats hold it exactly and every level's
// kernel returns the same number whatever the order of its sums.

// Total squared RGB error of the block with each pixel on its nearest entry.
using PaletteErrorKernel = int (*)(const BlockPixels& pixels, const Palette& palette);

// Each pixel's nearest entry, the first of equally near ones, as a colour
// block's 2-bit indices (pixel i in bits 2i and 2i + 1).
using NearestIndicesKernel = std::uint32_t (*)(const BlockPixels& pixels, const Palette& palette);

// The errors of two palettes that differ in `channel` alone (0 red, 1 green,
// 2 blue), the same numbers as two calls of the error kernel: the search
// measures both ways of a move together.
using PaletteErrorPairKernel = void (*)(const BlockPixels& pixels, const Palette& first, const Palette& second,
                                        int channel, int errors[2]);

struct PaletteKernels {
    PaletteErrorKernel error;
    NearestIndicesKernel nearest;
    PaletteErrorPairKernel errorPair;
};

// The kernels for a level that SimdLevelRuns; the scalar ones otherwise.
PaletteKernels PaletteKernelsFor(SimdLevel level);

}  // namespace vtex
