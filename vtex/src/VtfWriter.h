#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vtex {

enum class VtfFormat : std::int32_t {
    Bgr888 = 3,
    Bgra8888 = 12,
    Dxt1 = 13,
    Dxt5 = 15,
};

namespace vtf_flags {
constexpr std::uint32_t kClampS = 0x00000004;
constexpr std::uint32_t kClampT = 0x00000008;
constexpr std::uint32_t kNoMip = 0x00000100;
constexpr std::uint32_t kNoLod = 0x00000200;
constexpr std::uint32_t kOneBitAlpha = 0x00001000;
constexpr std::uint32_t kEightBitAlpha = 0x00002000;
}  // namespace vtf_flags

constexpr std::size_t kVtfHeaderSize = 80;

struct VtfHeader {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint32_t flags = 0;
    std::array<float, 3> reflectivity{};
    VtfFormat format = VtfFormat::Dxt1;
    std::uint8_t mipCount = 1;
    std::uint8_t thumbnailWidth = 0;
    std::uint8_t thumbnailHeight = 0;
};

const char* FormatName(VtfFormat format);

// Bytes of one w x h image in the format.
std::size_t ImageSize(VtfFormat format, int width, int height);

// The 80-byte version 7.2 header, little-endian, with a DXT1 thumbnail.
std::array<std::uint8_t, kVtfHeaderSize> EncodeVtfHeader(const VtfHeader& header);

// The file's pieces in order: header, thumbnail, then the mip levels from the
// smallest to the largest. levels holds them largest first.
std::vector<std::span<const std::uint8_t>> VtfFilePieces(
    const std::array<std::uint8_t, kVtfHeaderSize>& header, std::span<const std::uint8_t> thumbnail,
    const std::vector<std::vector<std::uint8_t>>& levels);

}  // namespace vtex
