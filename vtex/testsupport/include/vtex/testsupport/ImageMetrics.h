#pragma once

#include "vtex/Image.h"

namespace vtex::test {

// Peak signal-to-noise ratio in dB over the first `channels` channels (3: RGB,
// 4: RGBA); infinity for identical images.
double Psnr(const RgbaImage& a, const RgbaImage& b, int channels);

// The same over the alpha channel alone.
double AlphaPsnr(const RgbaImage& a, const RgbaImage& b);

// The largest difference of any channel of any pixel.
int MaxDifference(const RgbaImage& a, const RgbaImage& b, int channels);

}  // namespace vtex::test
