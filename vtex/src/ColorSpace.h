#pragma once

#include <cstdint>

namespace vtex {

// sRGB byte to linear light, 0 to 1.
float SrgbToLinear(std::uint8_t value);
const float* SrgbToLinearTable();  // 256 entries

// Linear light (clamped to 0..1) to the nearest sRGB byte, rounded in sRGB space.
std::uint8_t LinearToSrgb(float linear);

}  // namespace vtex
