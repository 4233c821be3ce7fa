#pragma once

#include "base/SimdLevel.h"

#include <cstdint>

namespace vtex {

// A block's 16 alphas and which of them count (0xff) or lie outside the
// image (0), laid out for the vector kernels.
struct AlphaTexels {
    alignas(16) std::uint8_t value[16];
    alignas(16) std::uint8_t counted[16];
};

// The eight values an alpha block's indices pick from, in index order.
struct AlphaPalette {
    std::uint8_t value[8];
};

// The total squared error of the counted alphas, each on its nearest value,
// for `count` palettes: errors[i] for palettes[i]. Every level's kernel
// returns the same whole numbers.
using AlphaErrorKernel = void (*)(const AlphaTexels& texels, const AlphaPalette* palettes, int count, int* errors);

// The kernel for a level that SimdLevelRuns; the plain one otherwise.
AlphaErrorKernel AlphaErrorKernelFor(SimdLevel level);

}  // namespace vtex
