#include "pipeline/MipFilterRows.h"

#include <algorithm>
#include <cstring>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define VTEX_X86_FILTER 1
#include <immintrin.h>
#endif

namespace vtex {
namespace {

// The plain loops: the vectoriser makes them four channels wide.
void Across(const float* linear, int begin, int end, const float* weight, int taps, int firstTap, float* out)
{
    for (int x = begin; x < end; ++x) {
        const float* p = linear + std::size_t(2 * x + firstTap) * 4;
        float sum[4] = {0, 0, 0, 0};
        for (int k = 0; k < taps; ++k, p += 4) {
            for (int c = 0; c < 4; ++c)
                sum[c] += weight[k] * p[c];
        }
        for (int c = 0; c < 4; ++c)
            out[std::size_t(x) * 4 + std::size_t(c)] = sum[c];
    }
}

// The plain loop: the vectoriser makes it as wide as the level allows.
void Down(const float* const* rows, const float* weight, int taps, std::size_t count, float* sum)
{
    std::fill_n(sum, count, 0.0f);
    for (int k = 0; k < taps; ++k) {
        const float w = weight[k];
        const float* row = rows[k];
        for (std::size_t i = 0; i < count; ++i)
            sum[i] += w * row[i];
    }
}

void LoadSrgb(const std::uint8_t* in, std::size_t pixels, const float* toLinear, float* out)
{
    for (std::size_t x = 0; x < pixels; ++x, in += 4, out += 4) {
        out[0] = toLinear[in[0]];
        out[1] = toLinear[in[1]];
        out[2] = toLinear[in[2]];
        out[3] = in[3] * (1.0f / 255.0f);
    }
}

#if VTEX_X86_FILTER

// Output pixels x and x + 1 in the two halves of a register: their taps lie
// two pixels apart, so the eight floats at pixel 2x + firstTap + k hold tap k
// of x and tap k - 1 of x + 1, and taps + 1 plain loads make both sums. The
// half without a tap in the first and last load is masked to an exact +0
// (adding it changes no sum, whatever the pixel holds, even inf or NaN), so
// each sum takes the same products in the same order as the plain loop.
// Four outputs a step keep two sums in flight. Multiplies and adds stay apart
// (no fused multiply-add), as in the plain loop.
constexpr int kAvx2AcrossMaxTaps = 12;

struct Avx2AcrossWeights {
    __m256 w[kAvx2AcrossMaxTaps + 1];
    __m256 lowHalf, highHalf;
};

__attribute__((target("avx2"))) inline __m256 Avx2AcrossPair(const float* p, const Avx2AcrossWeights& weights, int taps)
{
    __m256 sum = _mm256_add_ps(_mm256_setzero_ps(),
                               _mm256_and_ps(_mm256_mul_ps(weights.w[0], _mm256_loadu_ps(p)), weights.lowHalf));
    for (int k = 1; k < taps; ++k)
        sum = _mm256_add_ps(sum, _mm256_mul_ps(weights.w[k], _mm256_loadu_ps(p + 4 * k)));
    return _mm256_add_ps(
        sum, _mm256_and_ps(_mm256_mul_ps(weights.w[taps], _mm256_loadu_ps(p + 4 * taps)), weights.highHalf));
}

__attribute__((target("avx2"))) void Avx2Across(const float* linear, int begin, int end, const float* weight, int taps,
                                                int firstTap, float* out)
{
    int x = begin;
    if (taps <= kAvx2AcrossMaxTaps) {
        Avx2AcrossWeights weights;
        for (int k = 0; k <= taps; ++k) {
            const float low = k < taps ? weight[k] : 0.0f, high = k > 0 ? weight[k - 1] : 0.0f;
            weights.w[k] = _mm256_setr_ps(low, low, low, low, high, high, high, high);
        }
        weights.lowHalf = _mm256_castsi256_ps(_mm256_setr_epi32(-1, -1, -1, -1, 0, 0, 0, 0));
        weights.highHalf = _mm256_castsi256_ps(_mm256_setr_epi32(0, 0, 0, 0, -1, -1, -1, -1));
        for (; x + 3 < end; x += 4) {
            const float* p = linear + std::size_t(2 * x + firstTap) * 4;
            const __m256 first = Avx2AcrossPair(p, weights, taps), second = Avx2AcrossPair(p + 16, weights, taps);
            _mm256_storeu_ps(out + std::size_t(x) * 4, first);
            _mm256_storeu_ps(out + std::size_t(x) * 4 + 8, second);
        }
        for (; x + 1 < end; x += 2)
            _mm256_storeu_ps(out + std::size_t(x) * 4,
                             Avx2AcrossPair(linear + std::size_t(2 * x + firstTap) * 4, weights, taps));
    }
    Across(linear, x, end, weight, taps, firstTap, out);
}

// Thirty-two floats at a time kept in registers across every tap, so that
// the sum row is written once rather than read and written once a tap.
__attribute__((target("avx2"))) void Avx2Down(const float* const* rows, const float* weight, int taps,
                                              std::size_t count, float* sum)
{
    std::size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        __m256 s0 = _mm256_setzero_ps(), s1 = s0, s2 = s0, s3 = s0;
        for (int k = 0; k < taps; ++k) {
            const __m256 w = _mm256_set1_ps(weight[k]);
            const float* row = rows[k] + i;
            s0 = _mm256_add_ps(s0, _mm256_mul_ps(w, _mm256_loadu_ps(row)));
            s1 = _mm256_add_ps(s1, _mm256_mul_ps(w, _mm256_loadu_ps(row + 8)));
            s2 = _mm256_add_ps(s2, _mm256_mul_ps(w, _mm256_loadu_ps(row + 16)));
            s3 = _mm256_add_ps(s3, _mm256_mul_ps(w, _mm256_loadu_ps(row + 24)));
        }
        _mm256_storeu_ps(sum + i, s0);
        _mm256_storeu_ps(sum + i + 8, s1);
        _mm256_storeu_ps(sum + i + 16, s2);
        _mm256_storeu_ps(sum + i + 24, s3);
    }
    for (; i + 8 <= count; i += 8) {
        __m256 s = _mm256_setzero_ps();
        for (int k = 0; k < taps; ++k)
            s = _mm256_add_ps(s, _mm256_mul_ps(_mm256_set1_ps(weight[k]), _mm256_loadu_ps(rows[k] + i)));
        _mm256_storeu_ps(sum + i, s);
    }
    for (; i < count; ++i) {
        float s = 0.0f;
        for (int k = 0; k < taps; ++k)
            s += weight[k] * rows[k][i];
        sum[i] = s;
    }
}

// One pixel a register: the three table values put in their lanes, alpha
// (and the colour bytes, whose lanes are then replaced) converted and
// multiplied as the plain loop does, and the pixel stored at once rather than
// a float at a time.
__attribute__((target("avx2"))) inline __m128 Avx2LoadSrgbPixel(const std::uint8_t* in, const float* toLinear,
                                                                __m128 scale)
{
    int bytes;
    std::memcpy(&bytes, in, sizeof bytes);
    const __m128 alpha = _mm_mul_ps(_mm_cvtepi32_ps(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(bytes))), scale);
    __m128 colour = _mm_load_ss(toLinear + in[0]);
    colour = _mm_insert_ps(colour, _mm_load_ss(toLinear + in[1]), 0x10);
    colour = _mm_insert_ps(colour, _mm_load_ss(toLinear + in[2]), 0x20);
    return _mm_blend_ps(colour, alpha, 0x8);
}

__attribute__((target("avx2"))) void Avx2LoadSrgb(const std::uint8_t* in, std::size_t pixels, const float* toLinear,
                                                  float* out)
{
    const __m128 scale = _mm_set1_ps(1.0f / 255.0f);
    for (std::size_t x = 0; x < pixels; ++x, in += 4, out += 4)
        _mm_storeu_ps(out, Avx2LoadSrgbPixel(in, toLinear, scale));
}

#endif

}  // namespace

MipFilterKernels MipFilterKernelsFor(SimdLevel level)
{
#if VTEX_X86_FILTER
    static const bool avx2 = SimdLevelRuns(SimdLevel::Avx2);
    if (level == SimdLevel::Avx2 && avx2)
        return {Avx2Across, Avx2Down, Avx2LoadSrgb};
#else
    (void)level;
#endif
    return {Across, Down, LoadSrgb};
}

}  // namespace vtex
