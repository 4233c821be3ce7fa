#include "pipeline/AlphaCoverage.h"

#include "vtf/AlphaPalette.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace vtex {
namespace {

using Histogram = std::array<std::size_t, 256>;

// The smallest alpha byte that passes: threshold x 255 rounded up. The
// threshold comes as a float, a little off the decimal written (0.6 is stored
// as 0.6000000238...); the allowance takes that back (it is under 1.6e-5 at
// 255) without ever passing a byte below a threshold of up to five decimals
// (whose x 255 lies at least 5e-5 off a whole number).
int PassingByte(float threshold)
{
    constexpr double kFloatAllowance = 3e-5;
    return int(std::clamp(std::ceil(double(threshold) * 255.0 - kFloatAllowance), 0.0, 255.0));
}

Histogram AlphaHistogram(const RgbaImage& image)
{
    Histogram counts{};
    const std::uint8_t* p = image.pixels.get();
    const std::size_t texels = std::size_t(image.width) * std::size_t(image.height);
    for (std::size_t i = 0; i < texels; ++i)
        ++counts[p[i * 4 + 3]];
    return counts;
}

// Texels with alpha of at least each value; entry 256 is 0.
std::array<std::size_t, 257> AtLeast(const Histogram& counts)
{
    std::array<std::size_t, 257> atLeast{};
    for (int value = 255; value >= 0; --value)
        atLeast[std::size_t(value)] = atLeast[std::size_t(value) + 1] + counts[std::size_t(value)];
    return atLeast;
}

// A rank that spreads the texels of a block evenly in order (a Bayer pattern
// over 256 x 256 cells), so that the first n of any run of texels are spread out.
std::uint32_t SpreadRank(int x, int y)
{
    std::uint32_t rank = 0;
    for (int bit = 7; bit >= 0; --bit) {
        const std::uint32_t xb = (std::uint32_t(x) >> (7 - bit)) & 1u;
        const std::uint32_t yb = (std::uint32_t(y) >> (7 - bit)) & 1u;
        rank |= ((xb ^ yb) << (2 * bit + 1)) | (yb << (2 * bit));
    }
    return rank;
}

// Moves `count` texels of alpha `from` to alpha `to`, chosen spread out.
void MoveSome(RgbaImage& image, int from, int to, std::size_t count)
{
    std::vector<std::pair<std::uint32_t, std::size_t>> candidates;  // rank, texel
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* row = image.Row(y);
        for (int x = 0; x < image.width; ++x) {
            if (row[x * 4 + 3] == from)
                candidates.emplace_back(SpreadRank(x, y), std::size_t(y) * std::size_t(image.width) + std::size_t(x));
        }
    }
    count = std::min(count, candidates.size());
    std::partial_sort(candidates.begin(), candidates.begin() + std::ptrdiff_t(count), candidates.end());
    for (std::size_t i = 0; i < count; ++i)
        image.pixels[candidates[i].second * 4 + 3] = std::uint8_t(to);
}

void KeepCoverage(RgbaImage& level, int passing, std::size_t wanted)
{
    const auto atLeast = AtLeast(AlphaHistogram(level));

    // The cut: texels of alpha `cut` and above are to pass, chosen to come nearest the wanted count.
    int cut = passing;
    auto miss = [&](int value) {
        const std::size_t have = atLeast[std::size_t(value)];
        return have > wanted ? have - wanted : wanted - have;
    };
    for (int value = 1; value <= 256; ++value) {
        if (miss(value) < miss(cut))
            cut = value;
    }
    if (cut != passing) {
        // Scaled by (passing - 0.5) / (cut - 0.5) and rounded, alpha `cut`
        // lands at `passing` or above and `cut - 1` below it.
        const double scale = (passing - 0.5) / (cut - 0.5);
        std::array<std::uint8_t, 256> scaled{};
        for (int value = 0; value < 256; ++value)
            scaled[std::size_t(value)] = std::uint8_t(std::min(255.0, std::floor(value * scale + 0.5)));
        std::uint8_t* p = level.pixels.get();
        const std::size_t texels = std::size_t(level.width) * std::size_t(level.height);
        for (std::size_t i = 0; i < texels; ++i)
            p[i * 4 + 3] = scaled[p[i * 4 + 3]];
    }

    // What scaling cannot split: move texels across the cut from the value
    // nearest it, until the count is reached or that value has none left.
    const auto now = AtLeast(AlphaHistogram(level));
    std::size_t have = now[std::size_t(passing)];
    const Histogram counts = AlphaHistogram(level);
    if (have < wanted) {
        for (int value = passing - 1; value >= 0 && have < wanted; --value) {
            const std::size_t moved = std::min(wanted - have, counts[std::size_t(value)]);
            MoveSome(level, value, passing, moved);
            have += moved;
        }
    } else {
        for (int value = passing; value < 256 && have > wanted; ++value) {
            const std::size_t moved = std::min(have - wanted, counts[std::size_t(value)]);
            MoveSome(level, value, passing - 1, moved);
            have -= moved;
        }
    }
}

}  // namespace

double AlphaTestCoverage(const RgbaImage& image, float threshold)
{
    const auto atLeast = AtLeast(AlphaHistogram(image));
    const double texels = double(image.width) * double(image.height);
    return texels > 0 ? double(atLeast[std::size_t(PassingByte(threshold))]) / texels : 0.0;
}

std::size_t SettleAlphaTest(RgbaImage& level, std::span<const std::uint8_t> blocks, float threshold)
{
    const int passing = PassingByte(threshold);
    const int blocksAcross = std::max(1, (level.width + 3) / 4);
    std::size_t changed = 0;
    for (int by = 0; by * 4 < level.height; ++by) {
        for (int bx = 0; bx * 4 < level.width; ++bx) {
            const std::uint8_t* block =
                blocks.data() + (std::size_t(by) * std::size_t(blocksAcross) + std::size_t(bx)) * 16;
            const std::uint64_t indices = vtf::AlphaIndexBits(block);
            for (int texel = 0; texel < 16; ++texel) {
                const int x = bx * 4 + texel % 4, y = by * 4 + texel / 4;
                if (x >= level.width || y >= level.height)
                    continue;
                // The stored alpha as a fraction sum / steps, before any rounding.
                const auto index = std::uint32_t((indices >> (3 * texel)) & 7);
                const vtf::AlphaFraction stored = vtf::AlphaPaletteFraction(block[0], block[1], index);
                const int sum = int(stored.sum), steps = int(stored.steps);
                std::uint8_t& alpha = level.Row(y)[x * 4 + 3];
                const bool passes = alpha >= passing;
                const bool settled = passes ? sum >= passing * steps : sum <= (passing - 1) * steps;
                if (!settled) {
                    alpha = passes ? 255 : 0;
                    ++changed;
                }
            }
        }
    }
    return changed;
}

void KeepAlphaTestCoverage(std::vector<RgbaImage>& chain, float threshold)
{
    const int passing = PassingByte(threshold);
    if (chain.size() < 2 || passing == 0)  // everything passes at 0
        return;
    const double coverage = AlphaTestCoverage(chain.front(), threshold);
    for (std::size_t level = 1; level < chain.size(); ++level) {
        RgbaImage& image = chain[level];
        const double texels = double(image.width) * double(image.height);
        KeepCoverage(image, passing, std::size_t(std::llround(coverage * texels)));
    }
}

}  // namespace vtex
