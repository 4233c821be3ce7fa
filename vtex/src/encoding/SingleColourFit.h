#pragma once

// Stage 1 of the colour block encoder, the flat block's path: the best
// endpoints for a block of one colour, from tables.

#include "encoding/Rgb565Palette.h"

namespace vtex::colour {

// A block of one colour (red in the low byte): the best of one code, the
// two-thirds point and (unless fourColourOnly) the half point, all channels
// on the same index. Its error is one pixel's.
Encoding SingleColour(int colour, bool fourColourOnly);

}  // namespace vtex::colour
