#pragma once

// What this reader makes of a header's format number and flags.

#include "vtf/FlagTable.h"
#include "vtf/FormatTable.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vtf {

// "DXT1", or nullptr for a number that no format has.
const char* FormatName(std::int32_t format);

// "DXT1 (13)", "unknown format 99", "none" for -1.
std::string DescribeFormat(std::int32_t format);

// Whether this reader knows the format's layout and decodes it: every format
// of the table but P8 and the depth and null render formats.
bool IsDecodable(std::int32_t format);

// Why a format that has a name is not decoded ("a paletted format that the
// engine never implemented"), or nullptr for one that is decoded or has none.
const char* WhyNotDecodable(std::int32_t format);

// Whether the format's channels are floats in linear light (HDR).
bool IsFloatFormat(std::int32_t format);

// Bytes of one w x h image, for a decodable format; empty for any other.
std::optional<std::uint64_t> ImageBytes(std::int32_t format, std::uint32_t width, std::uint32_t height);

// Rows that are stored together: 4 for block-compressed formats, else 1.
std::uint32_t RowsPerBlock(std::int32_t format);

// Every flag with a name, lowest bit first.
std::span<const FlagName> NamedFlags();

// The set flags by name, lowest bit first, separated by `separator`; bits
// without a name as hexadecimal numbers; "none" for 0.
std::string DescribeFlags(std::uint32_t flags, const char* separator = ", ");

}  // namespace vtf
