#include "vtf/VtfFormat.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace vtf {
namespace {

// The formats this reader names; the others read as unknown.
constexpr std::array<Format, 18> kNamed{
    Format::Rgba8888, Format::Abgr8888, Format::Rgb888,   Format::Bgr888,        Format::Rgb565,       Format::I8,
    Format::Ia88,     Format::A8,       Format::Bgra8888, Format::Dxt1,          Format::Dxt3,         Format::Dxt5,
    Format::Bgrx8888, Format::Uv88,     Format::Uvwq8888, Format::Rgba16161616F, Format::Rgba16161616, Format::Uvlx8888,
};

const FormatFacts* Decodable(std::int32_t format)
{
    return IsDecodable(format) ? FindFormat(format) : nullptr;
}

std::string Hex(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", unsigned(value));
    return text;
}

}  // namespace

const char* FormatName(std::int32_t format)
{
    const FormatFacts* facts = FindFormat(format);
    if (!facts || std::find(kNamed.begin(), kNamed.end(), facts->format) == kNamed.end())
        return nullptr;
    return facts->name;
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
    const FormatFacts* facts = Decodable(format);
    if (!facts)
        return std::nullopt;
    const std::uint64_t w = width, h = height;
    if (!facts->blocks)
        return w * h * facts->bytes;
    const std::uint64_t across = std::max<std::uint64_t>(1, (w + kBlockSide - 1) / kBlockSide);
    const std::uint64_t down = std::max<std::uint64_t>(1, (h + kBlockSide - 1) / kBlockSide);
    return across * down * facts->bytes;
}

std::uint32_t RowsPerBlock(std::int32_t format)
{
    const FormatFacts* facts = Decodable(format);
    return facts && facts->blocks ? kBlockSide : 1;
}

std::span<const FlagName> NamedFlags()
{
    return kFlagNames;
}

std::string DescribeFlags(std::uint32_t flags)
{
    if (flags == 0)
        return "none";
    std::string text;
    for (std::uint32_t bit = 1; bit != 0; bit <<= 1) {
        if (!(flags & bit))
            continue;
        const char* name = FlagNameOf(bit);
        if (!text.empty())
            text += ", ";
        text += name ? std::string(name) : Hex(bit);
    }
    return text;
}

}  // namespace vtf
