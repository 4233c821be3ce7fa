#pragma once

#include "base/SimdLevel.h"

#include <cstddef>
#include <cstdint>

namespace vtex {

// The mip filter's inner loops, built for SSE2 (every x86-64 processor) and
// for AVX2, chosen at run time. Each output value is the same sum of the same
// products, taken in the same order, on every level, so that the filtered
// image is the same to the last bit whichever runs.
struct MipFilterKernels {
    // Output pixels [begin, end) of a row filtered across: pixel x is the sum
    // of weight[k] times RGBA pixel 2x + firstTap + k of `linear`, for k below
    // taps, every one of them inside the row.
    void (*across)(const float* linear, int begin, int end, const float* weight, int taps, int firstTap, float* out);
    // sum[i] = 0 + weight[0] * rows[0][i] + ... + weight[taps - 1] * rows[taps - 1][i],
    // added in that order, for i below count.
    void (*down)(const float* const* rows, const float* weight, int taps, std::size_t count, float* sum);
    // A row of RGBA bytes to floats: colour through the 256-entry table, alpha
    // as byte * (1 / 255).
    void (*loadSrgb)(const std::uint8_t* in, std::size_t pixels, const float* toLinear, float* out);
};

// The kernels for a level that SimdLevelRuns; the plain ones otherwise.
MipFilterKernels MipFilterKernelsFor(SimdLevel level);

}  // namespace vtex
