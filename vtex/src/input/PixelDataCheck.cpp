#include "input/PixelDataCheck.h"

#include "vtf/ByteOrder.h"

#include <algorithm>

namespace vtex {
namespace {

// Larger sides the decoder refuses; below it no size sum here can overflow.
constexpr std::uint64_t kMaxSide = std::uint64_t(1) << 24;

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
    const unsigned paletteStart = vtf::le::ReadU16(data + 3);
    const unsigned paletteLength = vtf::le::ReadU16(data + 5);
    const unsigned paletteBits = data[7];
    const unsigned width = vtf::le::ReadU16(data + 12);
    const unsigned height = vtf::le::ReadU16(data + 14);
    const unsigned pixelBits = data[16];
    const unsigned descriptor = data[17];

    const bool indexed = colourMapType == 1;
    const unsigned baseType = imageType & 7;
    const bool rle = imageType >= 8;
    if (colourMapType > 1 ||
        (imageType != 1 && imageType != 2 && imageType != 3 && imageType != 9 && imageType != 10 && imageType != 11))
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

// Bytes of one BMP row as the decoder reads them, for the bit depths it takes.
std::uint64_t BmpRowBytes(std::uint64_t width, unsigned bits)
{
    return (width * bits + 7) / 8;
}

// The largest palette index that the pixels use, ignoring the spare bits
// at the end of each row.
unsigned BmpLargestIndex(const std::uint8_t* rows, std::uint64_t width, std::uint64_t height, unsigned bits,
                         std::uint64_t stride)
{
    const std::uint64_t rowBytes = BmpRowBytes(width, bits);
    const unsigned perByte = 8 / bits;
    const unsigned mask = (1u << bits) - 1;
    unsigned largest = 0;
    for (std::uint64_t y = 0; y < height; ++y) {
        const std::uint8_t* row = rows + y * stride;
        for (std::uint64_t i = 0; i < rowBytes; ++i) {
            const std::uint64_t pixels = std::min<std::uint64_t>(perByte, width - i * perByte);
            for (unsigned k = 0; k < pixels; ++k)
                largest = std::max(largest, (row[i] >> (8 - bits * (k + 1))) & mask);
        }
    }
    return largest;
}

// Rows padded to four bytes from the pixel data offset on (the last row's
// padding may be missing); palette images keep their palette between the
// headers and that offset. No run-length forms: the decoder refuses them.
PixelDataLayout InspectBmp(const std::uint8_t* data, std::size_t size)
{
    PixelDataLayout layout;
    layout.understood = true;  // the signature matched; a header cut short is a truncated file
    if (size < 18)
        return layout;
    const std::uint32_t headerSize = vtf::le::ReadU32(data + 14);
    if (headerSize != 12 && headerSize != 40 && headerSize != 56 && headerSize != 108 && headerSize != 124) {
        layout.understood = false;
        return layout;
    }
    const std::uint64_t headerEnd = 14 + std::uint64_t(headerSize);
    if (size < headerEnd)
        return layout;
    const bool coreHeader = headerSize == 12;
    std::uint64_t width = 0, height = 0;
    unsigned bits = 0;
    if (coreHeader) {
        width = vtf::le::ReadU16(data + 18);
        height = vtf::le::ReadU16(data + 20);
        bits = vtf::le::ReadU16(data + 24);
    } else {
        width = std::uint64_t(std::max<std::int64_t>(0, std::int32_t(vtf::le::ReadU32(data + 18))));
        const std::int64_t signedHeight = std::int32_t(vtf::le::ReadU32(data + 22));
        height = std::uint64_t(signedHeight < 0 ? -signedHeight : signedHeight);  // negative: stored top row first
        bits = vtf::le::ReadU16(data + 28);
    }
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
        layout.understood = false;
        return layout;
    }

    // The decoder takes as many palette entries as fit before the pixel
    // data, rounding down, but four fewer after a 12-byte header; with fewer
    // than one it would make up its colours.
    const std::int64_t dataOffset = vtf::le::ReadU32(data + 10);
    const unsigned entryBytes = coreHeader ? 3 : 4;
    const std::int64_t entries = (dataOffset - std::int64_t(headerEnd)) / entryBytes;
    const std::int64_t entriesRead = coreHeader ? (dataOffset - 38) / 3 : entries;
    if (bits < 16 && (dataOffset < std::int64_t(headerEnd) || entriesRead < 1 || entriesRead > 256)) {
        layout.problem = "the BMP file is corrupt: its palette is missing or holds more than 256 colours";
        return layout;
    }

    const std::uint64_t rowBytes = BmpRowBytes(width, bits);
    const std::uint64_t stride = (rowBytes + 3) / 4 * 4;
    const std::uint64_t needed = std::uint64_t(dataOffset) + stride * (height - 1) + rowBytes;
    layout.complete = size >= needed;
    if (!layout.complete || bits >= 16 || entriesRead >= (1 << bits))
        return layout;
    // Indices past the palette would take their colours from memory the
    // decoder never set.
    const unsigned largest = BmpLargestIndex(data + dataOffset, width, height, bits, std::uint64_t(stride));
    if (largest >= std::uint64_t(entries))
        layout.problem = "the BMP file is corrupt: its pixels use colours that its palette lacks";
    else if (largest >= std::uint64_t(entriesRead))
        layout.problem =
            "the BMP file cannot be read: its pixels use the last four colours of a 12-byte-header "
            "palette; save it as a Windows BMP";
    return layout;
}

// Where the run-length data of the channels ends, or 0 when it runs past
// the end of the file. Each channel is one stream of packets for all its
// pixels: a count byte below 128 is followed by that many plus one literal
// bytes, 128 is no packet, and above 128 one byte is repeated.
std::uint64_t PsdRunLengthEnd(const std::uint8_t* data, std::size_t size, std::uint64_t at, unsigned channels,
                              std::uint64_t pixels)
{
    for (unsigned channel = 0; channel < channels; ++channel) {
        std::uint64_t covered = 0;
        while (covered < pixels) {
            if (at >= size)
                return 0;
            const unsigned count = data[at++];
            if (count == 128)
                continue;
            const std::uint64_t stored = count < 128 ? count + 1u : 1u;
            const std::uint64_t produced = count < 128 ? count + 1u : 257u - count;
            if (produced > pixels - covered)
                return at;  // overruns the channel: the decoder refuses the data itself
            if (size - at < stored)
                return 0;
            at += stored;
            covered += produced;
        }
    }
    return at;
}

// Channels one after the other, raw or run-length coded, after three
// sections of declared length.
PixelDataLayout InspectPsd(const std::uint8_t* data, std::size_t size)
{
    PixelDataLayout layout;
    layout.understood = true;  // the signature matched; a header cut short is a truncated file
    if (size < 26)
        return layout;
    const unsigned channels = vtf::be::ReadU16(data + 12);
    const std::uint64_t height = vtf::be::ReadU32(data + 14);
    const std::uint64_t width = vtf::be::ReadU32(data + 18);
    const unsigned depth = vtf::be::ReadU16(data + 22);
    if (channels > 16 || (depth != 8 && depth != 16) || width > kMaxSide || height > kMaxSide) {
        layout.understood = false;
        return layout;
    }
    std::uint64_t offset = 26;
    for (int section = 0; section < 3; ++section) {
        if (offset + 4 > size)
            return layout;
        offset += 4 + std::uint64_t(vtf::be::ReadU32(data + offset));
    }
    if (offset + 2 > size)
        return layout;
    const unsigned compression = vtf::be::ReadU16(data + offset);
    offset += 2;
    if (compression > 1) {
        layout.understood = false;
        return layout;
    }
    if (channels == 0) {
        layout.problem = "the PSD file is corrupt: it has no colour channels";
        return layout;
    }
    // Every channel must be there, though the decoder reads only the first four.
    const std::uint64_t pixels = width * height;
    if (compression == 0) {
        layout.complete = size - offset >= channels * pixels * (depth / 8);
        return layout;
    }
    if (depth == 16) {
        // The decoder takes each 16-bit channel's run-length data for half as
        // many 8-bit values: the image would come out scrambled.
        layout.problem =
            "the PSD file's 16-bit channels are run-length compressed, which cannot be read: "
            "save it with 8 bits per channel";
        return layout;
    }
    // A byte count for every row of every channel comes first.
    const std::uint64_t packets = offset + height * channels * 2;
    layout.complete = packets <= size && PsdRunLengthEnd(data, size, packets, channels, pixels) != 0;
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
