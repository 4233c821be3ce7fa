/*
 * Measures how well candidate eight-value palettes fit a block's 16 alphas: each alpha takes its
 * nearest value, and the squared distances of the counted ones are summed. AlphaErrorKernelFor
 * hands out one of three kernels with the same signature, to be run on a batch of palettes. The
 * vector kernels must match the plain loop's totals exactly, so a change to the arithmetic has to
 * be made in all three. They share no state beyond their arguments.
 */
#include "encoding/AlphaPaletteError.h"

#include <algorithm>
#include <cstdlib>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define VTEX_X86_KERNELS 1
#include <immintrin.h>
#endif

namespace vtex {
namespace {

void PlainAlphaErrors(const AlphaTexels& texels, const AlphaPalette* palettes, int count, int* errors)
{
    for (int c = 0; c < count; ++c) {
        int total = 0;
        for (int i = 0; i < 16; ++i) {
            int least = 255;
            for (int k = 0; k < 8; ++k)
                least = std::min(least, std::abs(int(texels.value[i]) - int(palettes[c].value[k])));
            // Any nonzero flag counts here, but the vector kernels AND the flag with the distance,
            // so it must be 0 or 0xff for the levels to agree.
            total += texels.counted[i] ? least * least : 0;
        }
        errors[c] = total;
    }
}

#if VTEX_X86_KERNELS

// Differences of at most 255 fit the bytes: |a - b| is the larger of the two
// saturated differences.
__attribute__((target("sse2"))) inline __m128i LeastDistances(__m128i values, const AlphaPalette& palette)
{
    __m128i least = _mm_set1_epi8(char(255));
    for (int k = 0; k < 8; ++k) {
        const __m128i entry = _mm_set1_epi8(char(palette.value[k]));
        // One of the two differences saturates to 0, so the OR yields the other: value 10 against
        // entry 14 gives 0 | 4 = 4.
        least = _mm_min_epu8(least, _mm_or_si128(_mm_subs_epu8(values, entry), _mm_subs_epu8(entry, values)));
    }
    return least;
}

__attribute__((target("sse2"))) void Sse2AlphaErrors(const AlphaTexels& texels, const AlphaPalette* palettes, int count,
                                                     int* errors)
{
    // These aligned loads need addresses that are multiples of 16, which the alignas in
    // AlphaTexels provides.
    const __m128i values = _mm_load_si128(reinterpret_cast<const __m128i*>(texels.value));
    const __m128i counted = _mm_load_si128(reinterpret_cast<const __m128i*>(texels.counted));
    const __m128i zero = _mm_setzero_si128();
    for (int c = 0; c < count; ++c) {
        const __m128i least = _mm_and_si128(LeastDistances(values, palettes[c]), counted);
        const __m128i low = _mm_unpacklo_epi8(least, zero), high = _mm_unpackhi_epi8(least, zero);
        // Each madd squares eight distances and adds them in pairs. A block's total is at most 16
        // * 255 * 255 = 1,040,400, well within 32 bits.
        __m128i sum = _mm_add_epi32(_mm_madd_epi16(low, low), _mm_madd_epi16(high, high));
        sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0x4e));
        sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0xb1));
        errors[c] = _mm_cvtsi128_si32(sum);
    }
}

// Two palettes at a time, one in each 128-bit lane, each entry spread over
// its lane by one shuffle.
__attribute__((target("avx2,fma"))) void Avx2AlphaErrors(const AlphaTexels& texels, const AlphaPalette* palettes,
                                                         int count, int* errors)
{
    const __m256i values = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(texels.value)));
    const __m256i counted =
        _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(texels.counted)));
    const __m256i zero = _mm256_setzero_si256();
    int c = 0;
    for (; c + 2 <= count; c += 2) {
        const __m128i first = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(palettes[c].value));
        const __m128i second = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(palettes[c + 1].value));
        const __m256i both = _mm256_inserti128_si256(_mm256_castsi128_si256(first), second, 1);
        __m256i least = _mm256_set1_epi8(char(255));
        for (int k = 0; k < 8; ++k) {
            // The byte shuffle stays within each lane, so index k fetches palettes[c]'s entry in
            // the low lane and palettes[c + 1]'s in the high one.
            const __m256i entry = _mm256_shuffle_epi8(both, _mm256_set1_epi8(char(k)));
            least = _mm256_min_epu8(least,
                                    _mm256_or_si256(_mm256_subs_epu8(values, entry), _mm256_subs_epu8(entry, values)));
        }
        least = _mm256_and_si256(least, counted);
        const __m256i low = _mm256_unpacklo_epi8(least, zero), high = _mm256_unpackhi_epi8(least, zero);
        __m256i sum = _mm256_add_epi32(_mm256_madd_epi16(low, low), _mm256_madd_epi16(high, high));
        sum = _mm256_add_epi32(sum, _mm256_shuffle_epi32(sum, 0x4e));
        sum = _mm256_add_epi32(sum, _mm256_shuffle_epi32(sum, 0xb1));
        errors[c] = _mm256_cvtsi256_si32(sum);
        // Element 4 starts the high lane; the folding above never crosses lanes, so the two totals
        // stay apart.
        errors[c + 1] = _mm256_extract_epi32(sum, 4);
    }
    // An odd count leaves one palette over: with 5, the loop takes 0 to 3 and this call takes 4.
    if (c < count)
        Sse2AlphaErrors(texels, palettes + c, count - c, errors + c);
}

#endif

}  // namespace

AlphaErrorKernel AlphaErrorKernelFor(SimdLevel level)
{
#if VTEX_X86_KERNELS
    static const bool sse2 = SimdLevelRuns(SimdLevel::Sse2), avx2 = SimdLevelRuns(SimdLevel::Avx2);
    if (level == SimdLevel::Avx2 && avx2)
        return Avx2AlphaErrors;
    if (level == SimdLevel::Sse2 && sse2)
        return Sse2AlphaErrors;
#else
    (void)level;
#endif
    return PlainAlphaErrors;
}

}  // namespace vtex
