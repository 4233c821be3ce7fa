#pragma once

// The values of a DXT5-style alpha block, as DXT5's alpha and each channel of
// ATI1N and ATI2N store them.

#include "decode/Inline.h"
#include "vtf/AlphaPalette.h"

#include <cstdint>

namespace vtf {

// The values between and after the endpoints, each mode's divisor a constant.
template <AlphaSteps mode>
VTF_INLINE void AlphaValues(std::uint32_t a0, std::uint32_t a1, std::uint32_t values[8])
{
    for (std::uint32_t i = 2; i < 8; ++i)
        values[i] = AlphaPaletteValue<mode>(a0, a1, i);
}

// The eight values of the block's palette, by index.
VTF_INLINE void AlphaBlockValues(const std::uint8_t* block, std::uint32_t values[8])
{
    const std::uint32_t a0 = block[0], a1 = block[1];
    values[0] = a0;
    values[1] = a1;
    if (AlphaStepsOf(a0, a1) == AlphaSteps::Seven)
        AlphaValues<AlphaSteps::Seven>(a0, a1, values);
    else
        AlphaValues<AlphaSteps::Five>(a0, a1, values);
}

}  // namespace vtf
