#pragma once

// The half float conversions are the reader's public ones, HalfToFloat and
// FloatToHalf of vtf/VtfDecode.h, which the compiler uses too.
#include "vtf/VtfDecode.h"
