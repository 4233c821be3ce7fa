#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vtf {

// Image format numbers of the header. Only the first group is decoded; the
// others are named so that a file in one of them can say what it holds.
enum class Format : std::int32_t {
    Rgba8888 = 0,
    Bgr888 = 3,
    Bgra8888 = 12,
    Dxt1 = 13,
    Dxt5 = 15,
    Rgba16161616F = 24,

    Abgr8888 = 1,
    Rgb888 = 2,
    Rgb565 = 4,
    I8 = 5,
    Ia88 = 6,
    A8 = 8,
    Dxt3 = 14,
    Bgrx8888 = 16,
    Uv88 = 22,
    Uvwq8888 = 23,
    Rgba16161616 = 25,
    Uvlx8888 = 26,
};

constexpr std::int32_t kNoThumbnail = -1;

// "DXT1", or nullptr for a number that names no format.
const char* FormatName(std::int32_t format);

// "DXT1 (13)", "unknown format 7", "none" for -1.
std::string DescribeFormat(std::int32_t format);

// Whether this reader knows the format's layout and decodes it.
bool IsDecodable(std::int32_t format);

// Bytes of one w x h image, for a decodable format; empty for any other.
std::optional<std::uint64_t> ImageBytes(std::int32_t format, std::uint32_t width, std::uint32_t height);

// Rows that are stored together: 4 for block-compressed formats, else 1.
std::uint32_t RowsPerBlock(std::int32_t format);

namespace flags {
constexpr std::uint32_t kPointSample = 0x00000001;
constexpr std::uint32_t kTrilinear = 0x00000002;
constexpr std::uint32_t kClampS = 0x00000004;
constexpr std::uint32_t kClampT = 0x00000008;
constexpr std::uint32_t kAnisotropic = 0x00000010;
constexpr std::uint32_t kHintDxt5 = 0x00000020;
constexpr std::uint32_t kNormal = 0x00000080;
constexpr std::uint32_t kNoMip = 0x00000100;
constexpr std::uint32_t kNoLod = 0x00000200;
constexpr std::uint32_t kAllMips = 0x00000400;
constexpr std::uint32_t kProcedural = 0x00000800;
constexpr std::uint32_t kOneBitAlpha = 0x00001000;
constexpr std::uint32_t kEightBitAlpha = 0x00002000;
constexpr std::uint32_t kEnvMap = 0x00004000;
constexpr std::uint32_t kNoDebugOverride = 0x00020000;
constexpr std::uint32_t kSingleCopy = 0x00040000;
constexpr std::uint32_t kClampU = 0x02000000;
constexpr std::uint32_t kVertexTexture = 0x04000000;
constexpr std::uint32_t kSsBump = 0x08000000;
constexpr std::uint32_t kBorder = 0x20000000;
}  // namespace flags

struct FlagName {
    std::uint32_t bit;
    const char* name;
};

// Every flag with a name, lowest bit first.
std::span<const FlagName> NamedFlags();

// The set flags by name, lowest bit first, separated by ", "; bits without a
// name as hexadecimal numbers; "none" for 0.
std::string DescribeFlags(std::uint32_t flags);

}  // namespace vtf
