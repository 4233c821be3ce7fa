#pragma once

#include "vtf/VtfDecode.h"

namespace vtex {

// The IEEE half float nearest to a float (ties to even); beyond the largest
// half it gives infinity, and NaN stays NaN. The one conversion of the
// reader, which stores and reads the same half floats.
using vtf::FloatToHalf;

}  // namespace vtex
