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
    std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    const std::uint32_t sign = bits & 0x80000000u;
    bits ^= sign;
    constexpr std::uint32_t kInfinity = 255u << 23;
    constexpr std::uint32_t kFirstTooLarge = (127u + 16u) << 23;  // 65536: rounds to infinity
    constexpr std::uint32_t kSmallestNormal = 113u << 23;         // 2^-14
    std::uint16_t half;
    if (bits >= kFirstTooLarge) {
        half = bits > kInfinity ? 0x7e00 : 0x7c00;
    } else if (bits < kSmallestNormal) {
        // Adding 0.5 places the half's subnormal bits at the bottom of the
        // float's mantissa, and the addition rounds them to even.
        const float magic = std::bit_cast<float>(((127u - 15u) + (23u - 10u) + 1u) << 23);
        const float sum = std::bit_cast<float>(bits) + magic;
        half = std::uint16_t(std::bit_cast<std::uint32_t>(sum) - std::bit_cast<std::uint32_t>(magic));
    } else {
        const std::uint32_t odd = (bits >> 13) & 1u;
        bits += ((15u - 127u) << 23) + 0xfffu + odd;  // rebias, round to nearest even
        half = std::uint16_t(bits >> 13);
    }
    return std::uint16_t(half | (sign >> 16));
}

}  // namespace vtf
