/*
 * Answers questions about a format number from its entry in the format table, and puts flags into
 * words. A number without an entry is ordinary input: the lookup gives null and each function
 * turns that into its own neutral answer. Sizes and block heights go through Decodable, so a
 * format that IsDecodable refuses has no size and counts as one row per block.
 */
#include "vtf/VtfFormat.h"

#include <cstdio>

namespace vtf {
namespace {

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
    return facts ? facts->name : nullptr;
}

std::string DescribeFormat(std::int32_t format)
{
    // Tested before the lookup so that -1 reads as an absent image and not as an unknown format.
    if (format == kNoThumbnail)
        return "none";
    if (const char* name = FormatName(format))
        return std::string(name) + " (" + std::to_string(format) + ")";
    return "unknown format " + std::to_string(format);
}

bool IsDecodable(std::int32_t format)
{
    const FormatFacts* facts = FindFormat(format);
    return facts && facts->Stored() && facts->format != Format::P8;
}

const char* WhyNotDecodable(std::int32_t format)
{
    const FormatFacts* facts = FindFormat(format);
    if (!facts || IsDecodable(format))
        return nullptr;
    // Only two reasons are left at this point: P8, or a format whose Stored() is false.
    if (facts->format == Format::P8)
        return "a paletted format that the engine never implemented";
    return "a depth or null render format, never stored in a file";
}

bool IsFloatFormat(std::int32_t format)
{
    const FormatFacts* facts = FindFormat(format);
    return facts && facts->floats;
}

std::optional<std::uint64_t> ImageBytes(std::int32_t format, std::uint32_t width, std::uint32_t height)
{
    const FormatFacts* facts = Decodable(format);
    if (!facts)
        return std::nullopt;
    return BytesOf(*facts, width, height);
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

std::string DescribeFlags(std::uint32_t flags, const char* separator)
{
    if (flags == 0)
        return "none";
    std::string text;
    // Shifting the top bit out leaves 0, which ends the loop after bit 31.
    for (std::uint32_t bit = 1; bit != 0; bit <<= 1) {
        if (!(flags & bit))
            continue;
        const char* name = FlagNameOf(bit);
        if (!text.empty())
            text += separator;
        text += name ? std::string(name) : Hex(bit);
    }
    return text;
}

}  // namespace vtf
