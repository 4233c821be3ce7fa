#include "encoding/LeastSquaresRefit.h"

#include "encoding/ColourEncoderSettings.h"
#include "encoding/ForceInline.h"
#include "encoding/Rgb565Palette.h"

#include <algorithm>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define VTEX_X86_VECTORS 1
#include <immintrin.h>
#endif

// The palette's entries sit at fixed places between the endpoints a and b:
// entry k is alpha[k] a + (1 - alpha[k]) b. With each pixel's entry held,
// the squared error of a channel is a quadratic in that channel's a and b,
// least where its two partial derivatives vanish (the normal equations):
//   aa a + ab b = ax,   ab a + bb b = bx,
// with aa, bb and ab the sums of alpha^2, (1 - alpha)^2 and alpha (1 - alpha)
// over the pixels, and ax, bx those of alpha x and (1 - alpha) x. The
// solution is rounded to codes, and the codes around it are measured
// exactly, since the rounding of the decoder's thirds moves the best pair.

namespace vtex::colour {
namespace {

// Each pixel's channels and a one, in fields of 16 bits: one sum of these
// over pixels sums all four at once, every field below 16 * 255.
std::uint64_t PackedPixel(const std::uint8_t* p)
{
    return (std::uint64_t(p[0]) << 48) | (std::uint64_t(p[1]) << 32) | (std::uint64_t(p[2]) << 16) | 1u;
}

IndexSums SumByIndex(const std::uint8_t rgba[64], int mask, std::uint32_t indices)
{
    // Four running sums in registers, each pixel added to its own by masks:
    // no branches, and no sums in memory that wait on each other.
    std::uint64_t sum[4] = {0, 0, 0, 0};
    for (int i = 0; i < 16; ++i) {
        const std::uint64_t value = PackedPixel(rgba + 4 * i) & (0 - std::uint64_t((mask >> i) & 1));
        const std::uint32_t k = (indices >> (2 * i)) & 3;
        for (std::uint32_t entry = 0; entry < 4; ++entry)
            sum[entry] += value & (0 - std::uint64_t(k == entry));
    }
    IndexSums sums;
    for (int k = 0; k < 4; ++k) {
        sums.count[k] = int(sum[k] & 0xffff);
        for (int c = 0; c < 3; ++c)
            sums.sum[c][k] = int((sum[k] >> (48 - 16 * c)) & 0xffff);
    }
    return sums;
}

// Each entry's place between the endpoints, as the refit's weight of the first.
constexpr float kWeightFour[4] = {1.0f, 0.0f, 2.0f / 3.0f, 1.0f / 3.0f};
constexpr float kWeightThree[4] = {1.0f, 0.0f, 0.5f, 0.5f};

#if VTEX_X86_VECTORS
// The entries of four pixels, a 32-bit lane each, for every byte of indices.
struct IndexLanes {
    alignas(16) std::int32_t lanes[256][4];
    constexpr IndexLanes() : lanes()
    {
        for (int byte = 0; byte < 256; ++byte)
            for (int j = 0; j < 4; ++j)
                lanes[byte][j] = (byte >> (2 * j)) & 3;
    }
};
constexpr IndexLanes kIndexLanes;

// The same sums four pixels at a time: each pixel's RGBA with a one for A,
// kept or zeroed by its entry, widened to 16 bits and added up. Entry k's
// sums end in the 16-bit fields 0-3 of sum[k]: red, green, blue, count.
__attribute__((target("sse2"), always_inline)) inline void SumFieldsSse2(const std::uint8_t rgba[64], int mask,
                                                                         std::uint32_t indices, __m128i sum[4])
{
    const __m128i colour = _mm_set1_epi32(0x00ffffff), one = _mm_set1_epi32(0x01000000);
    const __m128i bits = _mm_setr_epi32(1, 2, 4, 8), zero = _mm_setzero_si128();
    for (int k = 0; k < 4; ++k)
        sum[k] = zero;
    for (int group = 0; group < 4; ++group) {
        __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgba + 16 * group));
        pixels = _mm_or_si128(_mm_and_si128(pixels, colour), one);
        const __m128i counted = _mm_cmpeq_epi32(_mm_and_si128(_mm_set1_epi32(mask >> (4 * group)), bits), bits);
        pixels = _mm_and_si128(pixels, counted);
        const __m128i entries =
            _mm_load_si128(reinterpret_cast<const __m128i*>(kIndexLanes.lanes[(indices >> (8 * group)) & 0xff]));
        for (int k = 0; k < 4; ++k) {
            const __m128i taken = _mm_and_si128(pixels, _mm_cmpeq_epi32(entries, _mm_set1_epi32(k)));
            sum[k] =
                _mm_add_epi16(sum[k], _mm_add_epi16(_mm_unpacklo_epi8(taken, zero), _mm_unpackhi_epi8(taken, zero)));
        }
    }
    for (int k = 0; k < 4; ++k)
        sum[k] = _mm_add_epi16(sum[k], _mm_srli_si128(sum[k], 8));
}

static_assert(kMaxRefitWindow == 1, "the vector window below is built for no step or one");

// Refit's window (of no step or one) for the three channels at once, a channel to a
// lane, with the same arithmetic as the plain loop: the least-squares sums in
// the same order, the same rounding to codes, and errors that are integers
// below 2^24 (16 pixels of 255 squared, three times), exact in floats. So it
// finds the same codes and the same error. aa, bb, ab and inverse are the
// plain loop's.
// sum: each entry's channel sums as floats (lanes 0-2, lane 3 zero); count:
// each entry's count in every lane. (Inlined into both callers: a call
// would pass the sums through memory again.)
__attribute__((target("sse2"), always_inline)) inline int RefitWindowSse2(const __m128 sum[4], const __m128 count[4],
                                                                          bool fourColour, int window,
                                                                          const float alpha[4], float aa, float bb,
                                                                          float ab, float inverse, int q[2][3])
{
    __m128 ax = _mm_setzero_ps(), bx = _mm_setzero_ps();
    for (int k = 0; k < 4; ++k) {
        ax = _mm_add_ps(ax, _mm_mul_ps(_mm_set1_ps(alpha[k]), sum[k]));
        bx = _mm_add_ps(bx, _mm_mul_ps(_mm_set1_ps(1 - alpha[k]), sum[k]));
    }
    const __m128 top = _mm_setr_ps(float(kMax[0]), float(kMax[1]), float(kMax[2]), 0.0f);
    const auto quantise = [&](__m128 value) {
        value = _mm_max_ps(_mm_min_ps(value, _mm_set1_ps(255.0f)), _mm_setzero_ps());
        return _mm_cvttps_epi32(_mm_add_ps(_mm_div_ps(_mm_mul_ps(value, top), _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
    };
    const __m128 vaa = _mm_set1_ps(aa), vbb = _mm_set1_ps(bb), vab = _mm_set1_ps(ab), vinv = _mm_set1_ps(inverse);
    const __m128i a0 = quantise(_mm_mul_ps(_mm_sub_ps(_mm_mul_ps(ax, vbb), _mm_mul_ps(bx, vab)), vinv));
    const __m128i b0 = quantise(_mm_mul_ps(_mm_sub_ps(_mm_mul_ps(bx, vaa), _mm_mul_ps(ax, vab)), vinv));

    // A code's 8-bit value: five bits in lanes 0 and 2, six in lane 1.
    const __m128i six = _mm_setr_epi32(0, -1, 0, 0);
    const __m128i topCode = _mm_setr_epi32(kMax[0], kMax[1], kMax[2], 0);
    const auto expand = [&](__m128i code) {
        const __m128i five = _mm_or_si128(_mm_slli_epi32(code, 3), _mm_srli_epi32(code, 2));
        const __m128i wide = _mm_or_si128(_mm_slli_epi32(code, 2), _mm_srli_epi32(code, 4));
        return _mm_cvtepi32_ps(_mm_or_si128(_mm_and_si128(six, wide), _mm_andnot_si128(six, five)));
    };
    const auto inRange = [&](__m128i code) {  // 0 <= code <= top, as a float mask
        return _mm_castsi128_ps(
            _mm_andnot_si128(_mm_or_si128(_mm_cmplt_epi32(code, _mm_setzero_si128()), _mm_cmpgt_epi32(code, topCode)),
                             _mm_set1_epi32(-1)));
    };
    __m128 twiceSum[4];
    for (int k = 0; k < 4; ++k)
        twiceSum[k] = _mm_add_ps(sum[k], sum[k]);
    const __m128 scale = _mm_set1_ps(fourColour ? 1.0f / 3.0f : 0.5f);
    const __m128 weightA = _mm_set1_ps(fourColour ? 2.0f : 1.0f);
    const auto part = [&](int k, __m128 value) {
        return _mm_mul_ps(value, _mm_sub_ps(_mm_mul_ps(count[k], value), twiceSum[k]));
    };
    // Each endpoint's codes in the window, their values, their part of the
    // error and whether they lie inside the channel, worked out once.
    __m128i codeA[3], codeB[3];
    __m128 valueA[3], valueB[3], partA[3], partB[3], insideA[3], insideB[3];
    const int first = window == 0 ? 1 : 0, last = window == 0 ? 1 : 2;
    for (int i = first; i <= last; ++i) {
        const int step = i - 1;
        codeA[i] = _mm_add_epi32(a0, _mm_set1_epi32(step));
        codeB[i] = _mm_add_epi32(b0, _mm_set1_epi32(step));
        valueA[i] = expand(codeA[i]);
        valueB[i] = expand(codeB[i]);
        partA[i] = part(0, valueA[i]);
        partB[i] = part(1, valueB[i]);
        insideA[i] = inRange(codeA[i]);
        insideB[i] = inRange(codeB[i]);
    }
    const auto error = [&](int i, int j) {
        const __m128 ea = valueA[i], eb = valueB[j];
        // Rounded down as the decoder does: a third by multiplying (exact for
        // these values, below 768), a half exactly.
        const __m128 third =
            _mm_cvtepi32_ps(_mm_cvttps_epi32(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(weightA, ea), eb), scale)));
        const __m128 twoThirds =
            fourColour ? _mm_cvtepi32_ps(_mm_cvttps_epi32(_mm_mul_ps(_mm_add_ps(ea, _mm_add_ps(eb, eb)), scale)))
                       : third;
        return _mm_add_ps(_mm_add_ps(partA[i], partB[j]), _mm_add_ps(part(2, third), part(3, twoThirds)));
    };

    // The start, then the others in scan order, each taken only when strictly better.
    __m128 best = error(1, 1);
    __m128i bestA = a0, bestB = b0;
    const __m128 never = _mm_set1_ps(1e30f);
    for (int i = first; i <= last; ++i) {
        for (int j = first; j <= last; ++j) {
            if (i == 1 && j == 1)
                continue;
            const __m128 valid = _mm_and_ps(insideA[i], insideB[j]);
            const __m128 e = _mm_or_ps(_mm_and_ps(valid, error(i, j)), _mm_andnot_ps(valid, never));
            const __m128 better = _mm_cmplt_ps(e, best);
            const __m128i take = _mm_castps_si128(better);
            best = _mm_or_ps(_mm_and_ps(better, e), _mm_andnot_ps(better, best));
            bestA = _mm_or_si128(_mm_and_si128(take, codeA[i]), _mm_andnot_si128(take, bestA));
            bestB = _mm_or_si128(_mm_and_si128(take, codeB[j]), _mm_andnot_si128(take, bestB));
        }
    }
    alignas(16) float errors[4];
    alignas(16) int codesA[4], codesB[4];
    _mm_store_ps(errors, best);
    _mm_store_si128(reinterpret_cast<__m128i*>(codesA), bestA);
    _mm_store_si128(reinterpret_cast<__m128i*>(codesB), bestB);
    int total = 0;
    for (int channel = 0; channel < 3; ++channel) {
        q[0][channel] = codesA[channel];
        q[1][channel] = codesB[channel];
        total += int(errors[channel]);
    }
    return total;
}

// The same from IndexSums. (Not inlined: inside Refit it made the few-colour
// fits slower.)
__attribute__((target("sse2"), noinline)) int RefitWindowSse2(const IndexSums& sums, bool fourColour, int window,
                                                              const float alpha[4], float aa, float bb, float ab,
                                                              float inverse, int q[2][3])
{
    __m128 sum[4], count[4];
    for (int k = 0; k < 4; ++k) {
        sum[k] = _mm_setr_ps(float(sums.sum[0][k]), float(sums.sum[1][k]), float(sums.sum[2][k]), 0.0f);
        count[k] = _mm_set1_ps(float(sums.count[k]));
    }
    return RefitWindowSse2(sum, count, fourColour, window, alpha, aa, bb, ab, inverse, q);
}

// Refit to the pixels' indices, the sums kept in registers from the sum to
// the window: each entry's channel sums and count as floats in lanes
// (integers below 2^16, exact), and aa, bb and ab in three lanes, each
// with the plain loop's products and sums in its order. The same numbers
// as Refit(SumByIndex(...)), without the sums' trip through memory. The
// window is a constant, so that its loops unroll.
template <int window>
__attribute__((target("sse2"), always_inline)) inline std::optional<long long> RefitToIndicesSse2(
    const std::uint8_t rgba[64], int mask, std::uint32_t indices, bool fourColour, int q[2][3])
{
    __m128i fields[4];
    SumFieldsSse2(rgba, mask, indices, fields);
    const float* alpha = fourColour ? kWeightFour : kWeightThree;
    const __m128 channels = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
    __m128 sum[4], count[4];
    __m128 moments = _mm_setzero_ps();  // aa bb ab -
    for (int k = 0; k < 4; ++k) {
        const __m128 entry = _mm_cvtepi32_ps(_mm_unpacklo_epi16(fields[k], _mm_setzero_si128()));  // r g b count
        sum[k] = _mm_and_ps(entry, channels);
        count[k] = _mm_shuffle_ps(entry, entry, _MM_SHUFFLE(3, 3, 3, 3));
        const float a = alpha[k], b = 1 - alpha[k];
        moments = _mm_add_ps(moments,
                             _mm_mul_ps(_mm_mul_ps(count[k], _mm_setr_ps(a, b, a, 0.0f)), _mm_setr_ps(a, b, b, 0.0f)));
    }
    alignas(16) float m[4];
    _mm_store_ps(m, moments);
    const float aa = m[0], bb = m[1], ab = m[2];
    const float det = aa * bb - ab * ab;
    if (!(det > 1e-3f))
        return std::nullopt;
    return RefitWindowSse2(sum, count, fourColour, window, alpha, aa, bb, ab, 1.0f / det, q);
}
#endif

}  // namespace

std::optional<long long> Refit(const IndexSums& sums, bool fourColour, int q[2][3], int window, SimdLevel simd)
{
    const float* alpha = fourColour ? kWeightFour : kWeightThree;
    float aa = 0, bb = 0, ab = 0;
    for (int k = 0; k < 4; ++k) {
        const float n = float(sums.count[k]);
        aa += n * alpha[k] * alpha[k];
        bb += n * (1 - alpha[k]) * (1 - alpha[k]);
        ab += n * alpha[k] * (1 - alpha[k]);
    }
    const float det = aa * bb - ab * ab;
    if (!(det > 1e-3f))
        return std::nullopt;
    const float inverse = 1.0f / det;
#if VTEX_X86_VECTORS
    if (simd != SimdLevel::Scalar)
        return RefitWindowSse2(sums, fourColour, window, alpha, aa, bb, ab, inverse, q);
#else
    (void)simd;
#endif
    int total = 0;
    for (int channel = 0; channel < 3; ++channel) {
        float ax = 0, bx = 0;
        for (int k = 0; k < 4; ++k) {
            ax += alpha[k] * float(sums.sum[channel][k]);
            bx += (1 - alpha[k]) * float(sums.sum[channel][k]);
        }
        const int a0 = Quantise(channel, (ax * bb - bx * ab) * inverse);
        const int b0 = Quantise(channel, (bx * aa - ax * ab) * inverse);
        const int* count = sums.count;
        const int* sum = sums.sum[channel];
        // The error splits into a part for each palette entry: the
        // endpoints' parts depend on one code each, so they are worked out
        // once for each of the window's codes. Every value here is below
        // 2^31: 16 pixels of 255 squared, twice.
        const auto part = [&](int k, int value) { return value * (count[k] * value - 2 * sum[k]); };
        const auto error = [&](int ea, int partA, int eb, int partB) {
            const int third = fourColour ? (2 * ea + eb) / 3 : (ea + eb) / 2;
            const int twoThirds = fourColour ? (ea + 2 * eb) / 3 : third;
            return partA + partB + part(2, third) + part(3, twoThirds);
        };
        const int ea0 = Expand(channel, a0), eb0 = Expand(channel, b0);
        int best = error(ea0, part(0, ea0), eb0, part(1, eb0));
        q[0][channel] = a0;
        q[1][channel] = b0;
        const int bLow = std::max(0, b0 - window), bHigh = std::min(kMax[channel], b0 + window);
        int expandedB[3], partB[3];
        for (int b = bLow; b <= bHigh; ++b) {
            expandedB[b - bLow] = Expand(channel, b);
            partB[b - bLow] = part(1, expandedB[b - bLow]);
        }
        for (int a = std::max(0, a0 - window); a <= std::min(kMax[channel], a0 + window); ++a) {
            const int ea = Expand(channel, a), partA = part(0, ea);
            for (int b = bLow; b <= bHigh; ++b) {
                if (a == a0 && b == b0)
                    continue;
                const int e = error(ea, partA, expandedB[b - bLow], partB[b - bLow]);
                if (e < best) {
                    best = e;
                    q[0][channel] = a;
                    q[1][channel] = b;
                }
            }
        }
        total += best;
    }
    return total;
}

namespace {

// The same for the pixels that mask counts, on the 2-bit indices given.
VTEX_FORCE_INLINE std::optional<long long> RefitToIndices(const std::uint8_t rgba[64], int mask, std::uint32_t indices,
                                                          bool fourColour, int q[2][3], int window, SimdLevel simd)
{
#if VTEX_X86_VECTORS
    if (simd != SimdLevel::Scalar) {
        return window == 0 ? RefitToIndicesSse2<0>(rgba, mask, indices, fourColour, q)
                           : RefitToIndicesSse2<1>(rgba, mask, indices, fourColour, q);
    }
#endif
    return Refit(SumByIndex(rgba, mask, indices), fourColour, q, window, simd);
}

}  // namespace

template <class Tuning>
int RefitRounds(const PaletteKernels& kernels, const BlockPixels& pixels, const std::uint8_t rgba[64], int mask,
                int q[2][3], Palette& palette, SimdLevel simd, const Tuning& tuning)
{
    constexpr bool fourColour = true;
    palette = MakePalette(ColourOf(q[0]), ColourOf(q[1]), fourColour);
    int error = kernels.error(pixels, palette);
    const int rounds = tuning.settings.refitRounds, window = tuning.settings.refitWindow;
    for (int round = 0; round < rounds && error > 0; ++round) {
        int trial[2][3];
        std::copy(&q[0][0], &q[0][0] + 6, &trial[0][0]);
        if (!RefitToIndices(rgba, mask, kernels.nearest(pixels, palette), fourColour, trial, window, simd))
            break;
        const Palette trialPalette = MakePalette(ColourOf(trial[0]), ColourOf(trial[1]), fourColour);
        const int trialError = kernels.error(pixels, trialPalette);
        if (trialError >= error)
            break;
        error = trialError;
        palette = trialPalette;
        std::copy(&trial[0][0], &trial[0][0] + 6, &q[0][0]);
    }
    return error;
}

template int RefitRounds(const PaletteKernels&, const BlockPixels&, const std::uint8_t[64], int, int[2][3], Palette&,
                         SimdLevel, const DefaultTuning&);
template int RefitRounds(const PaletteKernels&, const BlockPixels&, const std::uint8_t[64], int, int[2][3], Palette&,
                         SimdLevel, const GivenTuning&);

}  // namespace vtex::colour
