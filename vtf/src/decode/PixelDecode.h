#pragma once

// Decoders of the formats stored a pixel at a time in whole bytes or packed
// into 16 bits, one row to 8-bit RGBA.

#include "vtf/FormatTable.h"

#include <cstdint>

namespace vtf {

using PixelRowDecoder = void (*)(const std::uint8_t* in, std::uint32_t width, std::uint8_t* out);

// The decoder of a byte or packed format, or nullptr for any other. Channels
// take the meaning the format gives them: grey I to red, green and blue; A8
// is black with its alpha; an unused X channel is opaque; UV88 and UVLX8888
// show U and V (the stored bytes of their signed offsets) as red and green,
// UVLX8888's L as blue; UVWQ8888 shows as RGBA; a bluescreen format's pure
// blue is transparent black. ARGB8888 is read in the byte order the common
// editors store: G, B, A, R. Packed channels widen to 8 bits by repeating
// their top bits.
PixelRowDecoder PixelDecoderFor(Format format);

}  // namespace vtf
