/*
 * Measures how well a palette of four entries fits a block of 16 pixels, and finds each pixel's
 * nearest entry. The work exists as plain loops and as SSE2 and AVX2 kernels, and
 * PaletteKernelsFor hands out a matching set for one SimdLevel after SimdLevelRuns has confirmed
 * that the processor can execute it. A vector kernel run without that check could stop the program
 * with an illegal instruction. The kernels agree on whole-number channel values and weights of 0
 * or 1, and the vector loads need aligned arrays.
 */
#include "PaletteError.h"

#include <algorithm>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// The target attributes and CPU builtins used below are GCC and Clang features; without them the
// scalar kernels serve every level.
#define VTEX_X86_KERNELS 1
#include <immintrin.h>
#endif

namespace vtex {
namespace {

// Adds up, over the block, the squared distance from each pixel to its nearest entry times the
// pixel's weight; a weight of 0 leaves the pixel out.
int ScalarPaletteError(const BlockPixels& pixels, const Palette& palette)
{
    float total = 0;
    for (int i = 0; i < 16; ++i) {
        // Far above any distance between colours of 0 to 255 per channel (at most 3 * 255 * 255 =
        // 195075), so the first entry replaces it.
        float best = 1e30f;
        for (int k = 0; k < 4; ++k) {
            const float dr = palette.r[k] - pixels.r[i];
            const float dg = palette.g[k] - pixels.g[i];
            const float db = palette.b[k] - pixels.b[i];
            best = std::min(best, dr * dr + dg * dg + db * db);
        }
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
            const float dr = palette.r[k] - pixels.r[i];
            const float dg = palette.g[k] - pixels.g[i];
            const float db = palette.b[k] - pixels.b[i];
            const float e = dr * dr + dg * dg + db * db;
            // Strictly less, so that of equally near entries the first is kept; the vector
            // versions must break ties in the same way.
            if (e < best) {
                best = e;
                entry = k;
            }
        }
        // Two bits per pixel with pixel 0 lowest: entry 2 for pixel 3 sets 2 << 6 = 128.
        indices |= std::uint32_t(entry) << (2 * i);
    }
    return indices;
}

// Spreads the low 16 bits of x to the even bits of the result.
std::uint32_t SpreadBits(std::uint32_t x)
{
    // Each step splits the groups of bits in half and moves the halves apart. Binary 1011 passes
    // the first two steps unchanged, becomes 100011 in the third and 1000101 in the fourth.
    x = (x | (x << 8)) & 0x00ff00ffu;
    x = (x | (x << 4)) & 0x0f0f0f0fu;
    x = (x | (x << 2)) & 0x33333333u;
    return (x | (x << 1)) & 0x55555555u;
}

#if VTEX_X86_KERNELS

// Handles the 16 pixels as four groups of four. The entry loop is the outer one so that each
// palette value is broadcast once for all groups.
__attribute__((target("sse2"))) int Sse2PaletteError(const BlockPixels& pixels, const Palette& palette)
{
    __m128 best[4];
    for (int group = 0; group < 4; ++group)
        best[group] = _mm_set1_ps(1e30f);
    for (int k = 0; k < 4; ++k) {
        const __m128 pr = _mm_set1_ps(palette.r[k]);
        const __m128 pg = _mm_set1_ps(palette.g[k]);
        const __m128 pb = _mm_set1_ps(palette.b[k]);
        for (int group = 0; group < 4; ++group) {
            // _mm_load_ps needs an address that is a multiple of 16, so the pixel arrays must be
            // aligned; the loads in the AVX2 kernels need a multiple of 32.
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
    // Folds the four lanes into one: the upper pair onto the lower, then lane 1 onto lane 0. The
    // additions run in another order than in the scalar loop, which changes nothing while the
    // totals are whole numbers below 2^24.
    total = _mm_add_ps(total, _mm_movehl_ps(total, total));
    total = _mm_add_ss(total, _mm_shuffle_ps(total, total, 1));
    return int(_mm_cvtss_f32(total));
}

// Eight pixels' squared distances to an entry. The differences and their
// squares are integers below 2^24, so the fused multiply-adds round nothing:
// the same sums as separate products and additions.
__attribute__((target("avx2,fma"))) inline __m256 SquaredDistances(__m256 pr, __m256 pg, __m256 pb,
                                                                   const BlockPixels& pixels, int first)
{
    const __m256 dr = _mm256_sub_ps(pr, _mm256_load_ps(pixels.r + first));
    const __m256 dg = _mm256_sub_ps(pg, _mm256_load_ps(pixels.g + first));
    const __m256 db = _mm256_sub_ps(pb, _mm256_load_ps(pixels.b + first));
    return _mm256_fmadd_ps(db, db, _mm256_fmadd_ps(dg, dg, _mm256_mul_ps(dr, dr)));
}

// The least of four entries' distances, as a tree: min is exact, so the
// same as the scalar loop's running minimum, with a shorter chain.
__attribute__((target("avx2,fma"))) inline __m256 Least(const __m256 e[4])
{
    return _mm256_min_ps(_mm256_min_ps(e[0], e[1]), _mm256_min_ps(e[2], e[3]));
}

// The total of the counted pixels' least distances. Each is an integer below
// 2^24 and so is their total, so adding them as integers gives the scalar
// kernel's number; the integer sums are shorter chains than float ones.
__attribute__((target("avx2,fma"))) inline int CountedTotal(__m256 least0, __m256 least1, const BlockPixels& pixels)
{
    const __m256 zero = _mm256_setzero_ps();
    // The weight serves only as a mask here: any value but 0 counts the pixel once. This matches
    // the scalar kernel's product as long as weights are 0 or 1.
    const __m256 counted0 = _mm256_cmp_ps(_mm256_load_ps(pixels.weight), zero, _CMP_NEQ_UQ);
    const __m256 counted1 = _mm256_cmp_ps(_mm256_load_ps(pixels.weight + 8), zero, _CMP_NEQ_UQ);
    const __m256i sum = _mm256_add_epi32(_mm256_cvttps_epi32(_mm256_and_ps(least0, counted0)),
                                         _mm256_cvttps_epi32(_mm256_and_ps(least1, counted1)));
    // Eight lanes shrink to four, then the halves are swapped and added, then the neighbours,
    // which leaves the full total in the lowest lane.
    __m128i total = _mm_add_epi32(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
    total = _mm_add_epi32(total, _mm_shuffle_epi32(total, _MM_SHUFFLE(1, 0, 3, 2)));
    total = _mm_add_epi32(total, _mm_shuffle_epi32(total, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(total);
}

__attribute__((target("avx2,fma"))) int Avx2PaletteError(const BlockPixels& pixels, const Palette& palette)
{
    __m256 least[2];
    for (int half = 0; half < 2; ++half) {
        __m256 e[4];
        for (int k = 0; k < 4; ++k)
            e[k] = SquaredDistances(_mm256_set1_ps(palette.r[k]), _mm256_set1_ps(palette.g[k]),
                                    _mm256_set1_ps(palette.b[k]), pixels, 8 * half);
        least[half] = Least(e);
    }
    return CountedTotal(least[0], least[1], pixels);
}

template <typename Planes>
const float* ChannelOf(const Planes& planes, int channel)
{
    return channel == 0 ? planes.r : channel == 1 ? planes.g : planes.b;
}

// The two other channels' squared distances are the same for both palettes
// and worked out once; every term is an integer below 2^24, so the sums come
// out as the single kernel's whatever their order.
__attribute__((target("avx2,fma"))) void Avx2PaletteErrorPair(const BlockPixels& pixels, const Palette& first,
                                                              const Palette& second, int channel, int errors[2])
{
    // The two remaining channels in rising order: channel 0 leaves 1 and 2, channel 1 leaves 0 and
    // 2, channel 2 leaves 0 and 1.
    const int other1 = channel == 0 ? 1 : 0, other2 = channel == 2 ? 1 : 2;
    const float* pixel[3] = {ChannelOf(pixels, channel), ChannelOf(pixels, other1), ChannelOf(pixels, other2)};
    const float* entry[3] = {ChannelOf(first, channel), ChannelOf(first, other1), ChannelOf(first, other2)};
    // Only this one channel is read from second, so both palettes must agree in the other two;
    // otherwise its error would be worked out from first's values.
    const float* secondEntry = ChannelOf(second, channel);
    __m256 e[2][2][4];  // [palette][half][entry]
    for (int k = 0; k < 4; ++k) {
        const __m256 p1 = _mm256_set1_ps(entry[1][k]), p2 = _mm256_set1_ps(entry[2][k]);
        const __m256 pc[2] = {_mm256_set1_ps(entry[0][k]), _mm256_set1_ps(secondEntry[k])};
        for (int half = 0; half < 2; ++half) {
            const int at = 8 * half;
            const __m256 d1 = _mm256_sub_ps(p1, _mm256_load_ps(pixel[1] + at));
            const __m256 d2 = _mm256_sub_ps(p2, _mm256_load_ps(pixel[2] + at));
            const __m256 rest = _mm256_fmadd_ps(d2, d2, _mm256_mul_ps(d1, d1));
            const __m256 c = _mm256_load_ps(pixel[0] + at);
            for (int which = 0; which < 2; ++which) {
                const __m256 d = _mm256_sub_ps(pc[which], c);
                e[which][half][k] = _mm256_fmadd_ps(d, d, rest);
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
__attribute__((target("sse2"))) std::uint32_t Sse2NearestIndices(const BlockPixels& pixels,
                                                                  const Palette& palette)
{
    std::uint32_t low = 0, high = 0;
    for (int group = 0; group < 4; ++group) {
        const __m128 r = _mm_load_ps(pixels.r + 4 * group);
        const __m128 g = _mm_load_ps(pixels.g + 4 * group);
        const __m128 b = _mm_load_ps(pixels.b + 4 * group);
        __m128 e[4];
        for (int k = 0; k < 4; ++k) {
            const __m128 dr = _mm_sub_ps(_mm_set1_ps(palette.r[k]), r);
            const __m128 dg = _mm_sub_ps(_mm_set1_ps(palette.g[k]), g);
            const __m128 db = _mm_sub_ps(_mm_set1_ps(palette.b[k]), b);
            e[k] = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dr, dr), _mm_mul_ps(dg, dg)), _mm_mul_ps(db, db));
        }
        // upper is set where entry 2 or 3 wins, and odd where the winner is the second of its
        // pair, so the index is 2 * upper + odd. Distances 9, 4, 4, 7 set one but leave three and
        // upper clear (4 is not less than 4), which gives index 1.
        const __m128 one = _mm_cmplt_ps(e[1], e[0]), three = _mm_cmplt_ps(e[3], e[2]);
        const __m128 upper = _mm_cmplt_ps(_mm_min_ps(e[2], e[3]), _mm_min_ps(e[0], e[1]));
        const __m128 odd = _mm_or_ps(_mm_and_ps(upper, three), _mm_andnot_ps(upper, one));
        // movemask collects one bit per pixel, so after four groups low and high hold the lower
        // and upper index bits of all 16 pixels; SpreadBits then makes room to interleave them.
        low |= std::uint32_t(_mm_movemask_ps(odd)) << (4 * group);
        high |= std::uint32_t(_mm_movemask_ps(upper)) << (4 * group);
    }
    return SpreadBits(low) | (SpreadBits(high) << 1);
}

__attribute__((target("avx2,fma"))) std::uint32_t Avx2NearestIndices(const BlockPixels& pixels,
                                                                  const Palette& palette)
{
    std::uint32_t low = 0, high = 0;
    for (int half = 0; half < 2; ++half) {
        __m256 e[4];
        for (int k = 0; k < 4; ++k)
            e[k] = SquaredDistances(_mm256_set1_ps(palette.r[k]), _mm256_set1_ps(palette.g[k]),
                                    _mm256_set1_ps(palette.b[k]), pixels, 8 * half);
        const __m256 one = _mm256_cmp_ps(e[1], e[0], _CMP_LT_OQ), three = _mm256_cmp_ps(e[3], e[2], _CMP_LT_OQ);
        const __m256 upper =
            _mm256_cmp_ps(_mm256_min_ps(e[2], e[3]), _mm256_min_ps(e[0], e[1]), _CMP_LT_OQ);
        // blendv takes three where upper is set and one elsewhere, the same choice as the
        // and/andnot pair in the SSE2 kernel.
        const __m256 odd = _mm256_blendv_ps(one, three, upper);
        low |= std::uint32_t(_mm256_movemask_ps(odd)) << (8 * half);
        high |= std::uint32_t(_mm256_movemask_ps(upper)) << (8 * half);
    }
    return SpreadBits(low) | (SpreadBits(high) << 1);
}

#endif

// Serves as the pair kernel for the scalar and SSE2 sets: two full runs that ignore the channel,
// so here the palettes may differ in all three.
template <PaletteErrorKernel error>
void PaletteErrorPair(const BlockPixels& pixels, const Palette& first, const Palette& second, int /*channel*/,
                      int errors[2])
{
    errors[0] = error(pixels, first);
    errors[1] = error(pixels, second);
}

}  // namespace

bool SimdLevelRuns(SimdLevel level)
{
    switch (level) {
    case SimdLevel::Scalar: return true;
#if VTEX_X86_KERNELS
    case SimdLevel::Sse2:
        // Fills in the CPU data that __builtin_cpu_supports reads, in case this runs before the
        // start-up code has done so.
        __builtin_cpu_init();
        return __builtin_cpu_supports("sse2");
    case SimdLevel::Avx2:
        __builtin_cpu_init();
        // FMA is a separate processor feature, and the AVX2 kernels are compiled to use both.
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
    default: return false;
#endif
    }
    return false;
}

SimdLevel DetectedSimdLevel()
{
    // The processor is asked once, on the first call; the language makes this initialisation
    // thread-safe.
    static const SimdLevel level = SimdLevelRuns(SimdLevel::Avx2)   ? SimdLevel::Avx2
                                   : SimdLevelRuns(SimdLevel::Sse2) ? SimdLevel::Sse2
                                                                    : SimdLevel::Scalar;
    return level;
}

const char* SimdLevelName(SimdLevel level)
{
    switch (level) {
    case SimdLevel::Scalar: return "scalar";
    case SimdLevel::Sse2: return "SSE2";
    case SimdLevel::Avx2: return "AVX2";
    }
    return "?";
}

PaletteKernels PaletteKernelsFor(SimdLevel level)
{
#if VTEX_X86_KERNELS
    static const bool sse2 = SimdLevelRuns(SimdLevel::Sse2), avx2 = SimdLevelRuns(SimdLevel::Avx2);
    // A level the processor lacks falls through to the scalar set: asking for Avx2 on a machine
    // with only SSE2 gives the scalar kernels, not the SSE2 ones.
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
