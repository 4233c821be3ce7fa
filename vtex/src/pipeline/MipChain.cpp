#include "pipeline/MipChain.h"

#include "pipeline/MipFilterRows.h"
#include "vtex/ColorSpace.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numbers>

namespace vtex {
namespace {

// The source pixels and weights that make each output pixel along one axis.
struct AxisTaps {
    int tapsPerOutput = 1;
    int first = 0;              // output i's first tap reads source pixel 2i + first, unwrapped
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

// How many source pixels make an output pixel, and where the first lies
// from twice the output's position.
int TapCount(MipFilter filter)
{
    return filter == MipFilter::Box ? 2 : 12;
}

int FirstTap(MipFilter filter)
{
    return filter == MipFilter::Box ? 0 : -5;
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
    taps.tapsPerOutput = TapCount(filter);
    const int first = FirstTap(filter);
    taps.first = first;
    taps.index.resize(std::size_t(outputSize) * taps.tapsPerOutput);
    taps.weight.resize(taps.index.size());
    // The scale is exactly a half, so every output pixel's taps lie at the
    // same distances from its centre and take the same weights: they are
    // worked out once.
    std::vector<double> w(std::size_t(taps.tapsPerOutput));
    double sum = 0.0;
    for (int k = 0; k < taps.tapsPerOutput; ++k) {
        const double distance = (first + k + 0.5) - 1;
        w[std::size_t(k)] = filter == MipFilter::Box ? 1.0 : Lanczos3(distance / 2.0);
        sum += w[std::size_t(k)];
    }
    for (int i = 0; i < outputSize; ++i) {
        for (int k = 0; k < taps.tapsPerOutput; ++k) {
            const std::size_t tap = std::size_t(i) * taps.tapsPerOutput + k;
            taps.index[tap] = AddressPixel(2 * i + first + k, sourceSize, mode);
            taps.weight[tap] = float(w[std::size_t(k)] / sum);
        }
    }
    return taps;
}

}  // namespace

int FullMipCount(int width, int height)
{
    int count = 1;
    for (int side = std::max(width, height); side > 1; side >>= 1)
        ++count;
    return count;
}

namespace {

// Room for floats that a filter job writes before it reads them: kept by each
// thread from job to job and level to level and never cleared, so that no job
// zeroes or faults in fresh memory. A job runs to its end on one thread and
// calls no other, so one set a thread is enough.
class FloatScratch {
public:
    float* Take(std::size_t count)
    {
        if (count > capacity_) {
            storage_.reset(new float[count]);
            capacity_ = count;
        }
        return storage_.get();
    }

private:
    std::unique_ptr<float[]> storage_;
    std::size_t capacity_ = 0;
};

struct FilterScratch {
    FloatScratch linear, across, sum;
};

// Makes each row of a half-size target from the source rows that load hands
// over as linear RGBA floats, and gives each finished row of linear RGBA
// floats to store.
template <typename LoadRow, typename StoreRow>
void FilterDown(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight, const MipSettings& settings,
                ThreadPool& pool, const LoadRow& load, const StoreRow& store, int firstRow = 0, int endRow = -1)
{
    if (endRow < 0)
        endRow = targetHeight;
    const AxisTaps horizontal = MakeTaps(sourceWidth, settings.filter, settings.edgeS);
    const AxisTaps vertical = MakeTaps(sourceHeight, settings.filter, settings.edgeT);
    const std::size_t rowFloats = std::size_t(targetWidth) * 4;

    // Every output pixel takes the same weights from the source pixels around
    // it (the scale is exactly a half); only those near an edge read pixels
    // wrapped or clamped. The ones between read their taps straight along the
    // row, which the compiler turns into vector code.
    const int taps = horizontal.tapsPerOutput, firstTap = horizontal.first;
    int interiorBegin = targetWidth, interiorEnd = targetWidth;
    if (sourceWidth > 1) {
        interiorBegin = std::min(targetWidth, (-firstTap + 1) / 2);
        interiorEnd = std::max(interiorBegin, std::min(targetWidth, (sourceWidth - (firstTap + taps)) / 2 + 1));
    }
    const float* interiorWeight = horizontal.weight.data();
    const MipFilterKernels kernels = MipFilterKernelsFor(settings.simd);
    const auto edgePixel = [&](const float* linear, int x, float* out) {
        float r = 0, g = 0, b = 0, a = 0;
        for (int k = 0; k < taps; ++k) {
            const std::size_t tap = std::size_t(x) * std::size_t(taps) + std::size_t(k);
            const float w = horizontal.weight[tap];
            const float* p = linear + std::size_t(horizontal.index[tap]) * 4;
            r += w * p[0];
            g += w * p[1];
            b += w * p[2];
            a += w * p[3];
        }
        out[0] = r;
        out[1] = g;
        out[2] = b;
        out[3] = a;
    };

    // Each job makes a band of output rows. It loads every source row that the
    // band needs and filters it across once, then combines those rows down the
    // band; the band's rows are all the memory it needs. Taller bands filter
    // fewer source rows twice (a band of 16 reads 42 rows, one of 8 reads 26);
    // a band a thread when there are fewer rows.
    const int threads = int(pool.ThreadCount());
    const int rowsPerJob = std::clamp((endRow - firstRow + threads - 1) / threads, 1, 16);
    const std::size_t jobs = std::size_t((endRow - firstRow + rowsPerJob - 1) / rowsPerJob);
    pool.Run(jobs, [&](std::size_t job) {
        const int rowBegin = firstRow + int(job) * rowsPerJob;
        const int rowEnd = std::min(endRow, rowBegin + rowsPerJob);

        std::vector<int> sourceRows;  // distinct, in order of first use
        for (int y = rowBegin; y < rowEnd; ++y) {
            for (int k = 0; k < vertical.tapsPerOutput; ++k) {
                const int row = vertical.index[std::size_t(y) * vertical.tapsPerOutput + k];
                if (std::find(sourceRows.begin(), sourceRows.end(), row) == sourceRows.end())
                    sourceRows.push_back(row);
            }
        }
        thread_local FilterScratch scratch;
        float* const linear = scratch.linear.Take(std::size_t(sourceWidth) * 4);
        float* const across = scratch.across.Take(sourceRows.size() * rowFloats);
        for (std::size_t slot = 0; slot < sourceRows.size(); ++slot) {
            load(sourceRows[slot], linear);
            float* out = across + slot * rowFloats;
            kernels.across(linear, interiorBegin, interiorEnd, interiorWeight, taps, firstTap, out);
            for (int x = 0; x < interiorBegin; ++x)
                edgePixel(linear, x, out + std::size_t(x) * 4);
            for (int x = interiorEnd; x < targetWidth; ++x)
                edgePixel(linear, x, out + std::size_t(x) * 4);
        }

        float* const sum = scratch.sum.Take(rowFloats);
        std::vector<const float*> rows(std::size_t(vertical.tapsPerOutput));
        for (int y = rowBegin; y < rowEnd; ++y) {
            const std::size_t firstTapOfRow = std::size_t(y) * vertical.tapsPerOutput;
            for (std::size_t k = 0; k < rows.size(); ++k) {
                const std::size_t slot =
                    std::size_t(std::find(sourceRows.begin(), sourceRows.end(), vertical.index[firstTapOfRow + k]) -
                                sourceRows.begin());
                rows[k] = across + slot * rowFloats;
            }
            kernels.down(rows.data(), vertical.weight.data() + firstTapOfRow, vertical.tapsPerOutput, rowFloats, sum);
            store(y, sum);
        }
    });
}

std::uint8_t UnitToByte(float value)
{
    return std::uint8_t(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// A normal's component from its byte (0 is -1, 255 is 1) and back.
float NormalComponent(std::uint8_t value)
{
    return value * (2.0f / 255.0f) - 1.0f;
}

std::uint8_t NormalByte(float component)
{
    return UnitToByte(component * 0.5f + 0.5f);
}

void StoreNormals(const float* rgba, std::size_t pixels, std::uint8_t* out)
{
    for (std::size_t i = 0; i < pixels; ++i, rgba += 4, out += 4) {
        float x = rgba[0], y = rgba[1], z = rgba[2];
        const float length = std::sqrt(x * x + y * y + z * z);
        if (length > 1e-6f) {
            x /= length, y /= length, z /= length;
        } else {  // opposite normals cancelled out: face straight out
            x = 0, y = 0, z = 1;
        }
        out[0] = NormalByte(x);
        out[1] = NormalByte(y);
        out[2] = NormalByte(z);
        out[3] = UnitToByte(rgba[3]);
    }
}

}  // namespace

RgbaImage Downsample(const RgbaImage& source, const MipSettings& settings, ThreadPool& pool)
{
    RgbaImage target = RgbaImage::Allocate(std::max(1, source.width / 2), std::max(1, source.height / 2));
    DownsampleRows(source, settings, pool, target, 0, target.height);
    return target;
}

void DownsampleRows(const RgbaImage& source, const MipSettings& settings, ThreadPool& pool, RgbaImage& target,
                    int firstRow, int endRow)
{
    const int sourceWidth = source.width;
    const std::size_t targetWidth = std::size_t(target.width);

    switch (settings.colour) {
    case MipColour::Srgb: {
        const float* toLinear = SrgbToLinearTable();
        const auto loadSrgb = MipFilterKernelsFor(settings.simd).loadSrgb;
        FilterDown(
            source.width, source.height, target.width, target.height, settings, pool,
            [&](int y, float* linear) { loadSrgb(source.Row(y), std::size_t(sourceWidth), toLinear, linear); },
            [&](int y, const float* sum) { EncodeLinearRow(sum, targetWidth, target.Row(y)); }, firstRow, endRow);
        break;
    }
    case MipColour::Linear:
        FilterDown(
            source.width, source.height, target.width, target.height, settings, pool,
            [&](int y, float* linear) {
                const std::uint8_t* in = source.Row(y);
                for (std::size_t i = 0; i < std::size_t(sourceWidth) * 4; ++i)
                    linear[i] = in[i] * (1.0f / 255.0f);
            },
            [&](int y, const float* sum) {
                std::uint8_t* out = target.Row(y);
                for (std::size_t i = 0; i < targetWidth * 4; ++i)
                    out[i] = UnitToByte(sum[i]);
            },
            firstRow, endRow);
        break;
    case MipColour::Normal:
        FilterDown(
            source.width, source.height, target.width, target.height, settings, pool,
            [&](int y, float* linear) {
                const std::uint8_t* in = source.Row(y);
                for (int x = 0; x < sourceWidth; ++x, in += 4) {
                    linear[std::size_t(x) * 4 + 0] = NormalComponent(in[0]);
                    linear[std::size_t(x) * 4 + 1] = NormalComponent(in[1]);
                    linear[std::size_t(x) * 4 + 2] = NormalComponent(in[2]);
                    linear[std::size_t(x) * 4 + 3] = in[3] * (1.0f / 255.0f);
                }
            },
            [&](int y, const float* sum) { StoreNormals(sum, targetWidth, target.Row(y)); }, firstRow, endRow);
        break;
    }
}

std::pair<int, int> SourceRowsRead(int sourceHeight, MipFilter filter, int firstRow, int endRow)
{
    if (sourceHeight == 1)
        return {0, 1};
    return {2 * firstRow + FirstTap(filter), 2 * (endRow - 1) + FirstTap(filter) + TapCount(filter)};
}

FloatImage Downsample(const FloatImage& source, const MipSettings& settings, ThreadPool& pool)
{
    FloatImage target = FloatImage::Allocate(std::max(1, source.width / 2), std::max(1, source.height / 2));
    const std::size_t sourceFloats = std::size_t(source.width) * 4;
    const int targetWidth = target.width;
    FilterDown(
        source.width, source.height, target.width, target.height, settings, pool,
        [&](int y, float* linear) { std::copy_n(source.Row(y), sourceFloats, linear); },
        [&](int y, const float* sum) {
            float* out = target.Row(y);
            for (int x = 0; x < targetWidth; ++x, out += 4, sum += 4) {
                out[0] = std::max(sum[0], 0.0f);
                out[1] = std::max(sum[1], 0.0f);
                out[2] = std::max(sum[2], 0.0f);
                out[3] = std::clamp(sum[3], 0.0f, 1.0f);
            }
        });
    return target;
}

namespace {

template <typename Image>
std::vector<Image> BuildChain(Image level0, int levelCount, const MipSettings& settings, ThreadPool& pool)
{
    std::vector<Image> chain;
    chain.reserve(std::size_t(std::max(1, levelCount)));
    chain.push_back(std::move(level0));
    while (int(chain.size()) < levelCount)
        chain.push_back(Downsample(chain.back(), settings, pool));
    return chain;
}

// Sums R G B over row bands in parallel; rowSum(row, width) gives a row's three sums.
template <typename Image, typename RowSum>
std::array<float, 3> Average(const Image& image, ThreadPool& pool, const RowSum& rowSum)
{
    const std::size_t jobs = std::size_t(std::min(image.height, 256));
    std::vector<std::array<double, 3>> sums(jobs, {0.0, 0.0, 0.0});
    pool.Run(jobs, [&](std::size_t job) {
        const int begin = int(std::size_t(image.height) * job / jobs);
        const int end = int(std::size_t(image.height) * (job + 1) / jobs);
        for (int y = begin; y < end; ++y) {
            const std::array<double, 3> row = rowSum(image.Row(y), image.width);
            for (int c = 0; c < 3; ++c)
                sums[job][c] += row[c];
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

// A row's R G B sums of units[byte]. Three table reads and adds a pixel
// are all it takes; the vectoriser's emulated gathers run slower, so it is
// kept off.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("no-tree-vectorize")))
#endif
std::array<std::int64_t, 3>
SumRowUnits(const std::uint8_t* p, int width, const std::int64_t* units)
{
    std::int64_t r = 0, g = 0, b = 0;
    for (int x = 0; x < width; ++x, p += 4) {
        std::uint32_t texel;
        std::memcpy(&texel, p, sizeof texel);
        r += units[texel & 0xff];
        g += units[(texel >> 8) & 0xff];
        b += units[(texel >> 16) & 0xff];
    }
    return {r, g, b};
}

}  // namespace

std::vector<RgbaImage> BuildMipChain(RgbaImage level0, int levelCount, const MipSettings& settings, ThreadPool& pool)
{
    return BuildChain(std::move(level0), levelCount, settings, pool);
}

std::vector<FloatImage> BuildMipChain(FloatImage level0, int levelCount, const MipSettings& settings, ThreadPool& pool)
{
    return BuildChain(std::move(level0), levelCount, settings, pool);
}

namespace {

// Every byte's value (the sRGB table's or byte / 255, as floats) is 0 or at
// least 2^-12 and so a whole multiple of 2^-35; a row's sum (a side is at
// most 65535) stays under 2^16 and needs at most 51 bits. The double sum is
// therefore exact in any order, and the same sum in whole units of 2^-35 is
// that double exactly, made with integer adds that do not wait on each
// other's rounding.
constexpr int kFractionBits = 35;

std::array<std::int64_t, 256> ColourUnits(MipColour colour)
{
    std::array<std::int64_t, 256> units{};
    const float* toLinear = SrgbToLinearTable();
    for (int i = 0; i < 256; ++i) {
        const float value = colour == MipColour::Srgb ? toLinear[i] : i / 255.0f;
        units[std::size_t(i)] = std::int64_t(std::ldexp(double(value), kFractionBits));
    }
    return units;
}

std::array<double, 3> RowColourSum(const std::uint8_t* p, int width, const std::int64_t* units)
{
    const std::array<std::int64_t, 3> sum = SumRowUnits(p, width, units);
    return {std::ldexp(double(sum[0]), -kFractionBits), std::ldexp(double(sum[1]), -kFractionBits),
            std::ldexp(double(sum[2]), -kFractionBits)};
}

}  // namespace

std::array<float, 3> AverageLinearColour(const RgbaImage& image, ThreadPool& pool, MipColour colour)
{
    const std::array<std::int64_t, 256> units = ColourUnits(colour);
    return Average(image, pool,
                   [&units](const std::uint8_t* p, int width) { return RowColourSum(p, width, units.data()); });
}

std::array<double, 3> SumLinearColour(const RgbaImage& image, int firstRow, int endRow, MipColour colour)
{
    const std::array<std::int64_t, 256> units = ColourUnits(colour);
    std::array<double, 3> total{0.0, 0.0, 0.0};
    for (int y = firstRow; y < endRow; ++y) {
        const std::array<double, 3> row = RowColourSum(image.Row(y), image.width, units.data());
        for (int c = 0; c < 3; ++c)
            total[std::size_t(c)] += row[std::size_t(c)];
    }
    return total;
}

std::array<float, 3> AverageLinearColour(const FloatImage& image, ThreadPool& pool)
{
    return Average(image, pool, [](const float* p, int width) {
        double r = 0, g = 0, b = 0;
        for (int x = 0; x < width; ++x, p += 4) {
            r += std::clamp(p[0], 0.0f, 1.0f);
            g += std::clamp(p[1], 0.0f, 1.0f);
            b += std::clamp(p[2], 0.0f, 1.0f);
        }
        return std::array<double, 3>{r, g, b};
    });
}

}  // namespace vtex
