#pragma once

// Decoders of the formats whose channels are wider than a byte: the half and
// full floats (HDR, linear light) and RGBA16161616's 16-bit integers.

#include "vtf/FormatTable.h"

#include <cstdint>

namespace vtf {

using FloatRowDecoder = void (*)(const std::uint8_t* in, std::uint32_t width, float* out);
using WideRowDecoder = void (*)(const std::uint8_t* in, std::uint32_t width, std::uint8_t* out);

// The two decoders of one row of a format whose channels are wider than a
// byte; both nullptr for a format of bytes.
struct WideDecoders {
    // To RGBA floats, exactly: floats and half floats as stored, 16-bit
    // integers divided by 65535, grey R32F to red, green and blue; a missing
    // alpha is 1.
    FloatRowDecoder floats = nullptr;
    // To 8-bit RGBA for the screen: float colour is linear light, clamped to
    // 0..1 and encoded to sRGB (NaN as 0), alpha clamped; 16-bit integers are
    // rounded to the nearest of 255 steps.
    WideRowDecoder screen = nullptr;
};

WideDecoders WideDecodersFor(Format format);

}  // namespace vtf
