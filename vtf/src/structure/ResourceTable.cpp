/*
 * Turns the raw resource table into checked Resource entries. The table is read in one go, then
 * each entry is decoded, matched to a known kind by its tag and tested against the entries already
 * accepted. Data stored behind a length is fetched at once, while offsets of the thumbnail and
 * images are left for PlanLayout to judge. The first failure ends the read with its reason, and
 * the entries accepted before it stay in the vector.
 */
#include "structure/ResourceTable.h"

#include "vtf/ByteOrder.h"

#include <algorithm>
#include <array>

namespace vtf {
namespace {

// The one entry each known resource may have.
std::string CheckUnique(const std::vector<Resource>& resources, const Resource& entry)
{
    // Unknown tags all share one kind, so they may repeat. The entry must not be in the list yet,
    // or it would find itself.
    if (entry.kind == ResourceKind::Unknown || !FindEntry(resources, entry.kind))
        return {};
    return std::string("the resource table lists the ") + entry.Name() + " resource twice";
}

// The bytes behind the 32-bit length at the entry's offset.
std::string ReadLengthPrefixed(Resource& entry, std::uint64_t fileSize, const ReadAt& read)
{
    const std::string name = std::string("the ") + entry.Name() + " resource";
    const std::uint64_t offset = entry.value;
    std::array<std::uint8_t, 4> length{};
    // The sum is made in 64 bits, so an offset near 4 GiB cannot wrap to a small number.
    if (offset + length.size() > fileSize)
        return name + " lies past the end of the file: offset " + std::to_string(offset) + ", the file has " +
               std::to_string(fileSize) + " bytes";
    if (!read(offset, length))
        return "the file cannot be read";
    entry.dataOffset = offset + length.size();
    entry.dataSize = le::ReadU32(length.data());
    // The check above keeps this subtraction from going below zero. In a file of 100 bytes with
    // offset 90, the data starts at 94 and may be at most 6 bytes long.
    if (entry.dataSize > fileSize - entry.dataOffset)
        return name + " runs past the end of the file: " + std::to_string(entry.dataSize) + " bytes from offset " +
               std::to_string(entry.dataOffset) + ", the file has " + std::to_string(fileSize) + " bytes";
    entry.data.resize(std::size_t(entry.dataSize));
    // A length of 0 is accepted: data stays empty, but dataOffset is set, which tells it from an
    // entry without data.
    if (!entry.data.empty() && !read(entry.dataOffset, entry.data))
        return "the file cannot be read";
    return {};
}

}  // namespace

std::string ReadResources(const Header& header, std::uint64_t fileSize, const ReadAt& read,
                          std::vector<Resource>& resources)
{
    resources.clear();
    if (!header.HasResources() || header.resourceCount == 0)
        return {};
    // The header's size, already checked against the file, holds the table.
    std::vector<std::uint8_t> table(std::size_t(header.resourceCount) * kResourceEntrySize);
    if (!read(kResourceTableOffset, table))
        return "the file cannot be read";
    resources.reserve(header.resourceCount);
    for (std::size_t i = 0; i < header.resourceCount; ++i) {
        const std::uint8_t* p = table.data() + i * kResourceEntrySize;
        Resource entry;
        entry.tag = {p[0], p[1], p[2]};
        entry.flags = p[3];
        entry.value = le::ReadU32(p + 4);
        const ResourceFacts* facts = FindResource(entry.tag);
        entry.kind = facts ? facts->kind : ResourceKind::Unknown;
        if (std::string twice = CheckUnique(resources, entry); !twice.empty())
            return twice;
        const bool image = entry.kind == ResourceKind::Thumbnail || entry.kind == ResourceKind::Images;
        // PlanLayout needs a place in the file for these two, so a value held in the entry itself
        // is refused here.
        if (image && entry.HoldsValue())
            return std::string("the ") + entry.Name() + " resource holds a value (flag 0x02), not an offset";
        if (facts && facts->lengthPrefixed && !entry.HoldsValue()) {
            if (std::string why = ReadLengthPrefixed(entry, fileSize, read); !why.empty())
                return why;
        }
        resources.push_back(std::move(entry));
    }
    return {};
}

const Resource* FindEntry(std::span<const Resource> resources, ResourceKind kind)
{
    // Gives the first match, which for a known kind is the sole one in a table ReadResources
    // accepted.
    const auto found =
        std::find_if(resources.begin(), resources.end(), [&](const Resource& r) { return r.kind == kind; });
    return found == resources.end() ? nullptr : &*found;
}

}  // namespace vtf
