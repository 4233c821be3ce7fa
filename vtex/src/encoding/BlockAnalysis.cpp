/*
 * Prepares a 4x4 block for the colour encoder: it splits RGBA pixels into float planes with
 * weights and packed integer planes, and detects blocks of a single colour. The scalar and SSE2
 * routes must fill BlockPixels alike, so a change to its layout touches both.
 */
#include "encoding/BlockAnalysis.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define VTEX_X86_VECTORS 1
#include <immintrin.h>
#endif

namespace vtex::colour {
namespace {

BlockPixels ScalarValidPixels(const std::uint8_t pixels[64], int mask)
{
    BlockPixels valid;
    for (int i = 0; i < 16; ++i) {
        valid.r[i] = pixels[i * 4 + 0];
        valid.g[i] = pixels[i * 4 + 1];
        valid.b[i] = pixels[i * 4 + 2];
        valid.weight[i] = (mask & (1 << i)) ? 1.0f : 0.0f;
    }
    // The SSE2 path makes no such call: it stores redGreen, blue and counted in its own loop.
    PackPixels(valid);
    return valid;
}

#if VTEX_X86_VECTORS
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
        // Each lane tests its own bit of the group's four: mask 0x0010 in group 1 shifts down to
        // 1, so only lane 0, pixel 4, becomes all ones.
        const __m128i counted = _mm_cmpeq_epi32(_mm_and_si128(_mm_set1_epi32(mask >> (4 * group)), bits), bits);
        _mm_store_ps(valid.weight + 4 * group, _mm_and_ps(_mm_castsi128_ps(counted), _mm_set1_ps(1.0f)));
        // Red goes to the low 16 bits and green to the high: red 0x12 and green 0x34 give
        // 0x00340012.
        const __m128i redGreen =
            _mm_or_si128(_mm_and_si128(p, byte), _mm_and_si128(_mm_slli_epi32(p, 8), _mm_set1_epi32(0xff0000)));
        _mm_store_si128(reinterpret_cast<__m128i*>(valid.redGreen + 4 * group), redGreen);
        _mm_store_si128(reinterpret_cast<__m128i*>(valid.blue + 4 * group), blue);
        _mm_store_si128(reinterpret_cast<__m128i*>(valid.counted + 4 * group), counted);
    }
    return valid;
}
#endif

}  // namespace

BlockPixels ValidPixels(const std::uint8_t pixels[64], int mask, SimdLevel simd)
{
#if VTEX_X86_VECTORS
    // No processor check happens here, so the caller must pass a level that the machine runs.
    if (simd != SimdLevel::Scalar)
        return ValidPixelsSse2(pixels, mask);
#else
    (void)simd;
#endif
    return ScalarValidPixels(pixels, mask);
}

int FlatColour(const std::uint8_t pixels[64], int mask)
{
    // Colours take 24 bits and are never negative, so -1 can mean "none yet"; an empty mask
    // returns it too.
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

}  // namespace vtex::colour
