#pragma once

// The fixed values of a version 7.2 header.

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

}  // namespace vtf
