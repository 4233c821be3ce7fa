#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vtf {

// What vtftool and the preview share when they export a texture's images.

// What follows the texture's name in the file of one image:
// "_level0_frame0_face0", and "_slice2" in a volume texture.
std::string ExportNameSuffix(std::uint32_t level, std::uint32_t frame, std::uint32_t face, std::uint32_t slice,
                             bool volume);

// Whether every pixel of 8-bit RGBA (4 bytes a pixel) has an alpha of 255; such
// an image is written without an alpha channel.
bool IsOpaque(const std::uint8_t* rgba, std::size_t pixels);

}  // namespace vtf
