#pragma once

#include <cstdint>

namespace vtf {

// A float rounded to the nearest half float (ties to even): too large
// becomes infinity, NaN stays NaN.
std::uint16_t FloatToHalf(float value);

}  // namespace vtf
