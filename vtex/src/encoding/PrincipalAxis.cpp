#include "encoding/PrincipalAxis.h"

#include "encoding/ColourEncoderSettings.h"
#include "encoding/ForceInline.h"
#include "encoding/Rgb565Palette.h"

#include <algorithm>
#include <cmath>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define VTEX_X86_VECTORS 1
#include <immintrin.h>
#endif

// The principal axis is the covariance matrix's eigenvector of the largest
// eigenvalue: the direction of the line through the mean that passes
// closest to the pixels, in the sum of their squared distances from it.
// Power iteration finds it by multiplying a start vector by the matrix again
// and again, each time scaled: the other directions shrink by the ratio of
// their eigenvalue to the largest, so a few steps settle on the elongated
// clusters where the axis matters.

namespace vtex::colour {
namespace {

// The pixels' mean and covariance (rr rg rb gg gb bb, not divided by the count).
VTEX_FORCE_INLINE void Moments(const BlockPixels& pixels, float mean[3], float cov[6])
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
VTEX_FORCE_INLINE void Extremes(const BlockPixels& pixels, const float mean[3], const float v[3], float& low,
                                float& high)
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
__attribute__((target("sse2"), always_inline)) inline void MomentsSse2(const BlockPixels& pixels, float mean[3],
                                                                       float cov[6])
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

__attribute__((target("sse2"), always_inline)) inline void ExtremesSse2(const BlockPixels& pixels, const float mean[3],
                                                                        const float v[3], float& low, float& high)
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
// component. (Inlined, so that the built-in number of steps folds.)
VTEX_FORCE_INLINE void PowerIteration(const float cov[6], float v[3], int iterations)
{
    for (int iteration = 0; iteration < iterations; ++iteration) {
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
__attribute__((target("sse2"), always_inline)) inline void PowerIterationSse2(const float cov[6], float v[3],
                                                                              int iterations)
{
    const __m128 column0 = _mm_setr_ps(cov[0], cov[1], cov[2], 0.0f);
    const __m128 column1 = _mm_setr_ps(cov[1], cov[3], cov[4], 0.0f);
    const __m128 column2 = _mm_setr_ps(cov[2], cov[4], cov[5], 0.0f);
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    __m128 axis = _mm_setr_ps(v[0], v[1], v[2], 0.0f);
    for (int iteration = 0; iteration < iterations; ++iteration) {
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

}  // namespace

template <class Tuning>
void AxisEndpoints(const BlockPixels& pixels, int q[2][3], float axis[3], SimdLevel simd, const Tuning& tuning)
{
    const int iterations = tuning.settings.powerIterations;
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
        PowerIterationSse2(cov, v, iterations);
    else
        PowerIteration(cov, v, iterations);
#else
    PowerIteration(cov, v, iterations);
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

template void AxisEndpoints(const BlockPixels&, int[2][3], float[3], SimdLevel, const DefaultTuning&);
template void AxisEndpoints(const BlockPixels&, int[2][3], float[3], SimdLevel, const GivenTuning&);

}  // namespace vtex::colour
