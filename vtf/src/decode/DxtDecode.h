#pragma once

#include <cstddef>
#include <cstdint>

namespace vtf {

// Decodes one row of DXT1 (8-byte), DXT3 or DXT5 (16-byte) blocks straight into
// RGBA8888 pixels: `blocks` holds the row's (width + 3) / 4 blocks, `out` is
// the row's first pixel row, `stride` bytes apart; only the first `rows`
// (1 to 4) pixel rows and the first `width` pixels of each are written, so
// that the edge of an image whose sides are not multiples of 4 stays inside
// it. The pixels are the ones libsquish's Decompress gives, bit for bit:
// DXT1's three-colour mode (first colour not above the second) has its
// fourth colour black with alpha 0; DXT3 and DXT5 colour always takes four
// colours. DXT3's alpha is 16 explicit 4-bit values, the first texel's in
// the low nibble, widened to 8 bits by repeating them.
void DecodeDxt1Row(const std::uint8_t* blocks, std::uint32_t width, std::uint32_t rows, std::uint8_t* out,
                   std::size_t stride);
void DecodeDxt3Row(const std::uint8_t* blocks, std::uint32_t width, std::uint32_t rows, std::uint8_t* out,
                   std::size_t stride);
void DecodeDxt5Row(const std::uint8_t* blocks, std::uint32_t width, std::uint32_t rows, std::uint8_t* out,
                   std::size_t stride);

}  // namespace vtf
