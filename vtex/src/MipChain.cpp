/*
 * Halves images step by step into mip chains and averages their colour. BuildMipChain moves level
 * 0 into a vector and makes each further level from the one before with Downsample. Downsample
 * picks how rows are decoded to linear floats and encoded again; between the two, FilterDown
 * filters across and then down with the tables from MakeTaps. Jobs on the ThreadPool write to
 * separate rows or slots, so no locks are taken, but the code relies on Run returning only once
 * all jobs are done.
 */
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
    // The quotient below is 0 / 0 at zero; its limit there is 1.
    if (std::abs(x) < 1e-9)
        return 1.0;
    const double px = std::numbers::pi * x;
    return std::sin(px) / px;
}

double Lanczos3(double x)
{
    // The window Sinc(x / 3) falls to 0 at a distance of 3, where the kernel is cut off. Between 1
    // and 2 the value is negative, so filtered sums can leave the range of their input.
    return std::abs(x) < 3.0 ? Sinc(x) * Sinc(x / 3.0) : 0.0;
}

// Maps a tap outside the image to a pixel inside it. For index -5 and size 4, Clamp gives 0, while
// wrapping gives -5 % 4 = -1, then -1 + 4 = 3. The remainder is needed because at small levels a
// tap can lie more than a whole image beyond the edge.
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
    // The Lanczos taps run from 2i - 5 to 2i + 6. For i = 0 the outer two have centres at -4.5 and
    // 6.5, each 5.5 from the output centre at 1, which Lanczos3 sees as 2.75, just inside its
    // reach of 3.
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
        // Dividing by the sum keeps a flat area at its value, since sampled Lanczos weights need
        // not add up to 1 by themselves.
        for (int k = 0; k < taps.tapsPerOutput; ++k)
            taps.weight[std::size_t(i) * taps.tapsPerOutput + k] = float(w[k] / sum);
    }
    return taps;
}

}  // namespace

int FullMipCount(int width, int height)
{
    // Counts level 0 plus the halvings that bring the longer side to 1: 256 x 64 gives 9.
    int count = 1;
    for (int side = std::max(width, height); side > 1; side >>= 1)
        ++count;
    return count;
}

namespace {

// Makes each row of a half-size target from the source rows that load hands
// over as linear RGBA floats, and gives each finished row of linear RGBA
// floats to store.
template <typename LoadRow, typename StoreRow>
void FilterDown(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight, const MipSettings& settings,
                ThreadPool& pool, const LoadRow& load, const StoreRow& store)
{
    const AxisTaps horizontal = MakeTaps(sourceWidth, settings.filter, settings.edgeS);
    const AxisTaps vertical = MakeTaps(sourceHeight, settings.filter, settings.edgeT);
    const std::size_t rowFloats = std::size_t(targetWidth) * 4;

    // Each job makes a band of output rows. It loads every source row that the
    // band needs and filters it across once, then combines those rows down the
    // band; the band's rows are all the memory it needs.
    const int rowsPerJob = std::clamp(targetHeight / 64, 1, 8);
    // Rounds up so that a last, shorter band is still made. A target 256 high gets 64 jobs of 4
    // rows, one 4096 high gets 512 jobs of 8. With 12 taps a band of 8 rows needs at most 26
    // source rows, because neighbouring outputs share most of theirs.
    const std::size_t jobs = std::size_t((targetHeight + rowsPerJob - 1) / rowsPerJob);
    pool.Run(jobs, [&](std::size_t job) {
        const int rowBegin = int(job) * rowsPerJob;
        const int rowEnd = std::min(targetHeight, rowBegin + rowsPerJob);

        std::vector<int> sourceRows;  // distinct, in order of first use
        for (int y = rowBegin; y < rowEnd; ++y) {
            for (int k = 0; k < vertical.tapsPerOutput; ++k) {
                const int row = vertical.index[std::size_t(y) * vertical.tapsPerOutput + k];
                // Edge addressing can also map several taps to one row, which would otherwise be
                // loaded and filtered again.
                if (std::find(sourceRows.begin(), sourceRows.end(), row) == sourceRows.end())
                    sourceRows.push_back(row);
            }
        }
        std::vector<float> linear(std::size_t(sourceWidth) * 4);
        std::vector<float> across(sourceRows.size() * rowFloats);
        for (std::size_t slot = 0; slot < sourceRows.size(); ++slot) {
            load(sourceRows[slot], linear.data());
            float* out = across.data() + slot * rowFloats;
            for (int x = 0; x < targetWidth; ++x, out += 4) {
                float r = 0, g = 0, b = 0, a = 0;
                for (int k = 0; k < horizontal.tapsPerOutput; ++k) {
                    const std::size_t tap = std::size_t(x) * horizontal.tapsPerOutput + k;
                    const float w = horizontal.weight[tap];
                    const float* p = linear.data() + std::size_t(horizontal.index[tap]) * 4;
                    r += w * p[0];
                    g += w * p[1];
                    b += w * p[2];
                    a += w * p[3];
                }
                out[0] = r;
                out[1] = g;
                out[2] = b;
                out[3] = a;
            }
        }

        std::vector<float> sum(rowFloats);
        for (int y = rowBegin; y < rowEnd; ++y) {
            std::fill(sum.begin(), sum.end(), 0.0f);
            for (int k = 0; k < vertical.tapsPerOutput; ++k) {
                const std::size_t tap = std::size_t(y) * vertical.tapsPerOutput + k;
                const std::size_t slot = std::size_t(
                    std::find(sourceRows.begin(), sourceRows.end(), vertical.index[tap]) - sourceRows.begin());
                const float w = vertical.weight[tap];
                const float* row = across.data() + slot * rowFloats;
                for (std::size_t i = 0; i < rowFloats; ++i)
                    sum[i] += w * row[i];
            }
            // Different jobs call load and store at the same time and in no set order, so store
            // may write only to the row it is given.
            store(y, sum.data());
        }
    });
}

std::uint8_t UnitToByte(float value)
{
    // The added half makes the cast round to nearest: 0.5 gives 127.5 + 0.5 = 128. The clamp comes
    // first because Lanczos sums can fall below 0 or pass 1, which would not fit a byte.
    return std::uint8_t(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// A normal's component from its byte (0 is -1, 255 is 1) and back.
float NormalComponent(std::uint8_t value)
{
    return value * (2.0f / 255.0f) - 1.0f;
}

// Undoes NormalComponent: 128 becomes about 0.0039 and comes back as 128. An exact 0 has no byte
// of its own and is stored as 128 too.
std::uint8_t NormalByte(float component)
{
    return UnitToByte(component * 0.5f + 0.5f);
}

// Averaging unit vectors that point apart gives a shorter one, so each sum is scaled back to
// length 1 before it is stored. Alpha is not part of the vector and is only rounded.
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
    // A side of 1 stays 1, so 8 x 1 becomes 4 x 1; MakeTaps then gives the short axis a single tap
    // of weight 1.
    RgbaImage target = RgbaImage::Allocate(std::max(1, source.width / 2), std::max(1, source.height / 2));
    const int sourceWidth = source.width;
    const std::size_t targetWidth = std::size_t(target.width);

    switch (settings.colour) {
    case MipColour::Srgb: {
        // Averages must be taken in linear light: sRGB bytes 0 and 255 average to linear 0.5,
        // which is stored as about 188, not 128. Alpha has no such curve and is just scaled.
        const float* toLinear = SrgbToLinearTable();
        FilterDown(
            source.width, source.height, target.width, target.height, settings, pool,
            [&](int y, float* linear) {
                const std::uint8_t* in = source.Row(y);
                for (int x = 0; x < sourceWidth; ++x, in += 4) {
                    linear[std::size_t(x) * 4 + 0] = toLinear[in[0]];
                    linear[std::size_t(x) * 4 + 1] = toLinear[in[1]];
                    linear[std::size_t(x) * 4 + 2] = toLinear[in[2]];
                    linear[std::size_t(x) * 4 + 3] = in[3] * (1.0f / 255.0f);
                }
            },
            [&](int y, const float* sum) { EncodeLinearRow(sum, targetWidth, target.Row(y)); });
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
            });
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
            [&](int y, const float* sum) { StoreNormals(sum, targetWidth, target.Row(y)); });
        break;
    }
    return target;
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
                // Lanczos can undershoot next to a bright pixel, so negative colour is cut to 0.
                // Colour has no upper limit, which keeps values above 1, while alpha stays within
                // 0 to 1.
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
    // Level 0 is kept even for a levelCount of 0 or less. Asking for more than FullMipCount levels
    // would repeat the 1 x 1 level.
    chain.reserve(std::size_t(std::max(1, levelCount)));
    chain.push_back(std::move(level0));
    // Each level starts from the previous one as stored, so for byte images rounding carries over
    // from level to level.
    while (int(chain.size()) < levelCount)
        chain.push_back(Downsample(chain.back(), settings, pool));
    return chain;
}

// Sums R G B over row bands in parallel; texel(pointer) gives a texel's three values.
template <typename Image, typename Texel>
std::array<float, 3> Average(const Image& image, ThreadPool& pool, const Texel& texel)
{
    // The split depends on the height alone and the partial sums are added in job order, so the
    // result does not vary with the number of threads.
    const std::size_t jobs = std::size_t(std::min(image.height, 256));
    std::vector<std::array<double, 3>> sums(jobs, {0.0, 0.0, 0.0});
    pool.Run(jobs, [&](std::size_t job) {
        // One band's end is the next one's begin, so no row is skipped or counted twice: 1000 rows
        // in 256 jobs start with rows 0 to 2, then 3 to 6.
        const int begin = int(std::size_t(image.height) * job / jobs);
        const int end = int(std::size_t(image.height) * (job + 1) / jobs);
        for (int y = begin; y < end; ++y) {
            const auto* p = image.Row(y);
            double r = 0, g = 0, b = 0;
            for (int x = 0; x < image.width; ++x, p += 4) {
                const std::array<float, 3> value = texel(p);
                r += value[0];
                g += value[1];
                b += value[2];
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

}  // namespace

std::vector<RgbaImage> BuildMipChain(RgbaImage level0, int levelCount, const MipSettings& settings,
                                     ThreadPool& pool)
{
    return BuildChain(std::move(level0), levelCount, settings, pool);
}

std::vector<FloatImage> BuildMipChain(FloatImage level0, int levelCount, const MipSettings& settings,
                                      ThreadPool& pool)
{
    return BuildChain(std::move(level0), levelCount, settings, pool);
}

std::array<float, 3> AverageLinearColour(const RgbaImage& image, ThreadPool& pool, MipColour colour)
{
    // Other bytes are taken as plain fractions of 255; for a normal map that averages the stored
    // values, not the vectors.
    if (colour != MipColour::Srgb) {
        return Average(image, pool, [](const std::uint8_t* p) {
            return std::array<float, 3>{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
        });
    }
    const float* toLinear = SrgbToLinearTable();
    return Average(image, pool, [toLinear](const std::uint8_t* p) {
        return std::array<float, 3>{toLinear[p[0]], toLinear[p[1]], toLinear[p[2]]};
    });
}

std::array<float, 3> AverageLinearColour(const FloatImage& image, ThreadPool& pool)
{
    return Average(image, pool, [](const float* p) {
        // The clamp applies to each pixel before averaging, so one with value 50 counts as 1 and
        // cannot outweigh the rest.
        return std::array<float, 3>{std::clamp(p[0], 0.0f, 1.0f), std::clamp(p[1], 0.0f, 1.0f),
                                    std::clamp(p[2], 0.0f, 1.0f)};
    });
}

}  // namespace vtex
