#pragma once

// The fixed values of a texture file's header: those of version 7.2, which
// the compiler writes, and where the other versions differ.

#include <cstddef>
#include <cstdint>

namespace vtf {

// The first four bytes: "VTF" and a zero byte.
inline constexpr char kSignature[4] = {'V', 'T', 'F', '\0'};

constexpr std::uint32_t kMajorVersion = 7;
constexpr std::uint32_t kMinorVersion = 2;

// The header's bytes, and so the offset of the thumbnail.
constexpr std::size_t kHeaderSize = 80;

// The first-frame value that marks an ENVMAP texture with six faces, not seven.
constexpr std::uint16_t kSixFaceMark = 0xFFFF;

// Versions 7.0 and 7.1 end their header after the thumbnail's height and one
// padding byte: no depth field.
constexpr std::size_t kOldHeaderSize = 64;
// The first minor version with a depth field (at 63), and the first with a
// resource table.
constexpr std::uint32_t kDepthMinorVersion = 2;
constexpr std::uint32_t kResourceMinorVersion = 3;

// From 7.3 on: the number of resource entries, and the entries themselves
// from the end of the 7.2 fields on, each a 3-byte tag, a flag byte and a
// 32-bit value. The header size counts them.
constexpr std::size_t kResourceCountOffset = 68;
constexpr std::size_t kResourceTableOffset = 80;
constexpr std::size_t kResourceEntrySize = 8;

// Versions 7.1 to 7.4 take an ENVMAP texture to hold a seventh face, a sphere map.
constexpr std::uint32_t kFirstSphereMapMinorVersion = 1;
constexpr std::uint32_t kLastSphereMapMinorVersion = 4;

}  // namespace vtf
