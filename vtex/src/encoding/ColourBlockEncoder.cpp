#include "encoding/ColourBlockEncoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#endif

namespace vtex {
namespace {

constexpr int kMaxRounds = 8;
// Least-squares refits of the axis' endpoints before the search.
constexpr int kRefitRounds = 2;
// Colours closer than this in every channel are left to the search: it
// reaches their best endpoints from the axis' own.
constexpr int kFewColoursSpan = 16;

// The three channels of an RGB565 colour: 5, 6 and 5 bits.
constexpr int kShift[3] = {11, 5, 0};
constexpr int kMax[3] = {31, 63, 31};

// A code's 8-bit value, as the decoder widens it: the top bits repeated below.
struct ExpandTables {
    std::uint8_t five[32], six[64];
    constexpr ExpandTables() : five(), six()
    {
        for (int v = 0; v < 32; ++v)
            five[v] = std::uint8_t((v << 3) | (v >> 2));
        for (int v = 0; v < 64; ++v)
            six[v] = std::uint8_t((v << 2) | (v >> 4));
    }
};
constexpr ExpandTables kExpand;

int Expand(int channel, int value)
{
    return channel == 1 ? kExpand.six[value] : kExpand.five[value];
}

int ChannelOf(int colour, int channel)
{
    return (colour >> kShift[channel]) & kMax[channel];
}

int ColourOf(const int q[3])
{
    return (q[0] << kShift[0]) | (q[1] << kShift[1]) | q[2];
}

// A channel's four entries in their packed fields.
template <int channel>
void SetChannelEntries(Palette& palette, const int value[4])
{
    for (int k = 0; k < 4; ++k) {
        if constexpr (channel == 0)
            palette.redGreen[k] = (palette.redGreen[k] & ~0xffff) | value[k];
        else if constexpr (channel == 1)
            palette.redGreen[k] = (palette.redGreen[k] & 0xffff) | (value[k] << 16);
        else
            palette.blue[k] = value[k];
    }
}

// One channel of the decoder's palette from two expanded endpoint values:
// the endpoints and their thirds in four-colour mode; the endpoints and their
// half in three-colour mode, whose fourth entry (transparent black) an
// opaque block never uses and which repeats the half here, so that the
// nearest entry is never the fourth. Integer arithmetic, as the decoder's.
// (One branch on the channel, then plain stores: a loop that picks the
// field per entry was built through memory and stalled the search.)
inline void SetPaletteChannel(Palette& palette, int channel, int a, int b, bool fourColour)
{
    const int third = fourColour ? (2 * a + b) / 3 : (a + b) / 2;
    const int value[4] = {a, b, third, fourColour ? (a + 2 * b) / 3 : third};
    switch (channel) {
    case 0: SetChannelEntries<0>(palette, value); break;
    case 1: SetChannelEntries<1>(palette, value); break;
    default: SetChannelEntries<2>(palette, value); break;
    }
}

Palette MakePalette(int c0, int c1, bool fourColour)
{
    Palette palette{};
    for (int channel = 0; channel < 3; ++channel)
        SetPaletteChannel(palette, channel, Expand(channel, ChannelOf(c0, channel)),
                          Expand(channel, ChannelOf(c1, channel)), fourColour);
    return palette;
}

BlockPixels ValidPixels(const std::uint8_t pixels[64], int mask)
{
    BlockPixels valid;
    for (int i = 0; i < 16; ++i) {
        valid.r[i] = pixels[i * 4 + 0];
        valid.g[i] = pixels[i * 4 + 1];
        valid.b[i] = pixels[i * 4 + 2];
        valid.weight[i] = (mask & (1 << i)) ? 1.0f : 0.0f;
    }
    PackPixels(valid);
    return valid;
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// The same four pixels at a time.
__attribute__((target("sse2"))) BlockPixels ValidPixelsSse2(const std::uint8_t pixels[64], int mask)
{
    BlockPixels valid;
    const __m128i byte = _mm_set1_epi32(0xff), bits = _mm_setr_epi32(1, 2, 4, 8);
    for (int group = 0; group < 4; ++group) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 16 * group));
        _mm_store_ps(valid.r + 4 * group, _mm_cvtepi32_ps(_mm_and_si128(p, byte)));
        _mm_store_ps(valid.g + 4 * group, _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(p, 8), byte)));
        const __m128i blue = _mm_and_si128(_mm_srli_epi32(p, 16), byte);
        _mm_store_ps(valid.b + 4 * group, _mm_cvtepi32_ps(blue));
        const __m128i counted = _mm_cmpeq_epi32(_mm_and_si128(_mm_set1_epi32(mask >> (4 * group)), bits), bits);
        _mm_store_ps(valid.weight + 4 * group, _mm_and_ps(_mm_castsi128_ps(counted), _mm_set1_ps(1.0f)));
        const __m128i redGreen =
            _mm_or_si128(_mm_and_si128(p, byte), _mm_and_si128(_mm_slli_epi32(p, 8), _mm_set1_epi32(0xff0000)));
        _mm_store_si128(reinterpret_cast<__m128i*>(valid.redGreen + 4 * group), redGreen);
        _mm_store_si128(reinterpret_cast<__m128i*>(valid.blue + 4 * group), blue);
        _mm_store_si128(reinterpret_cast<__m128i*>(valid.counted + 4 * group), counted);
    }
    return valid;
}
#endif

BlockPixels ValidPixels(const std::uint8_t pixels[64], int mask, SimdLevel simd)
{
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    if (simd != SimdLevel::Scalar)
        return ValidPixelsSse2(pixels, mask);
#else
    (void)simd;
#endif
    return ValidPixels(pixels, mask);
}

// The colour of the first pixel that counts when every one that counts has
// it; -1 otherwise.
int FlatColour(const std::uint8_t pixels[64], int mask)
{
    int first = -1;
    for (int i = 0; i < 16; ++i) {
        if (!(mask & (1 << i)))
            continue;
        const std::uint8_t* p = pixels + i * 4;
        const int colour = p[0] | (p[1] << 8) | (p[2] << 16);
        if (first < 0)
            first = colour;
        else if (colour != first)
            return -1;
    }
    return first;
}

// The endpoints searched, as channel values, their palette, and the error to beat.
struct Search {
    PaletteKernels kernels;
    const BlockPixels* pixels = nullptr;
    bool fourColour = true;
    int q[2][3];
    Palette current;
    int error = 0;

    Search(const PaletteKernels& kernels, const BlockPixels& pixels, int c0, int c1, bool fourColour, int error)
        : kernels(kernels), pixels(&pixels), fourColour(fourColour), current(MakePalette(c0, c1, fourColour)),
          error(error)
    {
        for (int channel = 0; channel < 3; ++channel) {
            q[0][channel] = ChannelOf(c0, channel);
            q[1][channel] = ChannelOf(c1, channel);
        }
    }

    // From channel codes whose palette the caller has already made.
    Search(const PaletteKernels& kernels, const BlockPixels& pixels, const int codes[2][3], const Palette& palette,
           bool fourColour, int error)
        : kernels(kernels), pixels(&pixels), fourColour(fourColour), current(palette), error(error)
    {
        std::copy(&codes[0][0], &codes[0][0] + 6, &q[0][0]);
    }

    int Colour(int endpoint) const { return ColourOf(q[endpoint]); }

    // Tries the channel's endpoints at a and b in place, and puts the palette
    // back unless they do better.
    bool TryChannel(int channel, int a, int b)
    {
        SetPaletteChannel(current, channel, Expand(channel, a), Expand(channel, b), fourColour);
        const int trialError = kernels.error(*pixels, current);
        if (trialError >= error) {
            SetPaletteChannel(current, channel, Expand(channel, q[0][channel]), Expand(channel, q[1][channel]),
                              fourColour);
            return false;
        }
        error = trialError;
        q[0][channel] = a;
        q[1][channel] = b;
        return true;
    }

    // The endpoint's channel one code down and one code up, measured
    // together; the better of the two that beats the error is taken, the
    // step down first (as two tries in turn would take it). Returns the step
    // taken, 0 for none.
    int TryBothWays(int endpoint, int channel)
    {
        const int a = q[0][channel], b = q[1][channel];
        Palette down = current, up = current;
        SetPaletteChannel(down, channel, Expand(channel, endpoint == 0 ? a - 1 : a),
                          Expand(channel, endpoint == 0 ? b : b - 1), fourColour);
        SetPaletteChannel(up, channel, Expand(channel, endpoint == 0 ? a + 1 : a),
                          Expand(channel, endpoint == 0 ? b : b + 1), fourColour);
        int errors[2];
        kernels.errorPair(*pixels, down, up, channel, errors);
        const int step = errors[0] < error ? -1 : errors[1] < error ? 1 : 0;
        if (step != 0) {
            current = step < 0 ? down : up;
            error = errors[step < 0 ? 0 : 1];
            q[endpoint][channel] += step;
        }
        return step;
    }

    // Coordinate descent over the six channels of the two endpoints, in
    // turn: each steps one way as long as that helps, and only if its first
    // step fails, the other way. It ends once the other five have failed
    // since the last gain (they would fail again), or after kMaxRounds
    // rounds. Candidates are measured in the search's mode whatever the
    // order of their endpoints: the order is set at the end.
    bool Descend()
    {
        constexpr int kMoves = 6;
        bool gained = false;
        int sinceGain = -1;  // as if the start had just gained: all moves get a try
        for (int move = 0; move < kMaxRounds * kMoves && sinceGain < kMoves - 1 && error > 0; ++move) {
            const int endpoint = move % kMoves / 3, channel = move % 3;
            bool moved = false;
            int firstStep = -1;
            const int value = q[endpoint][channel];
            if (value > 0 && value < kMax[channel]) {
                // Both ways open: one call measures the first step of each,
                // and the tries go on only the way that gained, if any.
                const int step = TryBothWays(endpoint, channel);
                moved = step != 0;
                firstStep = moved ? step : 3;
            }
            for (int step = firstStep; step <= 1 && (!moved || step == firstStep); step += 2) {
                for (;;) {
                    int a = q[0][channel], b = q[1][channel];
                    (endpoint == 0 ? a : b) += step;
                    if (a < 0 || a > kMax[channel] || b < 0 || b > kMax[channel])
                        break;
                    if (!TryChannel(channel, a, b))
                        break;
                    moved = true;
                }
            }
            gained = gained || moved;
            sinceGain = moved ? 0 : sinceGain + 1;
        }
        return gained;
    }
};

// A channel value from 0 to 255 as the nearest code of the channel.
int Quantise(int channel, float value)
{
    const int code = int(std::clamp(value, 0.0f, 255.0f) * float(kMax[channel]) / 255.0f + 0.5f);
    return std::clamp(code, 0, kMax[channel]);
}

// How many pixels take each index, and their channel sums.
struct IndexSums {
    int count[4] = {0, 0, 0, 0};
    int sum[3][4] = {};
};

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

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define VTEX_X86_VECTORS 1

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

__attribute__((target("sse2"))) IndexSums SumByIndexSse2(const std::uint8_t rgba[64], int mask, std::uint32_t indices)
{
    __m128i sum[4];
    SumFieldsSse2(rgba, mask, indices, sum);
    IndexSums sums;
    for (int k = 0; k < 4; ++k) {
        alignas(16) std::uint16_t fields[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(fields), sum[k]);
        for (int c = 0; c < 3; ++c)
            sums.sum[c][k] = fields[c];
        sums.count[k] = fields[3];
    }
    return sums;
}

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
#endif

IndexSums SumByIndex(const std::uint8_t rgba[64], int mask, std::uint32_t indices, SimdLevel simd)
{
#if VTEX_X86_VECTORS
    if (simd != SimdLevel::Scalar)
        return SumByIndexSse2(rgba, mask, indices);
#else
    (void)simd;
#endif
    return SumByIndex(rgba, mask, indices);
}

// Each entry's place between the endpoints, as the refit's weight of the first.
constexpr float kWeightFour[4] = {1.0f, 0.0f, 2.0f / 3.0f, 1.0f / 3.0f};
constexpr float kWeightThree[4] = {1.0f, 0.0f, 0.5f, 0.5f};

// With the indices held, each channel's error depends on that channel's
// endpoints alone: the least-squares endpoints, then the best pair of codes
// within `window` (0 or 1) steps of them, measured exactly. Returns that error, less
// the pixels' sum of squares (the same for every fit of these pixels), or
// nothing when the indices do not pin two endpoints down (all pixels on one
// entry).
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

#if VTEX_X86_VECTORS
// Refit to the pixels' indices, the sums kept in registers from the sum to
// the window: each entry's channel sums and count as floats in lanes
// (integers below 2^16, exact), and aa, bb and ab in three lanes, each
// with the plain loop's products and sums in its order. The same numbers
// as Refit(SumByIndex(...)), without the sums' trip through memory.
__attribute__((target("sse2"))) std::optional<long long> RefitToIndicesSse2(const std::uint8_t rgba[64], int mask,
                                                                            std::uint32_t indices, bool fourColour,
                                                                            int q[2][3], int window)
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

std::optional<long long> RefitToIndices(const std::uint8_t rgba[64], int mask, std::uint32_t indices, bool fourColour,
                                        int q[2][3], int window, SimdLevel simd)
{
#if VTEX_X86_VECTORS
    if (simd != SimdLevel::Scalar)
        return RefitToIndicesSse2(rgba, mask, indices, fourColour, q, window);
#endif
    return Refit(SumByIndex(rgba, mask, indices, simd), fourColour, q, window, simd);
}

struct Encoding {
    int c0 = 0, c1 = 0;
    bool fourColour = true;
    int error = 0;
};

// The pixels' mean and covariance (rr rg rb gg gb bb, not divided by the count).
void Moments(const BlockPixels& pixels, float mean[3], float cov[6])
{
    float count = 0;
    mean[0] = mean[1] = mean[2] = 0;
    for (int i = 0; i < 16; ++i) {
        const float w = pixels.weight[i];
        mean[0] += w * pixels.r[i];
        mean[1] += w * pixels.g[i];
        mean[2] += w * pixels.b[i];
        count += w;
    }
    for (int c = 0; c < 3; ++c)
        mean[c] /= count;
    std::fill(cov, cov + 6, 0.0f);
    for (int i = 0; i < 16; ++i) {
        const float w = pixels.weight[i];
        const float r = pixels.r[i] - mean[0], g = pixels.g[i] - mean[1], b = pixels.b[i] - mean[2];
        cov[0] += w * r * r;
        cov[1] += w * r * g;
        cov[2] += w * r * b;
        cov[3] += w * g * g;
        cov[4] += w * g * b;
        cov[5] += w * b * b;
    }
}

// The least and greatest place of the counted pixels along v from the mean.
void Extremes(const BlockPixels& pixels, const float mean[3], const float v[3], float& low, float& high)
{
    low = 1e30f;
    high = -1e30f;
    for (int i = 0; i < 16; ++i) {
        if (pixels.weight[i] == 0.0f)
            continue;
        const float t =
            (pixels.r[i] - mean[0]) * v[0] + (pixels.g[i] - mean[1]) * v[1] + (pixels.b[i] - mean[2]) * v[2];
        low = std::min(low, t);
        high = std::max(high, t);
    }
}

#if VTEX_X86_VECTORS
// The same numbers four pixels at a time. The mean's sums are of integers,
// exact in any order; each of the covariance's six sums keeps a lane of its
// own and takes the pixels in order, with the same products; the places
// along the axis are per pixel, and the least and greatest the same in any
// order.
__attribute__((target("sse2"))) void MomentsSse2(const BlockPixels& pixels, float mean[3], float cov[6])
{
    __m128 r = _mm_setzero_ps(), g = r, b = r, n = r;
    for (int group = 0; group < 4; ++group) {
        const __m128 w = _mm_load_ps(pixels.weight + 4 * group);
        r = _mm_add_ps(r, _mm_mul_ps(w, _mm_load_ps(pixels.r + 4 * group)));
        g = _mm_add_ps(g, _mm_mul_ps(w, _mm_load_ps(pixels.g + 4 * group)));
        b = _mm_add_ps(b, _mm_mul_ps(w, _mm_load_ps(pixels.b + 4 * group)));
        n = _mm_add_ps(n, w);
    }
    _MM_TRANSPOSE4_PS(r, g, b, n);
    const __m128 sums = _mm_add_ps(_mm_add_ps(r, g), _mm_add_ps(b, n));  // r g b count
    alignas(16) float totals[4];
    _mm_store_ps(totals, sums);
    for (int c = 0; c < 3; ++c)
        mean[c] = totals[c] / totals[3];
    const __m128 centre = _mm_setr_ps(mean[0], mean[1], mean[2], 0.0f);
    __m128 low = _mm_setzero_ps(), high = low;  // rr rg rb gg, gb bb - -
    for (int group = 0; group < 4; ++group) {
        __m128 d0 = _mm_load_ps(pixels.r + 4 * group), d1 = _mm_load_ps(pixels.g + 4 * group);
        __m128 d2 = _mm_load_ps(pixels.b + 4 * group), d3 = _mm_setzero_ps();
        _MM_TRANSPOSE4_PS(d0, d1, d2, d3);
        const __m128 weights = _mm_load_ps(pixels.weight + 4 * group);
        const __m128 d[4] = {d0, d1, d2, d3};
        for (int j = 0; j < 4; ++j) {
            const __m128 p = _mm_sub_ps(d[j], centre);  // dr dg db -
            __m128 w = weights;
            switch (j) {
            case 0: w = _mm_shuffle_ps(w, w, _MM_SHUFFLE(0, 0, 0, 0)); break;
            case 1: w = _mm_shuffle_ps(w, w, _MM_SHUFFLE(1, 1, 1, 1)); break;
            case 2: w = _mm_shuffle_ps(w, w, _MM_SHUFFLE(2, 2, 2, 2)); break;
            default: w = _mm_shuffle_ps(w, w, _MM_SHUFFLE(3, 3, 3, 3)); break;
            }
            const __m128 x1 = _mm_shuffle_ps(p, p, _MM_SHUFFLE(1, 0, 0, 0)),
                         y1 = _mm_shuffle_ps(p, p, _MM_SHUFFLE(1, 2, 1, 0));
            const __m128 x2 = _mm_shuffle_ps(p, p, _MM_SHUFFLE(2, 2, 2, 1)),
                         y2 = _mm_shuffle_ps(p, p, _MM_SHUFFLE(2, 2, 2, 2));
            low = _mm_add_ps(low, _mm_mul_ps(_mm_mul_ps(w, x1), y1));
            high = _mm_add_ps(high, _mm_mul_ps(_mm_mul_ps(w, x2), y2));
        }
    }
    alignas(16) float parts[8];
    _mm_store_ps(parts, low);
    _mm_store_ps(parts + 4, high);
    std::copy(parts, parts + 6, cov);
}

__attribute__((target("sse2"))) void ExtremesSse2(const BlockPixels& pixels, const float mean[3], const float v[3],
                                                  float& low, float& high)
{
    __m128 least = _mm_set1_ps(1e30f), greatest = _mm_set1_ps(-1e30f);
    for (int group = 0; group < 4; ++group) {
        const __m128 t = _mm_add_ps(
            _mm_add_ps(
                _mm_mul_ps(_mm_sub_ps(_mm_load_ps(pixels.r + 4 * group), _mm_set1_ps(mean[0])), _mm_set1_ps(v[0])),
                _mm_mul_ps(_mm_sub_ps(_mm_load_ps(pixels.g + 4 * group), _mm_set1_ps(mean[1])), _mm_set1_ps(v[1]))),
            _mm_mul_ps(_mm_sub_ps(_mm_load_ps(pixels.b + 4 * group), _mm_set1_ps(mean[2])), _mm_set1_ps(v[2])));
        const __m128 counted = _mm_cmpneq_ps(_mm_load_ps(pixels.weight + 4 * group), _mm_setzero_ps());
        least = _mm_min_ps(least, _mm_or_ps(_mm_and_ps(counted, t), _mm_andnot_ps(counted, _mm_set1_ps(1e30f))));
        greatest = _mm_max_ps(greatest, _mm_or_ps(_mm_and_ps(counted, t), _mm_andnot_ps(counted, _mm_set1_ps(-1e30f))));
    }
    least = _mm_min_ps(least, _mm_movehl_ps(least, least));
    least = _mm_min_ss(least, _mm_shuffle_ps(least, least, 1));
    greatest = _mm_max_ps(greatest, _mm_movehl_ps(greatest, greatest));
    greatest = _mm_max_ss(greatest, _mm_shuffle_ps(greatest, greatest, 1));
    low = _mm_cvtss_f32(least);
    high = _mm_cvtss_f32(greatest);
}
#endif

// Power iteration on the covariance from v, each step scaled by its largest
// component.
void PowerIteration(const float cov[6], float v[3])
{
    for (int iteration = 0; iteration < 4; ++iteration) {
        const float x = cov[0] * v[0] + cov[1] * v[1] + cov[2] * v[2];
        const float y = cov[1] * v[0] + cov[3] * v[1] + cov[4] * v[2];
        const float z = cov[2] * v[0] + cov[4] * v[1] + cov[5] * v[2];
        const float largest = std::max({std::abs(x), std::abs(y), std::abs(z)});
        if (!(largest > 0.0f))
            break;
        const float next[3] = {x / largest, y / largest, z / largest};
        // Once a step leaves the axis as it was, every later one would too.
        const bool settled = next[0] == v[0] && next[1] == v[1] && next[2] == v[2];
        std::copy(next, next + 3, v);
        if (settled)
            break;
    }
}

#if VTEX_X86_VECTORS
// The same steps with the three components in lanes: the same products and
// sums in the same order, and one division for the three.
__attribute__((target("sse2"))) void PowerIterationSse2(const float cov[6], float v[3])
{
    const __m128 column0 = _mm_setr_ps(cov[0], cov[1], cov[2], 0.0f);
    const __m128 column1 = _mm_setr_ps(cov[1], cov[3], cov[4], 0.0f);
    const __m128 column2 = _mm_setr_ps(cov[2], cov[4], cov[5], 0.0f);
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    __m128 axis = _mm_setr_ps(v[0], v[1], v[2], 0.0f);
    for (int iteration = 0; iteration < 4; ++iteration) {
        const __m128 product =
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(column0, _mm_shuffle_ps(axis, axis, _MM_SHUFFLE(0, 0, 0, 0))),
                                  _mm_mul_ps(column1, _mm_shuffle_ps(axis, axis, _MM_SHUFFLE(1, 1, 1, 1)))),
                       _mm_mul_ps(column2, _mm_shuffle_ps(axis, axis, _MM_SHUFFLE(2, 2, 2, 2))));
        const __m128 size = _mm_and_ps(product, magnitude);
        __m128 largest = _mm_max_ps(size, _mm_shuffle_ps(size, size, _MM_SHUFFLE(3, 0, 2, 1)));
        largest = _mm_max_ps(largest, _mm_shuffle_ps(size, size, _MM_SHUFFLE(3, 1, 0, 2)));
        largest = _mm_shuffle_ps(largest, largest, _MM_SHUFFLE(0, 0, 0, 0));
        if (!(_mm_cvtss_f32(largest) > 0.0f))
            break;
        const __m128 next = _mm_div_ps(product, largest);
        // Once a step leaves the axis as it was, every later one would too.
        const bool settled = (_mm_movemask_ps(_mm_cmpeq_ps(next, axis)) & 7) == 7;
        axis = next;
        if (settled)
            break;
    }
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, axis);
    std::copy(lanes, lanes + 3, v);
}
#endif

#if VTEX_X86_VECTORS
// The two endpoints' codes (Quantise of mean + t / length2 * v, t the
// greatest and the least place) with the three channels in lanes: the same
// operations in the same order, one division by 255 for three channels. No
// clamp of the codes: a value of at most 255 gives at most the top code.
__attribute__((target("sse2"))) void AxisCodesSse2(const float mean[3], const float v[3], float length2, float low,
                                                   float high, int q[2][3])
{
    const __m128 centre = _mm_setr_ps(mean[0], mean[1], mean[2], 0.0f);
    const __m128 direction = _mm_setr_ps(v[0], v[1], v[2], 0.0f);
    const __m128 top = _mm_setr_ps(float(kMax[0]), float(kMax[1]), float(kMax[2]), 0.0f);
    const float place[2] = {high, low};
    for (int endpoint = 0; endpoint < 2; ++endpoint) {
        __m128 value = _mm_add_ps(centre, _mm_mul_ps(_mm_set1_ps(place[endpoint] / length2), direction));
        value = _mm_max_ps(_mm_min_ps(value, _mm_set1_ps(255.0f)), _mm_setzero_ps());
        const __m128i code =
            _mm_cvttps_epi32(_mm_add_ps(_mm_div_ps(_mm_mul_ps(value, top), _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
        alignas(16) int codes[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(codes), code);
        std::copy(codes, codes + 3, q[endpoint]);
    }
}
#endif

// The endpoints where the pixels' principal axis leaves them, as channel codes.
void AxisEndpoints(const BlockPixels& pixels, int q[2][3], float axis[3], SimdLevel simd)
{
    float mean[3], cov[6];
#if VTEX_X86_VECTORS
    const bool vector = simd != SimdLevel::Scalar;
    if (vector)
        MomentsSse2(pixels, mean, cov);
    else
        Moments(pixels, mean, cov);
#else
    (void)simd;
    Moments(pixels, mean, cov);
#endif
    // Power iteration from the row of the widest channel.
    float v[3];
    if (cov[0] >= cov[3] && cov[0] >= cov[5])
        v[0] = cov[0], v[1] = cov[1], v[2] = cov[2];
    else if (cov[3] >= cov[5])
        v[0] = cov[1], v[1] = cov[3], v[2] = cov[4];
    else
        v[0] = cov[2], v[1] = cov[4], v[2] = cov[5];
#if VTEX_X86_VECTORS
    if (vector)
        PowerIterationSse2(cov, v);
    else
        PowerIteration(cov, v);
#else
    PowerIteration(cov, v);
#endif
    std::copy(v, v + 3, axis);
    const float length2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    if (!(length2 > 0.0f)) {
        for (int channel = 0; channel < 3; ++channel)
            q[0][channel] = q[1][channel] = Quantise(channel, mean[channel]);
        return;
    }
    float low, high;
#if VTEX_X86_VECTORS
    if (vector) {
        ExtremesSse2(pixels, mean, v, low, high);
        AxisCodesSse2(mean, v, length2, low, high, q);
        return;
    }
#endif
    Extremes(pixels, mean, v, low, high);
    for (int channel = 0; channel < 3; ++channel) {
        q[0][channel] = Quantise(channel, mean[channel] + high / length2 * v[channel]);
        q[1][channel] = Quantise(channel, mean[channel] + low / length2 * v[channel]);
    }
}

// From the axis' endpoints, as a four-colour block: refits to the indices
// while that helps, then the local search. (The three-colour mode seldom
// beats it on blocks of many colours, and doubles the time.)
Encoding Fit(const PaletteKernels& kernels, const BlockPixels& pixels, const std::uint8_t rgba[64], int mask,
             const int start[2][3], SimdLevel simd)
{
    constexpr bool fourColour = true;
    int q[2][3];
    std::copy(&start[0][0], &start[0][0] + 6, &q[0][0]);
    Palette palette = MakePalette(ColourOf(q[0]), ColourOf(q[1]), fourColour);
    int error = kernels.error(pixels, palette);
    for (int round = 0; round < kRefitRounds && error > 0; ++round) {
        int trial[2][3];
        std::copy(&q[0][0], &q[0][0] + 6, &trial[0][0]);
        if (!RefitToIndices(rgba, mask, kernels.nearest(pixels, palette), fourColour, trial, 1, simd))
            break;
        const Palette trialPalette = MakePalette(ColourOf(trial[0]), ColourOf(trial[1]), fourColour);
        const int trialError = kernels.error(pixels, trialPalette);
        if (trialError >= error)
            break;
        error = trialError;
        palette = trialPalette;
        std::copy(&trial[0][0], &trial[0][0] + 6, &q[0][0]);
    }
    Search search(kernels, pixels, q, palette, fourColour, error);
    search.Descend();
    return {search.Colour(0), search.Colour(1), fourColour, search.error};
}

// The distinct colours of a block that has at most kFewColours of them,
// with how many pixels have each.
constexpr int kFewColours = 3;

struct FewColours {
    int count = 0;
    int rgb[kFewColours][3];
    int pixels[kFewColours];
};

std::optional<FewColours> FindFewColours(const BlockPixels& block)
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
            if (few.count == kFewColours)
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
// their entries, less their sum of squares.
std::optional<long long> FitFewColours(const FewColours& few, const float axis[3], bool fourColour, int q[2][3],
                                       SimdLevel simd)
{
    std::array<float, kFewColours> along{};
    for (int k = 0; k < few.count; ++k)
        along[std::size_t(k)] = few.rgb[k][0] * axis[0] + few.rgb[k][1] * axis[1] + few.rgb[k][2] * axis[2];
    std::array<int, kFewColours> order{};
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
        const std::optional<long long> error = Refit(sums, fourColour, trial, 0, simd);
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
        best = Refit(bestSums, fourColour, q, 1, simd);
    return best;
}

// The best single colour for an 8-bit value: the nearest expanded code
// (index 0), or the nearest line point of two codes (index 2 in either mode).
struct SingleColourTables {
    struct Entry {
        std::uint8_t a, b;
        std::uint16_t error;
    };
    // [channel bits: 0 for 5, 1 for 6][mode: 0 one code, 1 two-thirds, 2 half][value]
    Entry entries[2][3][256];

    // Every pair of codes once: the first pair that makes each reachable
    // value, then for each value the nearest reachable one.
    SingleColourTables()
    {
        for (int wide = 0; wide < 2; ++wide) {
            const int channel = wide ? 1 : 0;
            for (int mode = 0; mode < 3; ++mode) {
                std::array<int, 256> pairOf;
                pairOf.fill(-1);
                for (int a = 0; a <= kMax[channel]; ++a) {
                    for (int b = 0; b <= (mode == 0 ? 0 : kMax[channel]); ++b) {
                        const int ea = Expand(channel, a), eb = Expand(channel, mode == 0 ? a : b);
                        const int p = mode == 0 ? ea : mode == 1 ? (2 * ea + eb) / 3 : (ea + eb) / 2;
                        if (pairOf[std::size_t(p)] < 0)
                            pairOf[std::size_t(p)] = a * 64 + (mode == 0 ? a : b);
                    }
                }
                for (int value = 0; value < 256; ++value) {
                    for (int distance = 0;; ++distance) {
                        const int below = value - distance, above = value + distance;
                        const int p = below >= 0 && pairOf[std::size_t(below)] >= 0    ? below
                                      : above < 256 && pairOf[std::size_t(above)] >= 0 ? above
                                                                                       : -1;
                        if (p < 0)
                            continue;
                        const int pair = pairOf[std::size_t(p)];
                        entries[wide][mode][value] = {std::uint8_t(pair / 64), std::uint8_t(pair % 64),
                                                      std::uint16_t(distance * distance)};
                        break;
                    }
                }
            }
        }
    }
};

const SingleColourTables& SingleColours()
{
    static const SingleColourTables tables;
    return tables;
}

// A block of one colour: the best of one code, the two-thirds point and (in
// three-colour mode) the half point, all channels on the same index.
Encoding SingleColour(int colour, bool fourColourOnly)
{
    const SingleColourTables& tables = SingleColours();
    const int value[3] = {colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff};
    Encoding best;
    best.error = -1;
    for (int mode = 0; mode < (fourColourOnly ? 2 : 3); ++mode) {
        int q[2][3], error = 0;
        for (int channel = 0; channel < 3; ++channel) {
            const auto& entry = tables.entries[channel == 1][mode][value[channel]];
            q[0][channel] = entry.a;
            q[1][channel] = entry.b;
            error += entry.error;
        }
        if (best.error < 0 || error < best.error)
            best = {ColourOf(q[0]), ColourOf(q[1]), mode != 2, error};
    }
    return best;
}

// Writes the block with its endpoints in the order its mode needs and each
// pixel on its nearest entry.
void WriteBlock(const PaletteKernels& kernels, const BlockPixels& pixels, Encoding encoding, std::uint8_t block[8])
{
    // A palette is the same with its endpoints swapped, bar the order of the
    // entries between them. Equal endpoints make a one-colour palette, on
    // which every pixel takes index 0.
    if (encoding.fourColour ? encoding.c0 < encoding.c1 : encoding.c0 > encoding.c1)
        std::swap(encoding.c0, encoding.c1);
    const std::uint32_t indices = kernels.nearest(pixels, MakePalette(encoding.c0, encoding.c1, encoding.fourColour));
    block[0] = std::uint8_t(encoding.c0 & 0xff);
    block[1] = std::uint8_t(encoding.c0 >> 8);
    block[2] = std::uint8_t(encoding.c1 & 0xff);
    block[3] = std::uint8_t(encoding.c1 >> 8);
    for (int i = 0; i < 4; ++i)
        block[4 + i] = std::uint8_t(indices >> (8 * i));
}

// A block of a few colours far apart: the best ordered fit of them in each
// mode asked for. Nothing for other blocks. (No search follows: after this
// fit it improved no block of the benchmark's images, and took a sixth of
// the encoder's time on sharp edges and text.)
// knownAxis: the pixels' principal axis when the caller has it; worked out
// here otherwise, for these blocks only.
std::optional<Encoding> FewColourEncoding(const PaletteKernels& kernels, const BlockPixels& pixels, bool fourColourOnly,
                                          SimdLevel simd, const float* knownAxis = nullptr)
{
    const std::optional<FewColours> few = FindFewColours(pixels);
    if (!few || Span(*few) <= kFewColoursSpan)
        return std::nullopt;
    float axis[3];
    if (knownAxis) {
        std::copy(knownAxis, knownAxis + 3, axis);
    } else {
        int start[2][3];
        AxisEndpoints(pixels, start, axis, simd);
    }
    std::optional<Encoding> best;
    for (const bool fourColour : {true, false}) {
        if (!fourColour && fourColourOnly)
            break;
        int q[2][3];
        if (!FitFewColours(*few, axis, fourColour, q, simd))
            continue;
        const Encoding fit{ColourOf(q[0]), ColourOf(q[1]), fourColour,
                           kernels.error(pixels, MakePalette(ColourOf(q[0]), ColourOf(q[1]), fourColour))};
        if (!best || fit.error < best->error)
            best = fit;
    }
    return best;
}

}  // namespace

void EncodeColourBlock(const std::uint8_t pixels[64], int mask, bool fourColourOnly, std::uint8_t block[8],
                       SimdLevel simd)
{
    const PaletteKernels kernels = PaletteKernelsFor(simd);
    const BlockPixels valid = ValidPixels(pixels, mask, simd);
    if (mask == 0) {
        WriteBlock(kernels, valid, {}, block);
        return;
    }
    const int flat = FlatColour(pixels, mask);
    if (flat >= 0) {
        WriteBlock(kernels, valid, SingleColour(flat, fourColourOnly), block);
        return;
    }
    int start[2][3];
    float axis[3];
    AxisEndpoints(valid, start, axis, simd);
    const std::optional<Encoding> few = FewColourEncoding(kernels, valid, fourColourOnly, simd, axis);
    WriteBlock(kernels, valid, few ? *few : Fit(kernels, valid, pixels, mask, start, simd), block);
}

void RefineColourBlock(const std::uint8_t pixels[64], int mask, bool fourColourOnly, std::uint8_t block[8],
                       SimdLevel simd)
{
    if (mask == 0)
        return;
    const BlockPixels valid = ValidPixels(pixels, mask, simd);
    const PaletteKernels kernels = PaletteKernelsFor(simd);

    // The block as given, measured in the mode it is in.
    Encoding best;
    best.c0 = block[0] | (block[1] << 8);
    best.c1 = block[2] | (block[3] << 8);
    best.fourColour = fourColourOnly || best.c0 > best.c1;
    best.error = kernels.error(valid, MakePalette(best.c0, best.c1, best.fourColour));

    // A flat block already has the best endpoints the image library's tables
    // know. (Skipping blocks that merely start close costs more in PSNR, on
    // smooth gradients most, than it saves in time.)
    if (best.error > 0 && FlatColour(pixels, mask) < 0) {
        Search search(kernels, valid, best.c0, best.c1, true, best.error);
        if (search.Descend())
            best = {search.Colour(0), search.Colour(1), true, search.error};
        if (best.error > 0) {
            const std::optional<Encoding> few = FewColourEncoding(kernels, valid, fourColourOnly, simd);
            if (few && few->error < best.error)
                best = *few;
        }
    }
    // Written even when the endpoints stay: the nearest entries are never
    // worse than the indices the block came with.
    WriteBlock(kernels, valid, best, block);
}

}  // namespace vtex
