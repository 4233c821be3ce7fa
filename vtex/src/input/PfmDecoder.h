#pragma once

#include "vtex/Image.h"

#include <cstddef>
#include <cstdint>

namespace vtex {

// Whether the bytes begin as a portable float map: "PF" (colour) or "Pf" (grey)
// and a line end.
bool LooksLikePfm(const std::uint8_t* data, std::size_t size);

// The width and height in a portable float map's header, read from its first
// bytes; false when they cannot be read.
bool ReadPfmSize(const std::uint8_t* data, std::size_t size, int& width, int& height);

// Decodes a portable float map: a text header ("PF" or "Pf", width and height,
// a scale whose sign gives the byte order and whose magnitude scales the
// values; any white space between them and after the scale, CR LF included),
// then 32-bit floats to the end of the file, rows from the bottom up. A file
// with more bytes than its pixels and that white space is refused. Alpha becomes 1. A
// value that is not a number becomes 0 and infinities the largest half float,
// so that one bad texel cannot spread through the filtered levels. Throws
// std::runtime_error with a message fit for the user.
FloatImage DecodePfm(const std::uint8_t* data, std::size_t size);

}  // namespace vtex
