#include "decode/HalfFloat.h"

#include "vtf/VtfDecode.h"

#include <bit>

namespace vtf {

float HalfToFloat(std::uint16_t half)
{
    const std::uint32_t sign = std::uint32_t(half & 0x8000) << 16;
    const std::uint32_t exponent = (half >> 10) & 0x1f;
    std::uint32_t mantissa = half & 0x3ff;
    std::uint32_t bits;
    if (exponent == 0x1f) {
        bits = sign | 0x7f800000 | mantissa << 13;  // infinity or NaN
    } else if (exponent != 0) {
        bits = sign | (exponent + 112) << 23 | mantissa << 13;
    } else if (mantissa == 0) {
        bits = sign;
    } else {
        // Subnormal: shift the mantissa up until its leading bit is the implicit one.
        std::uint32_t e = 113;
        while (!(mantissa & 0x400)) {
            mantissa <<= 1;
            --e;
        }
        bits = sign | e << 23 | (mantissa & 0x3ff) << 13;
    }
    return std::bit_cast<float>(bits);
}

std::uint16_t FloatToHalf(float value)
{
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    const std::uint32_t sign = (bits >> 16) & 0x8000;
    const std::uint32_t exponent = (bits >> 23) & 0xff;
    const std::uint32_t mantissa = bits & 0x7fffff;
    if (exponent == 0xff)
        return std::uint16_t(sign | 0x7c00 | (mantissa ? 0x200 : 0));  // NaN or infinity
    const int halfExponent = int(exponent) - 127 + 15;
    if (halfExponent >= 0x1f)
        return std::uint16_t(sign | 0x7c00);
    if (halfExponent <= 0) {
        if (halfExponent < -10)
            return std::uint16_t(sign);  // below half the smallest subnormal
        // Subnormal: the implicit bit joins the mantissa, shifted into place.
        const std::uint32_t full = mantissa | 0x800000;
        const int shift = 14 - halfExponent;
        std::uint32_t half = full >> shift;
        const std::uint32_t rest = full & ((1u << shift) - 1), halfway = 1u << (shift - 1);
        if (rest > halfway || (rest == halfway && (half & 1)))
            ++half;
        return std::uint16_t(sign | half);
    }
    std::uint32_t half = std::uint32_t(halfExponent) << 10 | mantissa >> 13;
    const std::uint32_t rest = mantissa & 0x1fff;
    if (rest > 0x1000 || (rest == 0x1000 && (half & 1)))
        ++half;  // a carry into the exponent rounds up correctly, to infinity at the top
    return std::uint16_t(sign | half);
}

}  // namespace vtf
