/*
 * Compares two RGBA images byte by byte, giving either a signal-to-noise ratio in decibels or the
 * largest single difference. Sizes are read from the first image alone, so the second must have
 * the same width and at least as many rows.
 */
#include "vtex/testsupport/ImageMetrics.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace vtex::test {

namespace {

// PSNR over channels [first, end).
double ChannelPsnr(const RgbaImage& a, const RgbaImage& b, int first, int end)
{
    double squared = 0;
    const int channels = end - first;
    const std::size_t pixels = std::size_t(a.width) * a.height;
    for (std::size_t i = 0; i < pixels; ++i) {
        for (int c = first; c < end; ++c) {
            const double d = double(a.pixels[i * 4 + c]) - double(b.pixels[i * 4 + c]);
            squared += d * d;
        }
    }
    // Equal images, and images without pixels, end here, since the error would be zero or
    // undefined below.
    if (squared == 0)
        return std::numeric_limits<double>::infinity();
    // One level of error in each sample gives a mean of 1 and so 10 * log10(65025), about 48.1 dB.
    const double mse = squared / (double(pixels) * channels);
    return 10.0 * std::log10(255.0 * 255.0 / mse);
}

}  // namespace

double Psnr(const RgbaImage& a, const RgbaImage& b, int channels)
{
    return ChannelPsnr(a, b, 0, channels);
}

double AlphaPsnr(const RgbaImage& a, const RgbaImage& b)
{
    return ChannelPsnr(a, b, 3, 4);
}

int MaxDifference(const RgbaImage& a, const RgbaImage& b, int channels)
{
    int worst = 0;
    const std::size_t pixels = std::size_t(a.width) * a.height;
    for (std::size_t i = 0; i < pixels; ++i) {
        for (int c = 0; c < channels; ++c)
            worst = std::max(worst, std::abs(int(a.pixels[i * 4 + c]) - int(b.pixels[i * 4 + c])));
    }
    return worst;
}

}  // namespace vtex::test
