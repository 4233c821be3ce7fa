#pragma once

// The resources of a version 7.3 and later file: each entry of the header's
// resource table names what it holds by a 3-byte tag.

#include <array>
#include <cstdint>

namespace vtf {

using ResourceTag = std::array<std::uint8_t, 3>;

// The flag of an entry whose 32-bit value is the resource itself, with no
// data elsewhere in the file; without it the value is an offset in the file.
constexpr std::uint8_t kResourceHasNoData = 0x02;

enum class ResourceKind {
    Thumbnail,       // offset of the low-resolution image
    Images,          // offset of the mip levels of the high-resolution image
    ParticleSheet,   // offset of a 32-bit length, then that many bytes
    Crc,             // the value: a CRC32 of the source
    LodClamp,        // the value: byte 0 U, byte 1 V
    ExtendedFlags,   // the value: further flags
    KeyValues,       // offset of a 32-bit length, then that much text
    Hotspots,        // offset of a 32-bit length, then the rectangles
    AuxCompression,  // the levels are compressed (version 7.6)
    Unknown,
};

struct ResourceFacts {
    ResourceTag tag;
    ResourceKind kind;
    const char* name;
    // The data lies behind a 32-bit length at the offset the value gives.
    bool lengthPrefixed;
};

inline constexpr std::array<ResourceFacts, 9> kResources{{
    {{0x01, 0, 0}, ResourceKind::Thumbnail, "low-resolution image", false},
    {{0x30, 0, 0}, ResourceKind::Images, "high-resolution image", false},
    {{0x10, 0, 0}, ResourceKind::ParticleSheet, "particle sheet", true},
    {{'C', 'R', 'C'}, ResourceKind::Crc, "CRC", false},
    {{'L', 'O', 'D'}, ResourceKind::LodClamp, "LOD", false},
    {{'T', 'S', 'O'}, ResourceKind::ExtendedFlags, "TSO", false},
    {{'K', 'V', 'D'}, ResourceKind::KeyValues, "KVD", true},
    {{'+', 0, 0}, ResourceKind::Hotspots, "hotspot", true},
    {{'A', 'X', 'C'}, ResourceKind::AuxCompression, "AXC", false},
}};

// The facts of a tag, or nullptr for a tag without them.
constexpr const ResourceFacts* FindResource(const ResourceTag& tag)
{
    for (const ResourceFacts& facts : kResources) {
        if (facts.tag == tag)
            return &facts;
    }
    return nullptr;
}

constexpr const ResourceFacts* FindResource(ResourceKind kind)
{
    for (const ResourceFacts& facts : kResources) {
        if (facts.kind == kind)
            return &facts;
    }
    return nullptr;
}

}  // namespace vtf
