#include "vtf/VtfDecode.h"

#include "DxtDecode.h"
#include "vtf/ByteOrder.h"
#include "vtf/VtfFormat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace vtf {
namespace {

std::uint8_t ToByte(float unit)
{
    return std::uint8_t(std::clamp(unit, 0.0f, 1.0f) * 255.0f + 0.5f);
}

float LinearToSrgb(float linear)
{
    return linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
}

// Every half float, as a byte of colour (sRGB) and of alpha; NaN reads as 0.
struct HalfTables {
    std::array<std::uint8_t, 65536> colour{}, alpha{};
    HalfTables()
    {
        for (std::uint32_t bits = 0; bits < 65536; ++bits) {
            float value = HalfToFloat(std::uint16_t(bits));
            if (std::isnan(value))
                value = 0;
            colour[bits] = ToByte(LinearToSrgb(std::clamp(value, 0.0f, 1.0f)));
            alpha[bits] = ToByte(value);
        }
    }
};

const HalfTables& Tables()
{
    static const HalfTables tables;
    return tables;
}

// Decodes the block rows of a band; `in` and `out` start at its first row.
template <void (*DecodeRow)(const std::uint8_t*, std::uint32_t, std::uint32_t, std::uint8_t*, std::size_t)>
void DecodeBlocks(std::size_t blockBytes, std::uint32_t width, std::uint32_t rows, const std::uint8_t* in,
                  std::uint8_t* out, std::size_t stride)
{
    const std::size_t rowBytes = std::max(1u, (width + 3) / 4) * blockBytes;
    for (std::uint32_t top = 0; top < rows; top += 4, in += rowBytes)
        DecodeRow(in, width, std::min(4u, rows - top), out + std::size_t(top) * stride, stride);
}

// Bytes of one row of pixels, or of blocks; 0 for a format that is not decoded.
std::uint64_t BlockRowBytes(std::int32_t format, std::uint32_t width)
{
    if (!IsDecodable(format))
        return 0;
    const FormatFacts& facts = *FindFormat(format);
    const std::uint64_t w = width;
    if (!facts.blocks)
        return w * facts.bytes;
    return std::max<std::uint64_t>(1, (w + kBlockSide - 1) / kBlockSide) * facts.bytes;
}

}  // namespace

float HalfToFloat(std::uint16_t half)
{
    const std::uint32_t sign = std::uint32_t(half & 0x8000) << 16;
    const std::uint32_t exponent = (half >> 10) & 0x1f;
    std::uint32_t mantissa = half & 0x3ff;
    std::uint32_t bits;
    if (exponent == 0x1f) {
        bits = sign | 0x7f800000 | mantissa << 13;  // infinity or NaN
    } else if (exponent != 0) {
        bits = sign | (exponent + 112) << 23 | mantissa << 13;
    } else if (mantissa == 0) {
        bits = sign;
    } else {
        // Subnormal: shift the mantissa up until its leading bit is the implicit one.
        std::uint32_t e = 113;
        while (!(mantissa & 0x400)) {
            mantissa <<= 1;
            --e;
        }
        bits = sign | e << 23 | (mantissa & 0x3ff) << 13;
    }
    return std::bit_cast<float>(bits);
}

std::uint64_t StoredRowOffset(std::int32_t format, std::uint32_t width, std::uint32_t row)
{
    const std::uint32_t block = RowsPerBlock(format);
    return (std::uint64_t(row) + block - 1) / block * BlockRowBytes(format, width);
}

void DecodeRows(std::int32_t format, std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> stored,
                std::uint32_t firstRow, std::uint32_t endRow, std::uint8_t* out, std::size_t stride)
{
    if (!IsDecodable(format))
        throw std::invalid_argument("format " + DescribeFormat(format) + " cannot be decoded");
    const std::uint32_t block = RowsPerBlock(format);
    if (firstRow > endRow || endRow > height || firstRow % block != 0 || (endRow % block != 0 && endRow != height))
        throw std::invalid_argument("the rows to decode do not lie on the image's blocks");
    const std::uint64_t bandBytes = StoredRowOffset(format, width, endRow) - StoredRowOffset(format, width, firstRow);
    if (stored.size() < bandBytes)
        throw std::invalid_argument("the image data is shorter than the rows to decode");
    if (stride < std::size_t(width) * 4)
        throw std::invalid_argument("the rows to decode into are too short");

    const std::uint8_t* in = stored.data();
    const std::size_t rowPixels = width;
    const std::uint32_t rows = endRow - firstRow;
    switch (Format(format)) {
    case Format::Dxt1: DecodeBlocks<DecodeDxt1Row>(Facts(Format::Dxt1).bytes, width, rows, in, out, stride); return;
    case Format::Dxt5: DecodeBlocks<DecodeDxt5Row>(Facts(Format::Dxt5).bytes, width, rows, in, out, stride); return;
    case Format::Rgba8888:
        for (std::uint32_t y = 0; y < rows; ++y)
            std::memcpy(out + y * stride, in + y * rowPixels * 4, rowPixels * 4);
        return;
    case Format::Bgra8888:
    case Format::Bgr888: {
        const std::size_t step = Format(format) == Format::Bgr888 ? 3 : 4;
        for (std::uint32_t y = 0; y < rows; ++y) {
            const std::uint8_t* p = in + y * rowPixels * step;
            std::uint8_t* o = out + y * stride;
            for (std::size_t x = 0; x < rowPixels; ++x, p += step, o += 4) {
                o[0] = p[2];
                o[1] = p[1];
                o[2] = p[0];
                o[3] = step == 4 ? p[3] : 255;
            }
        }
        return;
    }
    case Format::Rgba16161616F: {
        const HalfTables& tables = Tables();
        for (std::uint32_t y = 0; y < rows; ++y) {
            const std::uint8_t* p = in + y * rowPixels * 8;
            std::uint8_t* o = out + y * stride;
            for (std::size_t x = 0; x < rowPixels; ++x, p += 8, o += 4) {
                o[0] = tables.colour[le::ReadU16(p)];
                o[1] = tables.colour[le::ReadU16(p + 2)];
                o[2] = tables.colour[le::ReadU16(p + 4)];
                o[3] = tables.alpha[le::ReadU16(p + 6)];
            }
        }
        return;
    }
    default: break;
    }
    throw std::invalid_argument("format " + DescribeFormat(format) + " cannot be decoded");
}

std::vector<std::uint8_t> DecodeRgba8(std::int32_t format, std::uint32_t width, std::uint32_t height,
                                      std::span<const std::uint8_t> data)
{
    std::vector<std::uint8_t> pixels(std::size_t(width) * height * 4);
    DecodeRows(format, width, height, data, 0, height, pixels.data(), std::size_t(width) * 4);
    return pixels;
}

std::vector<float> DecodeRgbaFloat(std::int32_t format, std::uint32_t width, std::uint32_t height,
                                   std::span<const std::uint8_t> data)
{
    const std::size_t values = std::size_t(width) * height * 4;
    std::vector<float> out(values);
    if (Format(format) == Format::Rgba16161616F) {
        if (data.size() < values * 2)
            throw std::invalid_argument("the image data is shorter than the image");
        for (std::size_t i = 0; i < values; ++i)
            out[i] = HalfToFloat(le::ReadU16(data.data() + i * 2));
        return out;
    }
    const std::vector<std::uint8_t> bytes = DecodeRgba8(format, width, height, data);
    std::transform(bytes.begin(), bytes.end(), out.begin(), [](std::uint8_t b) { return float(b) / 255.0f; });
    return out;
}

}  // namespace vtf
