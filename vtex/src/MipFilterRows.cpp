#include "MipFilterRows.h"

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

[[gnu::always_inline]] inline void AddWeightedBody(float* sum, const float* row, float weight, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        sum[i] += weight * row[i];
}

void AddWeighted(float* sum, const float* row, float weight, std::size_t count)
{
    AddWeightedBody(sum, row, weight, count);
}

#if VTEX_X86_FILTER

// Two output pixels at a time, one in each half of the register: their taps
// lie two pixels (eight floats) apart. Multiplies and adds stay apart (no
// fused multiply-add), as in the plain loop.
__attribute__((target("avx2"))) void Avx2Across(const float* linear, int begin, int end, const float* weight,
                                                int taps, int firstTap, float* out)
{
    int x = begin;
    for (; x + 1 < end; x += 2) {
        const float* p = linear + std::size_t(2 * x + firstTap) * 4;
        __m256 sum = _mm256_setzero_ps();
        for (int k = 0; k < taps; ++k, p += 4) {
            const __m256 pair = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(p)), _mm_loadu_ps(p + 8), 1);
            sum = _mm256_add_ps(sum, _mm256_mul_ps(_mm256_set1_ps(weight[k]), pair));
        }
        _mm256_storeu_ps(out + std::size_t(x) * 4, sum);
    }
    Across(linear, x, end, weight, taps, firstTap, out);
}

__attribute__((target("avx2"))) void Avx2AddWeighted(float* sum, const float* row, float weight, std::size_t count)
{
    AddWeightedBody(sum, row, weight, count);
}

#endif

}  // namespace

MipFilterKernels MipFilterKernelsFor(SimdLevel level)
{
#if VTEX_X86_FILTER
    static const bool avx2 = SimdLevelRuns(SimdLevel::Avx2);
    if (level == SimdLevel::Avx2 && avx2)
        return {Avx2Across, Avx2AddWeighted};
#else
    (void)level;
#endif
    return {Across, AddWeighted};
}

}  // namespace vtex
