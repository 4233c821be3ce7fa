#include "MipChain.h"

#include "ColorSpace.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vtex {
namespace {

// The source pixels and weights that make each output pixel along one axis.
struct AxisTaps {
    int tapsPerOutput = 1;
    std::vector<int> index;     // outputCount * tapsPerOutput
    std::vector<float> weight;  // likewise, each group summing to 1
};

double Sinc(double x)
{
    if (std::abs(x) < 1e-9)
        return 1.0;
    const double px = std::numbers::pi * x;
    return std::sin(px) / px;
}

double Lanczos3(double x)
{
    return std::abs(x) < 3.0 ? Sinc(x) * Sinc(x / 3.0) : 0.0;
}

int AddressPixel(int i, int size, EdgeMode mode)
{
    if (mode == EdgeMode::Clamp)
        return std::clamp(i, 0, size - 1);
    i %= size;
    return i < 0 ? i + size : i;
}

AxisTaps MakeTaps(int sourceSize, MipFilter filter, EdgeMode mode)
{
    AxisTaps taps;
    if (sourceSize == 1) {  // a side of 1 stays as it is
        taps.index = {0};
        taps.weight = {1.0f};
        return taps;
    }
    const int outputSize = sourceSize / 2;
    // Output pixel i covers source pixels 2i and 2i+1; its centre is at 2i + 1
    // in source coordinates. Lanczos3 at half scale reaches 6 source pixels out.
    taps.tapsPerOutput = filter == MipFilter::Box ? 2 : 12;
    const int first = filter == MipFilter::Box ? 0 : -5;
    taps.index.resize(std::size_t(outputSize) * taps.tapsPerOutput);
    taps.weight.resize(taps.index.size());
    for (int i = 0; i < outputSize; ++i) {
        double sum = 0.0;
        std::vector<double> w(taps.tapsPerOutput);
        for (int k = 0; k < taps.tapsPerOutput; ++k) {
            const int j = 2 * i + first + k;
            const double distance = (j + 0.5) - (2 * i + 1);
            w[k] = filter == MipFilter::Box ? 1.0 : Lanczos3(distance / 2.0);
            sum += w[k];
            taps.index[std::size_t(i) * taps.tapsPerOutput + k] = AddressPixel(j, sourceSize, mode);
        }
        for (int k = 0; k < taps.tapsPerOutput; ++k)
            taps.weight[std::size_t(i) * taps.tapsPerOutput + k] = float(w[k] / sum);
    }
    return taps;
}

std::uint8_t ToByte(float alpha)
{
    return std::uint8_t(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

int FullMipCount(int width, int height)
{
    int count = 1;
    for (int side = std::max(width, height); side > 1; side >>= 1)
        ++count;
    return count;
}

RgbaImage Downsample(const RgbaImage& source, const MipSettings& settings, ThreadPool& pool)
{
    const AxisTaps horizontal = MakeTaps(source.width, settings.filter, settings.edgeS);
    const AxisTaps vertical = MakeTaps(source.height, settings.filter, settings.edgeT);
    RgbaImage target = RgbaImage::Allocate(std::max(1, source.width / 2), std::max(1, source.height / 2));
    const float* toLinear = SrgbToLinearTable();
    const int sourceWidth = source.width;

    // Rows in groups, so that each job is worth handing to a thread.
    const int rowsPerJob = std::max(1, 16384 / std::max(1, sourceWidth));
    const std::size_t jobs = std::size_t((target.height + rowsPerJob - 1) / rowsPerJob);
    pool.Run(jobs, [&](std::size_t job) {
        std::vector<float> column(std::size_t(sourceWidth) * 4);  // one vertically filtered row
        const int rowEnd = std::min(target.height, int(job + 1) * rowsPerJob);
        for (int y = int(job) * rowsPerJob; y < rowEnd; ++y) {
            // Vertical pass first: one row of the full width, in linear light.
            std::fill(column.begin(), column.end(), 0.0f);
            for (int k = 0; k < vertical.tapsPerOutput; ++k) {
                const std::size_t tap = std::size_t(y) * vertical.tapsPerOutput + k;
                const float w = vertical.weight[tap];
                const std::uint8_t* row = source.Row(vertical.index[tap]);
                float* out = column.data();
                for (int x = 0; x < sourceWidth; ++x) {
                    out[0] += w * toLinear[row[0]];
                    out[1] += w * toLinear[row[1]];
                    out[2] += w * toLinear[row[2]];
                    out[3] += w * (row[3] * (1.0f / 255.0f));
                    out += 4;
                    row += 4;
                }
            }
            // Then across it.
            std::uint8_t* out = target.Row(y);
            for (int x = 0; x < target.width; ++x) {
                float r = 0, g = 0, b = 0, a = 0;
                for (int k = 0; k < horizontal.tapsPerOutput; ++k) {
                    const std::size_t tap = std::size_t(x) * horizontal.tapsPerOutput + k;
                    const float w = horizontal.weight[tap];
                    const float* p = column.data() + std::size_t(horizontal.index[tap]) * 4;
                    r += w * p[0];
                    g += w * p[1];
                    b += w * p[2];
                    a += w * p[3];
                }
                out[0] = LinearToSrgb(r);
                out[1] = LinearToSrgb(g);
                out[2] = LinearToSrgb(b);
                out[3] = ToByte(a);
                out += 4;
            }
        }
    });
    return target;
}

std::vector<RgbaImage> BuildMipChain(RgbaImage level0, int levelCount, const MipSettings& settings,
                                     ThreadPool& pool)
{
    std::vector<RgbaImage> chain;
    chain.reserve(std::size_t(std::max(1, levelCount)));
    chain.push_back(std::move(level0));
    while (int(chain.size()) < levelCount)
        chain.push_back(Downsample(chain.back(), settings, pool));
    return chain;
}

std::array<float, 3> AverageLinearColour(const RgbaImage& image, ThreadPool& pool)
{
    const float* toLinear = SrgbToLinearTable();
    const std::size_t jobs = std::size_t(std::min(image.height, 256));
    std::vector<std::array<double, 3>> sums(jobs, {0.0, 0.0, 0.0});
    pool.Run(jobs, [&](std::size_t job) {
        const int begin = int(std::size_t(image.height) * job / jobs);
        const int end = int(std::size_t(image.height) * (job + 1) / jobs);
        for (int y = begin; y < end; ++y) {
            const std::uint8_t* p = image.Row(y);
            double r = 0, g = 0, b = 0;
            for (int x = 0; x < image.width; ++x, p += 4) {
                r += toLinear[p[0]];
                g += toLinear[p[1]];
                b += toLinear[p[2]];
            }
            sums[job][0] += r;
            sums[job][1] += g;
            sums[job][2] += b;
        }
    });
    std::array<double, 3> total{0.0, 0.0, 0.0};
    for (const auto& s : sums) {
        for (int c = 0; c < 3; ++c)
            total[c] += s[c];
    }
    const double count = double(image.width) * image.height;
    return {float(total[0] / count), float(total[1] / count), float(total[2] / count)};
}

}  // namespace vtex
