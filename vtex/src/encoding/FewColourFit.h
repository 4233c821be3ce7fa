#pragma once

// Stage 3 of the colour block encoder: blocks of a few colours far apart,
// fitted by trying every ordered way of putting the colours on the
// palette's entries.

#include "encoding/Rgb565Palette.h"

#include <optional>

namespace vtex::colour {

// A block of a few colours far apart: the best ordered fit of them in each
// mode asked for. Nothing for other blocks. (No search follows: after this
// fit it improved no block of the benchmark's images, and took a sixth of
// the encoder's time on sharp edges and text.)
// knownAxis: the pixels' principal axis when the caller has it; nullptr to
// work it out here, for these blocks only.
template <class Tuning>
std::optional<Encoding> FewColourEncoding(const PaletteKernels& kernels, const BlockPixels& pixels, bool fourColourOnly,
                                          SimdLevel simd, const Tuning& tuning, const float* knownAxis);

}  // namespace vtex::colour
