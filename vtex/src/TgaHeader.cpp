/*
 * Checks a TGA file in memory without decoding it. InspectTga validates the header, finds where
 * the pixel data starts, and then tests whether all pixels are there, by division for plain data
 * or by walking the packets for run-length data. Each early return hands back what is known so
 * far.
 */
#include "TgaHeader.h"

namespace vtex {
namespace {

unsigned Read16(const std::uint8_t* p)
{
    return unsigned(p[0]) | (unsigned(p[1]) << 8);
}

// Bytes per stored colour for a bit depth, as the decoder reads them (15-bit
// colour and 16-bit grey with alpha both take two bytes), or 0 for a depth it refuses.
unsigned BytesPerColour(unsigned bits)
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

}  // namespace

TgaLayout InspectTga(const std::uint8_t* data, std::size_t size)
{
    TgaLayout layout;
    if (size < 18)
        return layout;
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
    // The run-length types 9, 10 and 11 reduce to their plain forms 1, 2 and 3.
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
        const unsigned entryBytes = BytesPerColour(paletteBits);
        if (entryBytes == 0)
            return layout;
        pixelBytes = pixelBits / 8;
        offset += paletteStart + std::size_t(paletteLength) * entryBytes;
    } else {
        pixelBytes = BytesPerColour(pixelBits);
        if (pixelBytes == 0)
            return layout;
    }
    // Set before the size checks, so a cut-off file comes back as a TGA that is not complete,
    // rather than as no TGA.
    layout.isTga = true;
    layout.rightToLeft = (descriptor & 0x10) != 0;

    const std::size_t pixels = std::size_t(width) * height;
    if (offset > size)
        return layout;
    if (!rle) {
        // A partial pixel at the end does not count: 10 x 10 pixels of 3 bytes need 300, and 299
        // bytes give 99 whole pixels, fewer than 100.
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
        // The low seven bits hold the count less one: 0x83 is a run of 4 pixels with one stored,
        // 0x03 is 4 raw pixels with all four stored. A count is thus at least 1 and the loop must
        // end.
        const std::size_t count = (packet & 0x7f) + 1u;
        const std::size_t stored = (packet & 0x80) ? 1 : count;
        // at is no more than size here, so the subtraction cannot wrap.
        if ((size - at) / pixelBytes < stored)
            return layout;
        at += stored * pixelBytes;
        covered += count;
    }
    layout.complete = true;
    return layout;
}

}  // namespace vtex
