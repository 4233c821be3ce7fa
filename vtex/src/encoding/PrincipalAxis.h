#pragma once

// Stage 2 of the colour block encoder: the line through the block's colours
// that fits them best, and where the pixels leave it.

#include "encoding/PaletteError.h"

namespace vtex::colour {

// The endpoints where the pixels' principal axis leaves them, as channel
// codes (q[0] at the greatest place along the axis), and the axis. Pixels
// of one colour (no axis) give that colour twice.
template <class Tuning>
void AxisEndpoints(const BlockPixels& pixels, int q[2][3], float axis[3], SimdLevel simd, const Tuning& tuning);

}  // namespace vtex::colour
