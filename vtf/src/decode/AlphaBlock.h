#pragma once

// The values of a DXT5-style alpha block, as DXT5's alpha and each channel of
// ATI1N and ATI2N store them.

#include "decode/Inline.h"
#include "vtf/AlphaPalette.h"

#include <cstdint>

namespace vtf {

// The eight values of the block's palette, by index.
VTF_INLINE void AlphaBlockValues(const std::uint8_t* block, std::uint32_t values[8])
{
    AlphaPaletteValues(block[0], block[1], values);
}

}  // namespace vtf
