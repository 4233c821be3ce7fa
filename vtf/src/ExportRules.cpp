/*
 * Builds the level, frame, face and optional slice part of an export's file name, and tells
 * whether RGBA pixels have no transparency.
 */
#include "vtf/ExportRules.h"

namespace vtf {

std::string ExportNameSuffix(std::uint32_t level, std::uint32_t frame, std::uint32_t face, std::uint32_t slice,
                             bool volume)
{
    std::string suffix =
        "_level" + std::to_string(level) + "_frame" + std::to_string(frame) + "_face" + std::to_string(face);
    if (volume)
        suffix += "_slice" + std::to_string(slice);
    return suffix;
}

// The first alpha below 255 ends the scan; zero pixels count as opaque.
bool IsOpaque(const std::uint8_t* rgba, std::size_t pixels)
{
    for (std::size_t i = 0; i < pixels; ++i) {
        if (rgba[i * 4 + 3] != 255)
            return false;
    }
    return true;
}

}  // namespace vtf
