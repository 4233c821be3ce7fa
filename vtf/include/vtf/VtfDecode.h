#pragma once

// Decodes the stored images of every format this reader knows to RGBA: 8-bit
// for the screen, or floats.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vtf {

// Bytes stored for the rows above `row` of a w-wide image in a decodable
// format; `row` is a multiple of RowsPerBlock, or the image's height.
std::uint64_t StoredRowOffset(std::int32_t format, std::uint32_t width, std::uint32_t row);

// Decodes the band of rows [firstRow, endRow) of a stored w x h image to
// 8-bit RGBA: colour as stored (sRGB), alpha linear, each channel with the
// meaning its format gives it (see the README's list). `stored` holds the
// band's data, from StoredRowOffset(firstRow) of the image on; `out` gets the
// band's pixels, `stride` bytes a row. In a block-compressed format firstRow
// must be a multiple of RowsPerBlock, and endRow too unless it is the
// height, so that separate bands can be decoded at the same time; the whole
// image is the band from 0 to its height. Float (HDR) colour is linear
// light: it is clamped to 0..1 and encoded to sRGB for the screen.
// Throws std::invalid_argument for a format that is not decodable, data
// shorter than the band or rows outside the image.
void DecodeRows(std::int32_t format, std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> stored,
                std::uint32_t firstRow, std::uint32_t endRow, std::uint8_t* out, std::size_t stride);

// The same band as floats, 4 a pixel, `stride` floats a row: floats and half
// floats exactly, RGBA16161616's integers divided by 65535, any other format
// its 8-bit decode divided by 255.
void DecodeRowsFloat(std::int32_t format, std::uint32_t width, std::uint32_t height,
                     std::span<const std::uint8_t> stored, std::uint32_t firstRow, std::uint32_t endRow, float* out,
                     std::size_t stride);

// The whole image, 4 bytes a pixel, rows top to bottom.
std::vector<std::uint8_t> DecodeRgba8(std::int32_t format, std::uint32_t width, std::uint32_t height,
                                      std::span<const std::uint8_t> data);

// The whole image as floats, 4 a pixel, as DecodeRowsFloat gives them.
std::vector<float> DecodeRgbaFloat(std::int32_t format, std::uint32_t width, std::uint32_t height,
                                   std::span<const std::uint8_t> data);

// IEEE half floats, as the RGBA16161616F format stores them. HalfToFloat is
// exact; FloatToHalf gives the nearest half (ties to even), infinity beyond
// the largest half, and NaN as the quiet NaN 0x7e00 with the float's sign.
float HalfToFloat(std::uint16_t half);
std::uint16_t FloatToHalf(float value);

}  // namespace vtf
