#pragma once

// Numbers read from and written to bytes in a set order, whatever the
// machine's own: little-endian (texture files, TGA, BMP, DDS) and big-endian
// (PSD, and PFM files that say so). Written as shifts, which compilers turn
// into one plain load or store.

#include <bit>
#include <cstdint>

namespace vtf {

namespace le {

// 16-bit numbers come widened, as arithmetic takes them: narrowed first, they
// would cost the decoders a needless zero extension.
constexpr std::uint32_t ReadU16(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8;
}

constexpr std::uint32_t ReadU32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

constexpr float ReadF32(const std::uint8_t* p)
{
    return std::bit_cast<float>(ReadU32(p));
}

constexpr void WriteU16(std::uint8_t* p, std::uint16_t value)
{
    p[0] = std::uint8_t(value);
    p[1] = std::uint8_t(value >> 8);
}

constexpr void WriteU32(std::uint8_t* p, std::uint32_t value)
{
    p[0] = std::uint8_t(value);
    p[1] = std::uint8_t(value >> 8);
    p[2] = std::uint8_t(value >> 16);
    p[3] = std::uint8_t(value >> 24);
}

constexpr void WriteF32(std::uint8_t* p, float value)
{
    WriteU32(p, std::bit_cast<std::uint32_t>(value));
}

}  // namespace le

namespace be {

constexpr std::uint32_t ReadU16(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) << 8 | std::uint32_t(p[1]);
}

constexpr std::uint32_t ReadU32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

constexpr float ReadF32(const std::uint8_t* p)
{
    return std::bit_cast<float>(ReadU32(p));
}

}  // namespace be

}  // namespace vtf
