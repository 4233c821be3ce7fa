#pragma once

#include "vtex/Image.h"

#include <cstdint>
#include <span>
#include <vector>

namespace vtex {

// The share of texels whose alpha passes an alpha test: alpha at least
// threshold x 255 rounded up to a whole number (at 0.6, 153 and above).
double AlphaTestCoverage(const RgbaImage& image, float threshold);

// Changes the alpha of every level below the first so that the share of
// texels passing the alpha test stays that of the first level; otherwise
// alpha-tested fences and foliage thin out with distance. Alpha is scaled, and
// where texels of one alpha value stand on both sides of the cut, a spread-out
// choice of them is moved just across it, so that each level comes within a
// texel of the share.
void KeepAlphaTestCoverage(std::vector<RgbaImage>& chain, float threshold);

// Block compression moves alpha a little, and texels near the threshold may
// cross it. Where the level as compressed to DXT5 (`blocks`) does not surely
// give a texel the result that `level` gives it (surely: whether a decoder
// rounds the interpolated alpha down or up), that texel's alpha in `level`
// goes to 255 or 0, which compression keeps on its side. Returns how many
// changed; compressing again and repeating until none do keeps every texel's
// result.
std::size_t SettleAlphaTest(RgbaImage& level, std::span<const std::uint8_t> blocks, float threshold);

}  // namespace vtex
