#include "encoding/FewColourFit.h"

#include "encoding/ColourEncoderSettings.h"
#include "encoding/ForceInline.h"
#include "encoding/LeastSquaresRefit.h"
#include "encoding/PrincipalAxis.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

// A block of two or three distinct colours far apart (an edge, text, a
// pattern) is one whose best endpoints the general fit misses: they often
// lie beyond the colours, so that an entry between them lands on one. With
// so few colours every assignment of them to entries that keeps their order
// along the axis can be tried, each refitted exactly by least squares: an
// optimal grouping of ordered values into contiguous classes, here with the
// classes' centres tied to the palette's line.

namespace vtex::colour {
namespace {

struct FewColours {
    int count = 0;
    int rgb[kMaxFewColours][3];
    int pixels[kMaxFewColours];
};

// The distinct colours of the block and how many pixels have each, when it
// has at most `limit` of them (kMaxFewColours at most).
VTEX_FORCE_INLINE std::optional<FewColours> FindFewColours(const BlockPixels& block, int limit)
{
    FewColours few;
    for (int i = 0; i < 16; ++i) {
        if (block.weight[i] == 0.0f)
            continue;
        const int rgb[3] = {int(block.r[i]), int(block.g[i]), int(block.b[i])};
        int k = 0;
        while (k < few.count && !std::equal(rgb, rgb + 3, few.rgb[k]))
            ++k;
        if (k == few.count) {
            if (few.count == limit)
                return std::nullopt;
            std::copy(rgb, rgb + 3, few.rgb[k]);
            few.pixels[k] = 0;
            ++few.count;
        }
        ++few.pixels[k];
    }
    return few;
}

// The largest difference between two of the colours in any channel.
int Span(const FewColours& few)
{
    int span = 0;
    for (int c = 0; c < 3; ++c) {
        int low = 255, high = 0;
        for (int k = 0; k < few.count; ++k) {
            low = std::min(low, few.rgb[k][c]);
            high = std::max(high, few.rgb[k][c]);
        }
        span = std::max(span, high - low);
    }
    return span;
}

// For a block of few colours, every way of putting them in order on the
// palette's entries: each colour on an entry, the order along the line kept,
// the endpoints refitted exactly to that. Finds endpoints outside the colours
// that put an interpolated entry right on one of them, which no step-by-step
// search reaches. Returns the best fit's error with the colours held on
// their entries, less their sum of squares. The orderings are measured with
// the refit's trialWindow, the best one refitted with finalWindow.
VTEX_FORCE_INLINE std::optional<long long> FitFewColours(const FewColours& few, const float axis[3], bool fourColour,
                                                         int q[2][3], int trialWindow, int finalWindow, SimdLevel simd)
{
    std::array<float, kMaxFewColours> along{};
    for (int k = 0; k < few.count; ++k)
        along[std::size_t(k)] = few.rgb[k][0] * axis[0] + few.rgb[k][1] * axis[1] + few.rgb[k][2] * axis[2];
    std::array<int, kMaxFewColours> order{};
    for (int k = 0; k < few.count; ++k)
        order[std::size_t(k)] = k;
    for (int k = 1; k < few.count; ++k) {  // insertion sort: three at most
        for (int j = k;
             j > 0 && along[std::size_t(order[std::size_t(j)])] < along[std::size_t(order[std::size_t(j - 1)])]; --j)
            std::swap(order[std::size_t(j)], order[std::size_t(j - 1)]);
    }

    // The line's entries from one end to the other.
    static constexpr int kFourEntries[4] = {0, 2, 3, 1};
    static constexpr int kThreeEntries[3] = {0, 2, 1};
    const int* entries = fourColour ? kFourEntries : kThreeEntries;
    const int groups = fourColour ? 4 : 3;
    std::optional<long long> best;
    IndexSums bestSums;
    // bounds[g] is where group g ends in the order; the last group ends at the end.
    int bounds[3] = {0, 0, 0};
    const auto tryPartition = [&] {
        // All colours on one entry pin no line down.
        int sizes[4];
        for (int g = 0; g < groups; ++g)
            sizes[g] = (g < groups - 1 ? bounds[g] : few.count) - (g > 0 ? bounds[g - 1] : 0);
        for (int g = 0; g < groups; ++g) {
            if (sizes[g] == few.count)
                return;
        }
        IndexSums sums;
        int group = 0;
        for (int at = 0; at < few.count; ++at) {
            while (group < groups - 1 && at >= bounds[group])
                ++group;
            const int colour = order[std::size_t(at)], entry = entries[group];
            sums.count[entry] += few.pixels[colour];
            for (int c = 0; c < 3; ++c)
                sums.sum[c][entry] += few.pixels[colour] * few.rgb[colour][c];
        }
        int trial[2][3];
        const std::optional<long long> error = Refit(sums, fourColour, trial, trialWindow, simd);
        if (error && (!best || *error < *best)) {
            best = error;
            bestSums = sums;
        }
    };
    for (bounds[0] = 0; bounds[0] <= few.count; ++bounds[0]) {
        for (bounds[1] = bounds[0]; bounds[1] <= few.count; ++bounds[1]) {
            if (!fourColour) {
                tryPartition();
                continue;
            }
            for (bounds[2] = bounds[1]; bounds[2] <= few.count; ++bounds[2])
                tryPartition();
        }
    }
    if (best)
        best = Refit(bestSums, fourColour, q, finalWindow, simd);
    return best;
}

}  // namespace

template <class Tuning>
std::optional<Encoding> FewColourEncoding(const PaletteKernels& kernels, const BlockPixels& pixels, bool fourColourOnly,
                                          SimdLevel simd, const Tuning& tuning, const float* knownAxis)
{
    const ColourEncoderSettings& settings = tuning.settings;
    const std::optional<FewColours> few = FindFewColours(pixels, std::clamp(settings.fewColours, 0, kMaxFewColours));
    if (!few || Span(*few) <= settings.fewColoursSpan)
        return std::nullopt;
    float axis[3];
    if (knownAxis) {
        std::copy(knownAxis, knownAxis + 3, axis);
    } else {
        int start[2][3];
        AxisEndpoints(pixels, start, axis, simd, tuning);
    }
    std::optional<Encoding> best;
    for (const bool fourColour : {true, false}) {
        if (!fourColour && fourColourOnly)
            break;
        int q[2][3];
        if (!FitFewColours(*few, axis, fourColour, q, settings.fewColoursTrialWindow, settings.fewColoursFinalWindow,
                           simd))
            continue;
        const Encoding fit{ColourOf(q[0]), ColourOf(q[1]), fourColour,
                           kernels.error(pixels, MakePalette(ColourOf(q[0]), ColourOf(q[1]), fourColour))};
        if (!best || fit.error < best->error)
            best = fit;
    }
    return best;
}

template std::optional<Encoding> FewColourEncoding(const PaletteKernels&, const BlockPixels&, bool, SimdLevel,
                                                   const DefaultTuning&, const float*);
template std::optional<Encoding> FewColourEncoding(const PaletteKernels&, const BlockPixels&, bool, SimdLevel,
                                                   const GivenTuning&, const float*);

}  // namespace vtex::colour
