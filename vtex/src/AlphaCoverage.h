#pragma once

#include "Image.h"

#include <vector>

namespace vtex {

// The share of texels whose alpha passes an alpha test: alpha / 255 at least
// the threshold.
double AlphaTestCoverage(const RgbaImage& image, float threshold);

// Changes the alpha of every level below the first so that the share of
// texels passing the alpha test stays that of the first level; otherwise
// alpha-tested fences and foliage thin out with distance. Alpha is scaled, and
// where texels of one alpha value stand on both sides of the cut, a spread-out
// choice of them is moved just across it, so that each level comes within a
// texel of the share.
void KeepAlphaTestCoverage(std::vector<RgbaImage>& chain, float threshold);

}  // namespace vtex
