#pragma once

#include <cstdint>

namespace vtex {

// The IEEE half float nearest to a float (ties to even); beyond the largest
// half it gives infinity, and NaN stays NaN.
std::uint16_t FloatToHalf(float value);

}  // namespace vtex
