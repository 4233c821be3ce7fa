#include "vtf/VtfFormat.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace vtf {
namespace {

struct FormatEntry {
    std::int32_t number;
    const char* name;
};

constexpr std::array<FormatEntry, 18> kFormats{{
    {0, "RGBA8888"},
    {1, "ABGR8888"},
    {2, "RGB888"},
    {3, "BGR888"},
    {4, "RGB565"},
    {5, "I8"},
    {6, "IA88"},
    {8, "A8"},
    {12, "BGRA8888"},
    {13, "DXT1"},
    {14, "DXT3"},
    {15, "DXT5"},
    {16, "BGRX8888"},
    {22, "UV88"},
    {23, "UVWQ8888"},
    {24, "RGBA16161616F"},
    {25, "RGBA16161616"},
    {26, "UVLX8888"},
}};

constexpr std::array<FlagName, 20> kFlags{{
    {flags::kPointSample, "POINTSAMPLE"},
    {flags::kTrilinear, "TRILINEAR"},
    {flags::kClampS, "CLAMPS"},
    {flags::kClampT, "CLAMPT"},
    {flags::kAnisotropic, "ANISOTROPIC"},
    {flags::kHintDxt5, "HINT_DXT5"},
    {flags::kNormal, "NORMAL"},
    {flags::kNoMip, "NOMIP"},
    {flags::kNoLod, "NOLOD"},
    {flags::kAllMips, "ALL_MIPS"},
    {flags::kProcedural, "PROCEDURAL"},
    {flags::kOneBitAlpha, "ONEBITALPHA"},
    {flags::kEightBitAlpha, "EIGHTBITALPHA"},
    {flags::kEnvMap, "ENVMAP"},
    {flags::kNoDebugOverride, "NODEBUGOVERRIDE"},
    {flags::kSingleCopy, "SINGLECOPY"},
    {flags::kClampU, "CLAMPU"},
    {flags::kVertexTexture, "VERTEXTEXTURE"},
    {flags::kSsBump, "SSBUMP"},
    {flags::kBorder, "BORDER"},
}};

std::string Hex(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", unsigned(value));
    return text;
}

}  // namespace

const char* FormatName(std::int32_t format)
{
    const auto it = std::find_if(kFormats.begin(), kFormats.end(),
                                 [format](const FormatEntry& entry) { return entry.number == format; });
    return it == kFormats.end() ? nullptr : it->name;
}

std::string DescribeFormat(std::int32_t format)
{
    if (format == kNoThumbnail)
        return "none";
    if (const char* name = FormatName(format))
        return std::string(name) + " (" + std::to_string(format) + ")";
    return "unknown format " + std::to_string(format);
}

bool IsDecodable(std::int32_t format)
{
    switch (Format(format)) {
    case Format::Rgba8888:
    case Format::Bgr888:
    case Format::Bgra8888:
    case Format::Dxt1:
    case Format::Dxt5:
    case Format::Rgba16161616F: return true;
    default: return false;
    }
}

std::optional<std::uint64_t> ImageBytes(std::int32_t format, std::uint32_t width, std::uint32_t height)
{
    const std::uint64_t w = width, h = height;
    const std::uint64_t blocks = std::max<std::uint64_t>(1, (w + 3) / 4) * std::max<std::uint64_t>(1, (h + 3) / 4);
    switch (Format(format)) {
    case Format::Rgba8888:
    case Format::Bgra8888: return w * h * 4;
    case Format::Bgr888: return w * h * 3;
    case Format::Dxt1: return blocks * 8;
    case Format::Dxt5: return blocks * 16;
    case Format::Rgba16161616F: return w * h * 8;
    default: return std::nullopt;
    }
}

std::uint32_t RowsPerBlock(std::int32_t format)
{
    return format == std::int32_t(Format::Dxt1) || format == std::int32_t(Format::Dxt5) ? 4 : 1;
}

std::span<const FlagName> NamedFlags()
{
    return kFlags;
}

std::string DescribeFlags(std::uint32_t flags)
{
    if (flags == 0)
        return "none";
    std::string text;
    for (std::uint32_t bit = 1; bit != 0; bit <<= 1) {
        if (!(flags & bit))
            continue;
        const auto it = std::find_if(kFlags.begin(), kFlags.end(), [bit](const FlagName& f) { return f.bit == bit; });
        if (!text.empty())
            text += ", ";
        text += it == kFlags.end() ? Hex(bit) : std::string(it->name);
    }
    return text;
}

}  // namespace vtf
