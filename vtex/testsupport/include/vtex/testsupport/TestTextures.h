#pragma once

#include "vtex/Image.h"

#include <cstdint>
#include <vector>

namespace vtex::test {

// Texture-like test images, the same for the same size: detail at several
// scales, soft gradients and hard edges, not flat noise.
RgbaImage MakeBrickTexture(int width, int height);  // opaque brick wall with moss and light
RgbaImage MakeDecalTexture(int width, int height);  // grime decal whose alpha fades from opaque to clear

RgbaImage MakeNormalMap(int width, int height);       // tangent-space normals of a bumpy, tiling surface
RgbaImage MakeFoliageTexture(int width, int height);  // leaves and thin twigs, hard-edged alpha for alpha testing

// The four kinds of image that the benchmark sets encoders against, each hard
// in its own way: no two neighbours alike; smooth ramps where every step of
// quantisation shows; flat areas cut by hard edges, thin lines and glyphs; and
// alpha that ramps smoothly across colour that does too.
RgbaImage MakeNoiseImage(int width, int height);
RgbaImage MakeGradientImage(int width, int height);  // photo-like: sky, sun glow, hills, fine grain
RgbaImage MakeEdgesAndTextImage(int width, int height);
RgbaImage MakeAlphaGradientImage(int width, int height);

RgbaImage MakeSolid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255);

// A portable float map of RGB floats (three a pixel, rows top first), or grey
// (one a pixel), with the given scale (negative: little-endian); rows are
// written bottom first as the format stores them.
std::vector<std::uint8_t> EncodePfm(const std::vector<float>& values, int width, int height, bool grey, float scale);

}  // namespace vtex::test
