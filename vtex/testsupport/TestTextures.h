#pragma once

#include "Image.h"

#include <cstdint>

namespace vtex::test {

// Texture-like test images, the same for the same size: detail at several
// scales, soft gradients and hard edges, not flat noise.
RgbaImage MakeBrickTexture(int width, int height);   // opaque brick wall with moss and light
RgbaImage MakeDecalTexture(int width, int height);   // grime decal whose alpha fades from opaque to clear

RgbaImage MakeSolid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255);

}  // namespace vtex::test
