/*
 * Measures how well a four-entry palette fits a 4x4 block's pixels, and picks the nearest entry
 * for each pixel. The work is written three times, as plain loops, SSE2 and AVX2, and
 * PaletteKernelsFor hands out one set as function pointers, so callers choose a level once and
 * then call through the struct. The scalar and SSE2 kernels read the float planes and weights,
 * while the AVX2 ones read the packed integer planes and the counted masks that PackPixels derives
 * from them. PackPixels therefore has to run after the floats are filled or changed and before an
 * AVX2 kernel sees the block. For whole channel values of 0 to 255 and weights of 0 or 1 the sets
 * agree exactly, ties included.
 */
#include "encoding/PaletteError.h"

#include <algorithm>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// The vector kernels carry their instruction set in a target attribute, so the rest of the file
// still builds for the baseline processor. They may only be reached through the run-time check in
// PaletteKernelsFor.
#define VTEX_X86_KERNELS 1
#include <immintrin.h>
#endif

namespace vtex {
namespace {

int ScalarPaletteError(const BlockPixels& pixels, const Palette& palette)
{
    // Floats hold these sums exactly: a distance is at most 3 * 255^2 = 195075, and sixteen of
    // them make 3121200, below 2^24. The order of adding therefore doesn't change the result,
    // which lets the SSE2 kernel add in another order.
    float total = 0;
    for (int i = 0; i < 16; ++i) {
        float best = 1e30f;
        for (int k = 0; k < 4; ++k) {
            const float dr = palette.Red(k) - pixels.r[i];
            const float dg = palette.Green(k) - pixels.g[i];
            const float db = palette.Blue(k) - pixels.b[i];
            best = std::min(best, dr * dr + dg * dg + db * db);
        }
        // A weight of 0 drops the pixel from the error, though the nearest-index kernels still
        // give it an index.
        total += best * pixels.weight[i];
    }
    return int(total);
}

std::uint32_t ScalarNearestIndices(const BlockPixels& pixels, const Palette& palette)
{
    std::uint32_t indices = 0;
    for (int i = 0; i < 16; ++i) {
        float best = 1e30f;
        int entry = 0;
        for (int k = 0; k < 4; ++k) {
            const float dr = palette.Red(k) - pixels.r[i];
            const float dg = palette.Green(k) - pixels.g[i];
            const float db = palette.Blue(k) - pixels.b[i];
            const float e = dr * dr + dg * dg + db * db;
            // Strictly less, so the first of equally near entries wins. The vector versions keep
            // to this rule, and a change here has to be made there too.
            if (e < best) {
                best = e;
                entry = k;
            }
        }
        // Two bits a pixel, pixel 0 lowest: entry 3 for pixel 2 sets bits 4 and 5.
        indices |= std::uint32_t(entry) << (2 * i);
    }
    return indices;
}

// Spreads the low 16 bits of x to the even bits of the result.
std::uint32_t SpreadBits(std::uint32_t x)
{
    // Each step halves the group size and opens a gap as wide as the group. For example 1011 in
    // binary stays as it is through the first two steps, becomes 100011 in the third and 1000101
    // in the last.
    x = (x | (x << 8)) & 0x00ff00ffu;
    x = (x | (x << 4)) & 0x0f0f0f0fu;
    x = (x | (x << 2)) & 0x33333333u;
    return (x | (x << 1)) & 0x55555555u;
}

#if VTEX_X86_KERNELS

__attribute__((target("sse2"))) int Sse2PaletteError(const BlockPixels& pixels, const Palette& palette)
{
    __m128 best[4];
    for (int group = 0; group < 4; ++group)
        best[group] = _mm_set1_ps(1e30f);
    for (int k = 0; k < 4; ++k) {
        const __m128 pr = _mm_set1_ps(palette.Red(k));
        const __m128 pg = _mm_set1_ps(palette.Green(k));
        const __m128 pb = _mm_set1_ps(palette.Blue(k));
        for (int group = 0; group < 4; ++group) {
            // These are aligned loads, so the float planes must start on 16-byte boundaries.
            const __m128 dr = _mm_sub_ps(pr, _mm_load_ps(pixels.r + 4 * group));
            const __m128 dg = _mm_sub_ps(pg, _mm_load_ps(pixels.g + 4 * group));
            const __m128 db = _mm_sub_ps(pb, _mm_load_ps(pixels.b + 4 * group));
            const __m128 e = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dr, dr), _mm_mul_ps(dg, dg)), _mm_mul_ps(db, db));
            best[group] = _mm_min_ps(best[group], e);
        }
    }
    __m128 total = _mm_setzero_ps();
    for (int group = 0; group < 4; ++group)
        total = _mm_add_ps(total, _mm_mul_ps(best[group], _mm_load_ps(pixels.weight + 4 * group)));
    // Adds the four lanes: the upper two onto the lower two, then lane 1 onto lane 0.
    total = _mm_add_ps(total, _mm_movehl_ps(total, total));
    total = _mm_add_ss(total, _mm_shuffle_ps(total, total, 1));
    return int(_mm_cvtss_f32(total));
}

// Eight pixels' squared distances to an entry, from the 16-bit fields: the
// differences (below 256 in size) and the sums of their squares (below 2^18)
// are exact integers, the same numbers as the float kernels'.
__attribute__((target("avx2,fma"))) inline __m256i SquaredDistances(__m256i redGreen, __m256i blue,
                                                                    const BlockPixels& pixels, int first)
{
    // Subtracting in 16-bit fields keeps a negative red difference from borrowing out of the green
    // above it. The multiply-add then squares both fields and adds them within the 32-bit lane:
    // differences of -3 and 4 give 9 + 16 = 25. The aligned loads need planes on 32-byte
    // boundaries, and first a multiple of 8.
    const __m256i drg =
        _mm256_sub_epi16(redGreen, _mm256_load_si256(reinterpret_cast<const __m256i*>(pixels.redGreen + first)));
    const __m256i db = _mm256_sub_epi16(blue, _mm256_load_si256(reinterpret_cast<const __m256i*>(pixels.blue + first)));
    return _mm256_add_epi32(_mm256_madd_epi16(drg, drg), _mm256_madd_epi16(db, db));
}

// The least of four entries' distances, as a tree: the same as the scalar
// loop's running minimum, in a shorter chain.
__attribute__((target("avx2,fma"))) inline __m256i Least(const __m256i e[4])
{
    return _mm256_min_epi32(_mm256_min_epi32(e[0], e[1]), _mm256_min_epi32(e[2], e[3]));
}

// The total of the counted pixels' least distances, every one an integer
// below 2^24 and so their total: the scalar kernel's number.
__attribute__((target("avx2,fma"))) inline int CountedTotal(__m256i least0, __m256i least1, const BlockPixels& pixels)
{
    // The masks are all ones or all zeros, so the AND keeps a distance whole or clears it, in
    // place of the float kernels' multiplication by the weight.
    const __m256i sum = _mm256_add_epi32(
        _mm256_and_si256(least0, _mm256_load_si256(reinterpret_cast<const __m256i*>(pixels.counted))),
        _mm256_and_si256(least1, _mm256_load_si256(reinterpret_cast<const __m256i*>(pixels.counted + 8))));
    __m128i total = _mm_add_epi32(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
    total = _mm_add_epi32(total, _mm_shuffle_epi32(total, _MM_SHUFFLE(1, 0, 3, 2)));
    total = _mm_add_epi32(total, _mm_shuffle_epi32(total, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(total);
}

__attribute__((target("avx2,fma"))) int Avx2PaletteError(const BlockPixels& pixels, const Palette& palette)
{
    __m256i least[2];
    for (int half = 0; half < 2; ++half) {
        __m256i e[4];
        for (int k = 0; k < 4; ++k)
            e[k] = SquaredDistances(_mm256_set1_epi32(palette.redGreen[k]), _mm256_set1_epi32(palette.blue[k]), pixels,
                                    8 * half);
        least[half] = Least(e);
    }
    return CountedTotal(least[0], least[1], pixels);
}

// The packed field that `channel` does not change is the same for both
// palettes and its squares are worked out once.
__attribute__((target("avx2,fma"))) void Avx2PaletteErrorPair(const BlockPixels& pixels, const Palette& first,
                                                              const Palette& second, int channel, int errors[2])
{
    // Channels 0 and 1 share a packed field, so a change to either moves redGreen and leaves blue
    // fixed; channel 2 does the reverse.
    const bool blue = channel == 2;
    const std::int32_t* fixedPlane = blue ? pixels.redGreen : pixels.blue;
    const std::int32_t* movedPlane = blue ? pixels.blue : pixels.redGreen;
    // The fixed field is read from the first palette alone. The two palettes must agree there in
    // all four entries, or the second error comes out wrong.
    const std::int32_t* fixedEntry = blue ? first.redGreen : first.blue;
    const std::int32_t* movedEntry[2] = {blue ? first.blue : first.redGreen, blue ? second.blue : second.redGreen};
    __m256i e[2][2][4];  // [palette][half][entry]
    for (int k = 0; k < 4; ++k) {
        const __m256i fixed = _mm256_set1_epi32(fixedEntry[k]);
        const __m256i moved[2] = {_mm256_set1_epi32(movedEntry[0][k]), _mm256_set1_epi32(movedEntry[1][k])};
        for (int half = 0; half < 2; ++half) {
            const int at = 8 * half;
            const __m256i df =
                _mm256_sub_epi16(fixed, _mm256_load_si256(reinterpret_cast<const __m256i*>(fixedPlane + at)));
            const __m256i rest = _mm256_madd_epi16(df, df);
            const __m256i plane = _mm256_load_si256(reinterpret_cast<const __m256i*>(movedPlane + at));
            for (int which = 0; which < 2; ++which) {
                const __m256i d = _mm256_sub_epi16(moved[which], plane);
                e[which][half][k] = _mm256_add_epi32(_mm256_madd_epi16(d, d), rest);
            }
        }
    }
    for (int which = 0; which < 2; ++which)
        errors[which] = CountedTotal(Least(e[which][0]), Least(e[which][1]), pixels);
}

// The nearest of four entries as a knock-out: 0 against 1 and 2 against 3,
// the earlier entry winning a tie, then the winners, the pair 0-1 winning a
// tie. That is the first of the equally near entries, as the scalar loop
// finds it.
__attribute__((target("sse2"))) std::uint32_t Sse2NearestIndices(const BlockPixels& pixels, const Palette& palette)
{
    std::uint32_t low = 0, high = 0;
    for (int group = 0; group < 4; ++group) {
        const __m128 r = _mm_load_ps(pixels.r + 4 * group);
        const __m128 g = _mm_load_ps(pixels.g + 4 * group);
        const __m128 b = _mm_load_ps(pixels.b + 4 * group);
        __m128 e[4];
        for (int k = 0; k < 4; ++k) {
            const __m128 dr = _mm_sub_ps(_mm_set1_ps(palette.Red(k)), r);
            const __m128 dg = _mm_sub_ps(_mm_set1_ps(palette.Green(k)), g);
            const __m128 db = _mm_sub_ps(_mm_set1_ps(palette.Blue(k)), b);
            e[k] = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dr, dr), _mm_mul_ps(dg, dg)), _mm_mul_ps(db, db));
        }
        const __m128 one = _mm_cmplt_ps(e[1], e[0]), three = _mm_cmplt_ps(e[3], e[2]);
        const __m128 upper = _mm_cmplt_ps(_mm_min_ps(e[2], e[3]), _mm_min_ps(e[0], e[1]));
        // The low index bit comes from the winning pair's own contest. If entry 3 beats 2 and then
        // beats the best of 0 and 1, upper and odd are both set, giving index 3.
        const __m128 odd = _mm_or_ps(_mm_and_ps(upper, three), _mm_andnot_ps(upper, one));
        low |= std::uint32_t(_mm_movemask_ps(odd)) << (4 * group);
        high |= std::uint32_t(_mm_movemask_ps(upper)) << (4 * group);
    }
    // Bit i of low and of high belongs to pixel i; spreading them puts the two at bits 2i and 2i +
    // 1, the scalar kernel's layout.
    return SpreadBits(low) | (SpreadBits(high) << 1);
}

__attribute__((target("avx2,fma"))) std::uint32_t Avx2NearestIndices(const BlockPixels& pixels, const Palette& palette)
{
    std::uint32_t low = 0, high = 0;
    for (int half = 0; half < 2; ++half) {
        __m256i e[4];
        for (int k = 0; k < 4; ++k)
            e[k] = SquaredDistances(_mm256_set1_epi32(palette.redGreen[k]), _mm256_set1_epi32(palette.blue[k]), pixels,
                                    8 * half);
        // The integer comparison is greater-than, so the operands are swapped: e[0] > e[1] says
        // entry 1 is strictly nearer, and a tie leaves the earlier entry.
        const __m256i one = _mm256_cmpgt_epi32(e[0], e[1]), three = _mm256_cmpgt_epi32(e[2], e[3]);
        const __m256i upper = _mm256_cmpgt_epi32(_mm256_min_epi32(e[0], e[1]), _mm256_min_epi32(e[2], e[3]));
        const __m256i odd = _mm256_blendv_epi8(one, three, upper);
        low |= std::uint32_t(_mm256_movemask_ps(_mm256_castsi256_ps(odd))) << (8 * half);
        high |= std::uint32_t(_mm256_movemask_ps(_mm256_castsi256_ps(upper))) << (8 * half);
    }
    return SpreadBits(low) | (SpreadBits(high) << 1);
}

#endif

// Gives a single-palette kernel the pair kernel's signature. With the kernel as a template
// argument, each instance is a plain function whose address fits the table.
template <PaletteErrorKernel error>
void PaletteErrorPair(const BlockPixels& pixels, const Palette& first, const Palette& second, int /*channel*/,
                      int errors[2])
{
    errors[0] = error(pixels, first);
    errors[1] = error(pixels, second);
}

}  // namespace

void PackPixels(BlockPixels& pixels)
{
    for (int i = 0; i < 16; ++i) {
        // Red goes in the low 16 bits and green in the high: red 200 and green 10 pack to 200 + 10
        // * 65536 = 655560. The conversion drops fractions, so the channels must be whole numbers
        // to match the float kernels. Blue's upper field stays zero and adds nothing to the
        // squares.
        pixels.redGreen[i] = std::int32_t(pixels.r[i]) | (std::int32_t(pixels.g[i]) << 16);
        pixels.blue[i] = std::int32_t(pixels.b[i]);
        pixels.counted[i] = pixels.weight[i] != 0.0f ? -1 : 0;
    }
}

PaletteKernels PaletteKernelsFor(SimdLevel level)
{
#if VTEX_X86_KERNELS
    // The processor is asked once, on the first call. A level it can't run gets the scalar set at
    // the end, and so does an AVX2 request where only SSE2 runs.
    static const bool sse2 = SimdLevelRuns(SimdLevel::Sse2), avx2 = SimdLevelRuns(SimdLevel::Avx2);
    if (level == SimdLevel::Avx2 && avx2)
        return {Avx2PaletteError, Avx2NearestIndices, Avx2PaletteErrorPair};
    if (level == SimdLevel::Sse2 && sse2)
        return {Sse2PaletteError, Sse2NearestIndices, PaletteErrorPair<Sse2PaletteError>};
#else
    (void)level;
#endif
    return {ScalarPaletteError, ScalarNearestIndices, PaletteErrorPair<ScalarPaletteError>};
}

}  // namespace vtex
