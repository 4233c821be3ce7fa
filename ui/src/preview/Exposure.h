#pragma once

#include <cstddef>
#include <cstdint>

// How the preview shows float (HDR) images, the compiled texture's and a PFM
// source's alike: linear light times 2^stops, clamped to 0..1 and encoded to
// sRGB; alpha as it is.
constexpr double kMinExposureStops = -8, kMaxExposureStops = 8;

// One row of linear RGBA floats to screen bytes at `stops`; the floats'
// colour is scaled in place.
void ExposeRow(float* rgba, std::size_t pixels, double stops, std::uint8_t* out);
