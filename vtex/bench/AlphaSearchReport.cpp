/*
 * Measures how close the alpha search comes to the best possible result, and gives the settings of
 * that search names for the command line. The report compresses the whole image with stb_dxt and
 * libsquish first, then walks its 4 x 4 blocks, refines a copy of each inexact stb_dxt alpha half
 * and adds up the errors of the sampled ones for a single printed row. The three settings
 * functions share one table, so parsing, printing and the usage text agree on names and ranges.
 */
#include "AlphaSearchReport.h"

#include "NamedSettings.h"

#include "base/ThreadPool.h"
#include "encoding/AlphaBlockEncoder.h"
#include "encoding/BlockCompressor.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace vtex::bench {
namespace {

// Each row fills one of the two member pointers, the first for a number and the second for a
// switch, and leaves the other null; the last two values are the smallest and largest accepted.
const NamedSetting<AlphaEncoderSettings> kAlphaSettings[] = {
    {"sixValueMode", nullptr, &AlphaEncoderSettings::sixValueMode, 0, 1},
    {"anchoredStarts", &AlphaEncoderSettings::anchoredStarts, nullptr, 0, kMaxAnchoredStarts},
    {"refitRounds", &AlphaEncoderSettings::refitRounds, nullptr, 0, 100},
    {"searchRounds", &AlphaEncoderSettings::searchRounds, nullptr, 0, 1000},
    {"finalRadius", &AlphaEncoderSettings::finalRadius, nullptr, 1, kMaxFinalRadius},
};

}  // namespace

bool ApplyAlphaSetting(const std::string& text, AlphaEncoderSettings& settings)
{
    return ApplyNamedSetting<AlphaEncoderSettings>(text, kAlphaSettings, settings);
}

std::string AlphaSettingsText(const AlphaEncoderSettings& settings)
{
    return NamedSettingsText<AlphaEncoderSettings>(kAlphaSettings, settings);
}

std::string AlphaSettingsUsage()
{
    return NamedSettingsUsage<AlphaEncoderSettings>(kAlphaSettings);
}

void PrintAlphaSearchReport(const char* name, const RgbaImage& image, int stride, const AlphaEncoderSettings& settings)
{
    ThreadPool pool;
    const std::size_t size = CompressedSize(BlockFormat::Dxt5, image.width, image.height);
    std::vector<std::uint8_t> stb(size), squish(size);
    CompressImage(image, BlockFormat::Dxt5, BlockEncoder::StbDxt, stb.data(), pool);
    CompressImage(image, BlockFormat::Dxt5, BlockEncoder::SquishRange, squish.data(), pool);
    const int blocksWide = image.width / 4;
    long long blocks = 0, sampled = 0, missed = 0;
    double stbTotal = 0, squishTotal = 0, ownTotal = 0, leastTotal = 0, worstExcess = 0, seconds = 0;
    for (int by = 0; by + 4 <= image.height; by += 4) {
        for (int bx = 0; bx + 4 <= image.width; bx += 4) {
            std::uint8_t pixels[64];
            for (int y = 0; y < 4; ++y)
                std::memcpy(pixels + 16 * y, image.Row(by + y) + std::size_t(bx) * 4, 16);
            // Finds the block's offset in the compressed data, which runs row by row at 16 bytes a
            // block: in an image 16 pixels wide, by = 4 and bx = 8 give (1 * 4 + 2) * 16 = 96.
            const std::size_t at = (std::size_t(by / 4) * std::size_t(blocksWide) + std::size_t(bx / 4)) * 16;
            const int stbError = AlphaBlockError(pixels, 0xffff, stb.data() + at);
            if (stbError == 0)
                continue;
            std::uint8_t own[8];
            // The search starts from stb_dxt's alpha half and changes it in place, so it works on
            // a copy.
            std::memcpy(own, stb.data() + at, 8);
            const auto start = std::chrono::steady_clock::now();
            RefineAlphaBlock(pixels, 0xffff, own, settings);
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            // This comes after the timing, so the time covers all inexact blocks and only the
            // error comparison is sampled. The count is tested before it goes up, so the first
            // inexact block is always taken: with a stride of 3, seven blocks give samples 0, 3
            // and 6. The stride must not be 0.
            if (blocks++ % stride != 0)
                continue;
            ++sampled;
            const int ownError = AlphaBlockError(pixels, 0xffff, own);
            const int least = LeastAlphaBlockError(pixels, 0xffff);
            stbTotal += stbError;
            squishTotal += AlphaBlockError(pixels, 0xffff, squish.data() + at);
            ownTotal += ownError;
            leastTotal += least;
            if (ownError > least) {
                ++missed;
                worstExcess = std::max(worstExcess, double(ownError - least));
            }
        }
    }
    // Each ratio prints 0 when its divisor is 0, as when stb_dxt encodes every block exactly. A
    // total of 1010 against a least of 1000 prints +1.000 %.
    std::printf("%-24s %8lld %8lld %7.2f %% %10.0f %10.0f %10.0f %10.0f %+8.3f %% %8.0f %8.0f ns\n", name, blocks,
                sampled, sampled ? 100.0 * double(missed) / double(sampled) : 0.0, stbTotal, squishTotal, ownTotal,
                leastTotal, leastTotal > 0 ? 100.0 * (ownTotal - leastTotal) / leastTotal : 0.0, worstExcess,
                blocks ? 1e9 * seconds / double(blocks) : 0.0);
}

}  // namespace vtex::bench
