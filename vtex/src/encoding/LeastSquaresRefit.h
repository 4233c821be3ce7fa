#pragma once

// Stage 4 of the colour block encoder: the endpoints refitted by least
// squares to the pixels' indices, and the best codes around them.

#include "encoding/PaletteError.h"

#include <cstdint>
#include <optional>

namespace vtex::colour {

// How many pixels take each index, and their channel sums.
struct IndexSums {
    int count[4] = {0, 0, 0, 0};
    int sum[3][4] = {};
};

// With the indices held, each channel's error depends on that channel's
// endpoints alone: the least-squares endpoints, then the best pair of codes
// within `window` (0 to kMaxRefitWindow) steps of them, measured exactly.
// Returns that error, less the pixels' sum of squares (the same for every
// fit of these pixels), or nothing when the indices do not pin two endpoints
// down (all pixels on one entry).
std::optional<long long> Refit(const IndexSums& sums, bool fourColour, int q[2][3], int window, SimdLevel simd);

// Rounds of refit for a four-colour block from the endpoints q (channel
// codes): each pixel on its nearest entry, then the endpoints refitted to
// those entries, kept while that lowers the error. Leaves the endpoints
// kept in q and their palette in palette; returns its error.
template <class Tuning>
int RefitRounds(const PaletteKernels& kernels, const BlockPixels& pixels, const std::uint8_t rgba[64], int mask,
                int q[2][3], Palette& palette, SimdLevel simd, const Tuning& tuning);

}  // namespace vtex::colour
