#pragma once

#include <cstddef>
#include <cstdint>

namespace vtex {

// sRGB byte to linear light, 0 to 1.
float SrgbToLinear(std::uint8_t value);
const float* SrgbToLinearTable();  // 256 entries

// Linear light (clamped to 0..1) to the nearest sRGB byte, rounded in sRGB space.
std::uint8_t LinearToSrgb(float linear);

// A row of linear RGBA floats to bytes: colour to sRGB as above, alpha
// rounded as it is (clamped to 0..1).
void EncodeLinearRow(const float* rgba, std::size_t pixels, std::uint8_t* out);

}  // namespace vtex
