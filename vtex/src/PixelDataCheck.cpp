#include "PixelDataCheck.h"

#include <algorithm>

namespace vtex {
namespace {

unsigned Read16(const std::uint8_t* p)
{
    return unsigned(p[0]) | (unsigned(p[1]) << 8);
}

std::uint32_t Read32(const std::uint8_t* p)
{
    return std::uint32_t(Read16(p)) | (std::uint32_t(Read16(p + 2)) << 16);
}

unsigned Read16BigEndian(const std::uint8_t* p)
{
    return (unsigned(p[0]) << 8) | unsigned(p[1]);
}

std::uint32_t Read32BigEndian(const std::uint8_t* p)
{
    return (std::uint32_t(Read16BigEndian(p)) << 16) | Read16BigEndian(p + 2);
}

// Bytes per stored TGA colour for a bit depth, as the decoder reads them
// (15-bit colour and 16-bit grey with alpha both take two bytes), or 0 for a
// depth it refuses.
unsigned TgaBytesPerColour(unsigned bits)
{
    switch (bits) {
    case 8: return 1;
    case 15:
    case 16: return 2;
    case 24: return 3;
    case 32: return 4;
    default: return 0;
    }
}

PixelDataLayout InspectTga(const std::uint8_t* data, std::size_t size)
{
    PixelDataLayout layout;
    if (size < 18) {
        // Not even the header: whatever the decoder made of it, it read zeros
        // past the end.
        layout.understood = true;
        return layout;
    }
    const unsigned idLength = data[0];
    const unsigned colourMapType = data[1];
    const unsigned imageType = data[2];
    const unsigned paletteStart = Read16(data + 3);
    const unsigned paletteLength = Read16(data + 5);
    const unsigned paletteBits = data[7];
    const unsigned width = Read16(data + 12);
    const unsigned height = Read16(data + 14);
    const unsigned pixelBits = data[16];
    const unsigned descriptor = data[17];

    const bool indexed = colourMapType == 1;
    const unsigned baseType = imageType & 7;
    const bool rle = imageType >= 8;
    if (colourMapType > 1 || (imageType != 1 && imageType != 2 && imageType != 3 && imageType != 9 &&
                              imageType != 10 && imageType != 11))
        return layout;
    if (indexed != (baseType == 1) || width == 0 || height == 0)
        return layout;

    unsigned pixelBytes = 0;
    std::size_t offset = 18 + std::size_t(idLength);
    if (indexed) {
        if (pixelBits != 8 && pixelBits != 16)
            return layout;
        const unsigned entryBytes = TgaBytesPerColour(paletteBits);
        if (entryBytes == 0)
            return layout;
        pixelBytes = pixelBits / 8;
        offset += paletteStart + std::size_t(paletteLength) * entryBytes;
    } else {
        pixelBytes = TgaBytesPerColour(pixelBits);
        if (pixelBytes == 0)
            return layout;
    }
    layout.understood = true;
    layout.rightToLeft = (descriptor & 0x10) != 0;

    const std::size_t pixels = std::size_t(width) * height;
    if (offset > size)
        return layout;
    if (!rle) {
        layout.complete = (size - offset) / pixelBytes >= pixels;
        return layout;
    }
    // Walk the run-length packets: a run stores one pixel, a raw packet several.
    std::size_t at = offset;
    std::size_t covered = 0;
    while (covered < pixels) {
        if (at >= size)
            return layout;
        const unsigned packet = data[at++];
        const std::size_t count = (packet & 0x7f) + 1u;
        const std::size_t stored = (packet & 0x80) ? 1 : count;
        if ((size - at) / pixelBytes < stored)
            return layout;
        at += stored * pixelBytes;
        covered += count;
    }
    layout.complete = true;
    return layout;
}

// Uncompressed rows, each padded to four bytes, after the headers; the last
// row's padding may be missing.
PixelDataLayout InspectBmp(const std::uint8_t* data, std::size_t size)
{
    PixelDataLayout layout;
    layout.understood = true;  // the signature matched; a header cut short is a truncated file
    if (size < 18)
        return layout;
    const std::uint32_t headerSize = Read32(data + 14);
    if (headerSize != 12 && headerSize < 40) {
        layout.understood = false;
        return layout;
    }
    if (size < (headerSize == 12 ? 26u : 30u))
        return layout;
    std::uint64_t width = 0, height = 0, bits = 0;
    if (headerSize == 12) {
        width = Read16(data + 18);
        height = Read16(data + 20);
        bits = Read16(data + 24);
    } else {
        width = std::uint64_t(std::max<std::int64_t>(0, std::int32_t(Read32(data + 18))));
        const std::int64_t signedHeight = std::int32_t(Read32(data + 22));
        height = std::uint64_t(signedHeight < 0 ? -signedHeight : signedHeight);
        bits = Read16(data + 28);
    }
    if (width == 0 || height == 0 || bits == 0 || bits > 32) {
        layout.understood = false;
        return layout;
    }
    const std::uint64_t stride = (width * bits + 31) / 32 * 4;
    const std::uint64_t needed = 14 + std::uint64_t(headerSize) + stride * (height - 1) + (width * bits + 7) / 8;
    layout.complete = size >= needed;
    return layout;
}

// Channels one after the other, raw or run-length coded, after three
// sections of declared length.
PixelDataLayout InspectPsd(const std::uint8_t* data, std::size_t size)
{
    PixelDataLayout layout;
    layout.understood = true;  // the signature matched; a header cut short is a truncated file
    if (size < 26)
        return layout;
    const unsigned channels = Read16BigEndian(data + 12);
    const std::uint64_t height = Read32BigEndian(data + 14);
    const std::uint64_t width = Read32BigEndian(data + 18);
    const unsigned depth = Read16BigEndian(data + 22);
    if (channels > 16 || (depth != 8 && depth != 16)) {
        layout.understood = false;
        return layout;
    }
    std::uint64_t offset = 26;
    for (int section = 0; section < 3; ++section) {
        if (offset + 4 > size)
            return layout;
        offset += 4 + std::uint64_t(Read32BigEndian(data + offset));
    }
    if (channels == 0 || offset + 2 > size)
        return layout;
    const bool rle = Read16BigEndian(data + offset) == 1;
    offset += 2;
    const std::uint64_t read = std::min(channels, 4u);  // the decoder reads no more
    const std::uint64_t pixels = width * height;
    std::uint64_t needed = 0;
    if (rle) {
        // A row count for every row of every channel, then at least two bytes
        // for each run of up to 128 equal bytes.
        needed = height * channels * 2 + read * ((pixels + 127) / 128) * 2;
    } else {
        needed = read * pixels * (depth / 8);
    }
    layout.complete = size >= offset && size - offset >= needed;
    return layout;
}

}  // namespace

PixelDataLayout InspectPixelData(ContainerFormat format, const std::uint8_t* data, std::size_t size)
{
    switch (format) {
    case ContainerFormat::Tga: return InspectTga(data, size);
    case ContainerFormat::Bmp: return InspectBmp(data, size);
    case ContainerFormat::Psd: return InspectPsd(data, size);
    case ContainerFormat::Png: break;  // the decoder itself finds a short PNG
    }
    return {};
}

}  // namespace vtex
