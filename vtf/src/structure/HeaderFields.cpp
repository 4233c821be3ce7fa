#include "structure/HeaderFields.h"

#include "vtf/ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace vtf {
namespace {

// The version and header size lie in the first 16 bytes.
constexpr std::size_t kVersionBytes = 16;
constexpr std::uint32_t kLastMinorVersion = 6;

bool AllZero(const std::uint8_t* p, std::size_t size)
{
    return std::all_of(p, p + size, [](std::uint8_t b) { return b == 0; });
}

// The fixed fields of the version: 7.0 and 7.1 end before the depth.
std::size_t FixedHeaderSize(const Header& header)
{
    return header.HasDepth() ? kHeaderSize : kOldHeaderSize;
}

std::string EndsInside(std::uint64_t fileSize, std::uint64_t needed)
{
    return "the file ends inside its header: " + std::to_string(fileSize) + " of " + std::to_string(needed) + " bytes";
}

void ReadFields(const std::uint8_t* p, Header& header)
{
    header.width = std::uint16_t(le::ReadU16(p + 16));
    header.height = std::uint16_t(le::ReadU16(p + 18));
    header.flags = le::ReadU32(p + 20);
    header.frames = std::uint16_t(le::ReadU16(p + 24));
    header.firstFrame = std::uint16_t(le::ReadU16(p + 26));
    for (int c = 0; c < 3; ++c)
        header.reflectivity[c] = le::ReadF32(p + 32 + 4 * c);
    header.bumpScale = le::ReadF32(p + 48);
    header.format = std::int32_t(le::ReadU32(p + 52));
    header.mipCount = p[56];
    header.thumbnailFormat = std::int32_t(le::ReadU32(p + 57));
    header.thumbnailWidth = p[61];
    header.thumbnailHeight = p[62];
    bool padding = AllZero(p + 28, 4) && AllZero(p + 44, 4);
    if (!header.HasDepth()) {
        header.depth = 1;
        padding = padding && p[63] == 0;
    } else if (!header.HasResources()) {
        header.depth = std::uint16_t(le::ReadU16(p + 63));
        padding = padding && AllZero(p + 65, 15);
    } else {
        header.depth = std::uint16_t(le::ReadU16(p + 63));
        header.resourceCount = le::ReadU32(p + kResourceCountOffset);
        padding = padding && AllZero(p + 65, 3) && AllZero(p + 72, 8);
    }
    header.paddingIsZero = padding;
}

}  // namespace

std::string VersionText(const Header& header)
{
    return std::to_string(header.majorVersion) + "." + std::to_string(header.minorVersion);
}

std::string ReadHeaderFields(std::span<const std::uint8_t> head, std::uint64_t fileSize, Header& header)
{
    const std::uint8_t* p = head.data();
    if (fileSize == 0)
        return "the file is empty";
    if (std::memcmp(p, kSignature, std::min(sizeof kSignature, head.size())) != 0)
        return "not a VTF file: it does not begin with \"VTF\"";
    if (head.size() < kVersionBytes)
        return "the file ends inside its header: " + std::to_string(fileSize) + " bytes";
    header.majorVersion = le::ReadU32(p + 4);
    header.minorVersion = le::ReadU32(p + 8);
    header.headerSize = le::ReadU32(p + 12);
    if (header.majorVersion != kMajorVersion || header.minorVersion > kLastMinorVersion)
        return "version " + VersionText(header) + " is not supported; this reader reads versions 7.0 to 7.6";

    // The header size, not the version, says where the header ends.
    const std::size_t fixed = FixedHeaderSize(header);
    if (fileSize < fixed)
        return EndsInside(fileSize, fixed);
    if (header.headerSize < fixed)
        return "the header size is " + std::to_string(header.headerSize) + " bytes, less than the " +
               std::to_string(fixed) + " of version " + VersionText(header);
    if (header.headerSize > fileSize)
        return EndsInside(fileSize, header.headerSize);
    ReadFields(p, header);
    if (header.HasResources()) {
        const std::uint64_t table = kResourceTableOffset + std::uint64_t(header.resourceCount) * kResourceEntrySize;
        if (table > header.headerSize)
            return "the header size is " + std::to_string(header.headerSize) + " bytes, too small for its " +
                   std::to_string(header.resourceCount) + " resource entries (" + std::to_string(table) + " bytes)";
    }
    return {};
}

}  // namespace vtf
