/*
 * Turns stored image rows into RGBA pixels, as bytes or as floats. The whole-image functions
 * allocate a packed result and run the row functions over rows 0 to height. Those check the band
 * first and then choose a decoder by format: block decoders take a row of 4 x 4 blocks at a time,
 * the others one row of pixels. A format without a float decoder reaches float output through the
 * 8-bit path. `stored` begins at the band's first row, not at the start of the image.
 */
#include "vtf/VtfDecode.h"

#include "decode/AtiDecode.h"
#include "decode/DxtDecode.h"
#include "decode/FloatDecode.h"
#include "decode/PixelDecode.h"
#include "vtf/VtfFormat.h"

#include <algorithm>
#include <stdexcept>

namespace vtf {
namespace {

using BlockRowDecoder = void (*)(const std::uint8_t*, std::uint32_t, std::uint32_t, std::uint8_t*, std::size_t);

// A null result means the format is not stored in blocks, which sends DecodeRows on to the
// per-pixel decoders.
BlockRowDecoder BlockDecoderFor(Format format)
{
    switch (format) {
    case Format::Dxt1:
    case Format::Dxt1OneBitAlpha: return DecodeDxt1Row;  // DXT1's three-colour blocks already end in transparent black
    case Format::Dxt3: return DecodeDxt3Row;
    case Format::Dxt5: return DecodeDxt5Row;
    case Format::Ati1n: return DecodeAti1nRow;
    case Format::Ati2n: return DecodeAti2nRow;
    default: return nullptr;
    }
}

// Bytes of one row of pixels, or of blocks; 0 for a format that is not decoded.
std::uint64_t BlockRowBytes(std::int32_t format, std::uint32_t width)
{
    return ImageBytes(format, width, RowsPerBlock(format)).value_or(0);
}

// Checks a band's arguments as DecodeRows describes them.
void CheckBand(std::int32_t format, std::uint32_t width, std::uint32_t height, std::size_t storedBytes,
               std::uint32_t firstRow, std::uint32_t endRow)
{
    // This comes first because a format that is not decoded has rows of 0 bytes, and the length
    // test below would then pass for it.
    if (!IsDecodable(format))
        throw std::invalid_argument("format " + DescribeFormat(format) + " cannot be decoded");
    const std::uint32_t block = RowsPerBlock(format);
    // A band may end inside a block only at the bottom of the image. With 4-row blocks and height
    // 10, rows 4 to 10 pass but rows 4 to 6 do not.
    if (firstRow > endRow || endRow > height || firstRow % block != 0 || (endRow % block != 0 && endRow != height))
        throw std::invalid_argument("the rows to decode do not lie on the image's blocks");
    const std::uint64_t bandBytes = StoredRowOffset(format, width, endRow) - StoredRowOffset(format, width, firstRow);
    if (storedBytes < bandBytes)
        throw std::invalid_argument("the image data is shorter than the rows to decode");
}

}  // namespace

std::uint64_t StoredRowOffset(std::int32_t format, std::uint32_t width, std::uint32_t row)
{
    const std::uint32_t block = RowsPerBlock(format);
    // Rounds up to whole block rows, so that the image's height gives the end of its last, partly
    // used blocks: with 4-row blocks, row 10 gives (10 + 3) / 4 = 3 block rows.
    return (std::uint64_t(row) + block - 1) / block * BlockRowBytes(format, width);
}

void DecodeRows(std::int32_t format, std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> stored,
                std::uint32_t firstRow, std::uint32_t endRow, std::uint8_t* out, std::size_t stride)
{
    CheckBand(format, width, height, stored.size(), firstRow, endRow);
    if (stride < std::size_t(width) * 4)
        throw std::invalid_argument("the rows to decode into are too short");

    const Format known = Format(format);
    const std::uint8_t* in = stored.data();
    const std::uint32_t rows = endRow - firstRow;
    const std::size_t rowBytes = std::size_t(BlockRowBytes(format, width));
    if (const BlockRowDecoder decode = BlockDecoderFor(known)) {
        // The last turn may cover fewer than four rows: a band of 10 is decoded as 4, 4 and 2.
        for (std::uint32_t top = 0; top < rows; top += kBlockSide, in += rowBytes)
            decode(in, width, std::min(kBlockSide, rows - top), out + std::size_t(top) * stride, stride);
        return;
    }
    // Formats without a plain 8-bit decoder use the `screen` member of their wide decoders.
    PixelRowDecoder decode = PixelDecoderFor(known);
    if (!decode)
        decode = WideDecodersFor(known).screen;
    for (std::uint32_t y = 0; y < rows; ++y)
        decode(in + y * rowBytes, width, out + y * stride);
}

void DecodeRowsFloat(std::int32_t format, std::uint32_t width, std::uint32_t height,
                     std::span<const std::uint8_t> stored, std::uint32_t firstRow, std::uint32_t endRow, float* out,
                     std::size_t stride)
{
    CheckBand(format, width, height, stored.size(), firstRow, endRow);
    // Here the stride counts floats, four to a pixel, where DecodeRows counts bytes.
    if (stride < std::size_t(width) * 4)
        throw std::invalid_argument("the rows to decode into are too short");
    const std::uint32_t rows = endRow - firstRow;
    if (const FloatRowDecoder decode = WideDecodersFor(Format(format)).floats) {
        const std::size_t rowBytes = std::size_t(BlockRowBytes(format, width));
        for (std::uint32_t y = 0; y < rows; ++y)
            decode(stored.data() + y * rowBytes, width, out + y * stride);
        return;
    }
    // The temporary rows are packed without gaps, so this one number is both their length and
    // their stride.
    const std::size_t rowValues = std::size_t(width) * 4;
    std::vector<std::uint8_t> bytes(rowValues * rows);
    DecodeRows(format, width, height, stored, firstRow, endRow, bytes.data(), rowValues);
    for (std::uint32_t y = 0; y < rows; ++y) {
        const std::uint8_t* row = bytes.data() + y * rowValues;
        // The bytes are only scaled, 255 becoming 1.0; no gamma curve is undone.
        std::transform(row, row + rowValues, out + y * stride, [](std::uint8_t b) { return float(b) / 255.0f; });
    }
}

std::vector<std::uint8_t> DecodeRgba8(std::int32_t format, std::uint32_t width, std::uint32_t height,
                                      std::span<const std::uint8_t> data)
{
    // Widened before multiplying: 32768 x 32768 x 4 is 2^32, which would wrap to 0 in 32 bits.
    std::vector<std::uint8_t> pixels(std::size_t(width) * height * 4);
    DecodeRows(format, width, height, data, 0, height, pixels.data(), std::size_t(width) * 4);
    return pixels;
}

std::vector<float> DecodeRgbaFloat(std::int32_t format, std::uint32_t width, std::uint32_t height,
                                   std::span<const std::uint8_t> data)
{
    std::vector<float> pixels(std::size_t(width) * height * 4);
    DecodeRowsFloat(format, width, height, data, 0, height, pixels.data(), std::size_t(width) * 4);
    return pixels;
}

}  // namespace vtf
