#include "vtex/ColorSpace.h"

#include <algorithm>
#include <array>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vtex {
namespace {

double DecodeSrgb(double s)
{
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
}

struct Tables {
    std::array<float, 256> toLinear{};
    // The code at the lower end of each linear step of 1/65535. A step is far
    // narrower than any code, so at most one code boundary falls inside it and
    // one comparison with that boundary makes the result exact.
    std::array<std::uint8_t, 65536> toSrgb{};
    // Smallest linear value of the next code, behind one entry below any
    // value (so that code 0 can look at the code below it without a test).
    std::array<float, 257> bounds{};
    float* upperBound = bounds.data() + 1;  // into bounds: the tables are never copied

    Tables()
    {
        for (int i = 0; i < 256; ++i)
            toLinear[i] = float(DecodeSrgb(i / 255.0));
        // Code k covers the linear values between the decoded midpoints
        // (k - 0.5) / 255 and (k + 0.5) / 255, which is rounding in sRGB space.
        bounds[0] = -1.0f;
        for (int k = 0; k < 256; ++k)
            upperBound[k] = k < 255 ? float(DecodeSrgb((k + 0.5) / 255.0)) : 2.0f;
        int code = 0;
        for (int i = 0; i < 65536; ++i) {
            const float linear = float(i / 65535.0);
            while (linear >= upperBound[code])
                ++code;
            toSrgb[i] = std::uint8_t(code);
        }
    }
};

const Tables& GetTables()
{
    static const Tables tables;
    return tables;
}

}  // namespace

float SrgbToLinear(std::uint8_t value)
{
    return GetTables().toLinear[value];
}

const float* SrgbToLinearTable()
{
    return GetTables().toLinear.data();
}

namespace {

std::uint8_t Encode(const Tables& tables, float linear)
{
    if (!(linear > 0.0f))  // also catches NaN
        return 0;
    if (linear >= 1.0f)
        return 255;
    int code = tables.toSrgb[unsigned(linear * 65535.0f)];
    if (linear >= tables.upperBound[code])
        ++code;
    else if (code > 0 && linear < tables.upperBound[code - 1])  // float rounding of the index
        --code;
    return std::uint8_t(code);
}

// The same code as Encode without a branch on the value, whose outcome noise
// would make the processor guess wrong often: for a value already clamped to
// 0..1 (NaN to 0) and its index value * 65535, the table's code moved by the
// two comparisons.
std::uint8_t EncodeClamped(const std::uint8_t* toSrgb, const float* upperBound, float value, unsigned index)
{
    const int code = toSrgb[index];
    return std::uint8_t(code + int(value >= upperBound[code]) - int(value < upperBound[code - 1]));
}

#if !defined(__SSE2__)
std::uint8_t EncodeBranchFree(const Tables& tables, float linear)
{
    const float clamped = std::min(std::max(linear, 0.0f), 1.0f);  // std::max(NaN, 0) is NaN: caught below
    const float value = linear > 0.0f ? clamped : 0.0f;
    return EncodeClamped(tables.toSrgb.data(), tables.upperBound, value, unsigned(value * 65535.0f));
}
#endif

}  // namespace

std::uint8_t LinearToSrgb(float linear)
{
    return Encode(GetTables(), linear);
}

void EncodeLinearRow(const float* rgba, std::size_t pixels, std::uint8_t* out)
{
    const Tables& tables = GetTables();
#if defined(__SSE2__)
    // A pixel's three colours clamped and turned into table indices at once,
    // then EncodeClamped on each. maxps gives its second operand when either
    // is NaN, so NaN becomes 0 as in EncodeBranchFree.
    const std::uint8_t* toSrgb = tables.toSrgb.data();
    const float* upperBound = tables.upperBound;
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), steps = _mm_set1_ps(65535.0f);
    for (std::size_t i = 0; i < pixels; ++i, rgba += 4, out += 4) {
        const __m128 value = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(rgba), zero), one);
        alignas(16) float clamped[4];
        alignas(16) std::int32_t index[4];
        _mm_store_ps(clamped, value);
        _mm_store_si128(reinterpret_cast<__m128i*>(index), _mm_cvttps_epi32(_mm_mul_ps(value, steps)));
        for (int c = 0; c < 3; ++c)
            out[c] = EncodeClamped(toSrgb, upperBound, clamped[c], unsigned(index[c]));
        out[3] = std::uint8_t(std::clamp(rgba[3], 0.0f, 1.0f) * 255.0f + 0.5f);
    }
#else
    for (std::size_t i = 0; i < pixels; ++i, rgba += 4, out += 4) {
        out[0] = EncodeBranchFree(tables, rgba[0]);
        out[1] = EncodeBranchFree(tables, rgba[1]);
        out[2] = EncodeBranchFree(tables, rgba[2]);
        out[3] = std::uint8_t(std::clamp(rgba[3], 0.0f, 1.0f) * 255.0f + 0.5f);
    }
#endif
}

}  // namespace vtex
