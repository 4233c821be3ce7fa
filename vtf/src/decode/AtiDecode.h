#pragma once

#include <cstddef>
#include <cstdint>

namespace vtf {

// Decodes one row of ATI1N (8-byte) or ATI2N (16-byte) blocks into RGBA8888
// pixels, with the row conventions of DecodeDxt1Row. Each channel is a
// DXT5-style alpha block. ATI1N's one channel shows as grey; ATI2N's X and Y
// show as red and green, and blue is the z of the unit normal that they are
// the x and y of (each byte taken as -1 to 1), so that a normal map looks as
// it does stored in three channels. Alpha is opaque.
void DecodeAti1nRow(const std::uint8_t* blocks, std::uint32_t width, std::uint32_t rows, std::uint8_t* out,
                    std::size_t stride);
void DecodeAti2nRow(const std::uint8_t* blocks, std::uint32_t width, std::uint32_t rows, std::uint8_t* out,
                    std::size_t stride);

}  // namespace vtf
