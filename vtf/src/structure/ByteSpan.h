#pragma once

// Sizes and offsets added and multiplied without wrapping: a sum or product
// too large for 64 bits stays at the largest value, which no file reaches.

#include <cstdint>
#include <limits>

namespace vtf {

constexpr std::uint64_t kBeyondAnyFile = std::numeric_limits<std::uint64_t>::max();

constexpr std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b)
{
    return a > kBeyondAnyFile - b ? kBeyondAnyFile : a + b;
}

constexpr std::uint64_t SaturatingMultiply(std::uint64_t a, std::uint64_t b)
{
    return a != 0 && b > kBeyondAnyFile / a ? kBeyondAnyFile : a * b;
}

// A part of the file: bytes [begin, end).
struct ByteSpan {
    std::uint64_t begin = 0, end = 0;

    bool Overlaps(const ByteSpan& other) const { return begin < other.end && other.begin < end; }
};

}  // namespace vtf
