#pragma once

#include "vtex/Image.h"
#include "vtf/VtfFile.h"

#include <cstdint>

namespace vtex::test {

// One image of a well-formed texture file, decoded to RGBA for comparison
// with the compiler's source.
RgbaImage DecodeVtfImage(const vtf::File& file, std::uint32_t level = 0, std::uint32_t frame = 0,
                         std::uint32_t face = 0);
RgbaImage DecodeVtfThumbnail(const vtf::File& file);

}  // namespace vtex::test
