/*
 * Builds BMP files in memory for tests and works out the pixels a correct reader should return for
 * them. EncodeBmp appends the file header, the info header, any masks and palette, and then the
 * padded rows, in that order. The two header fields that depend on later sizes are first written
 * as zero and patched once known. ExpectedBmpPixels repeats the encoder's loss of precision and
 * alpha, so a change to how a form stores its channels has to be made in both functions.
 */
#include "vtex/testsupport/BmpEncoder.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace vtex::test {
namespace {

using Colour = std::array<std::uint8_t, 3>;

void Put16(std::vector<std::uint8_t>& out, unsigned value)
{
    out.push_back(std::uint8_t(value & 0xff));
    out.push_back(std::uint8_t(value >> 8));
}

// The low half goes first, which keeps the whole value little-endian.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    Put16(out, value & 0xffff);
    Put16(out, value >> 16);
}

// Overwrites four bytes already in the buffer and does not grow it, so the field must have been
// written before.
void Set32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + std::size_t(i)] = std::uint8_t(value >> (8 * i));
}

// Alpha plays no part in the match, so pixels that differ only in alpha share an entry. Unused
// entries are filled with black to reach the requested size.
std::vector<Colour> PaletteOf(const RgbaImage& image, std::size_t size)
{
    std::vector<Colour> palette;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.Row(y) + x * 4;
            const Colour colour{p[0], p[1], p[2]};
            if (std::find(palette.begin(), palette.end(), colour) == palette.end())
                palette.push_back(colour);
        }
    }
    if (palette.size() > size)
        std::abort();  // a test image with more colours than the form holds
    palette.resize(size, Colour{0, 0, 0});
    return palette;
}

// Repeats the top bits in the low ones so that full scale stays full: 31 in 5 bits gives 248 | 7 =
// 255. Any bit count other than 5 is treated as 6.
unsigned Widen(unsigned value, int bits)
{
    return bits == 5 ? (value << 3) | (value >> 2) : (value << 2) | (value >> 4);
}

}  // namespace

std::vector<std::uint8_t> EncodeBmp(const RgbaImage& image, const BmpForm& form)
{
    const bool core = form.headerSize == 12;
    const bool paletted = form.bits < 16;
    // With no size given, the depth decides: 4 bits make 1 << 4 = 16 entries. Forms without a
    // palette get 0, which also goes into the header's colour count.
    const std::size_t paletteSize = paletted ? std::size_t(form.paletteSize ? form.paletteSize : 1 << form.bits) : 0;
    const std::vector<Colour> palette = paletted ? PaletteOf(image, paletteSize) : std::vector<Colour>();
    // A 40-byte header has no room for masks, so they follow it as separate data; the longer
    // headers hold them inside.
    const bool masksAfterHeader = form.bitfields && form.headerSize == 40;

    std::vector<std::uint8_t> out = {'B', 'M'};
    Put32(out, 0);  // file size, set below
    Put32(out, 0);
    Put32(out, 0);  // pixel data offset, set below
    Put32(out, std::uint32_t(form.headerSize));
    if (core) {
        Put16(out, unsigned(image.width));
        Put16(out, unsigned(image.height));
        Put16(out, 1);
        Put16(out, unsigned(form.bits));
    } else {
        Put32(out, std::uint32_t(image.width));
        // A negative height tells the reader that the top row comes first.
        Put32(out, std::uint32_t(form.topDown ? -image.height : image.height));
        Put16(out, 1);
        Put16(out, unsigned(form.bits));
        Put32(out, form.bitfields ? 3 : 0);
        Put32(out, 0);
        Put32(out, 2835);
        Put32(out, 2835);
        Put32(out, std::uint32_t(paletteSize));
        Put32(out, 0);
        // These defaults describe B G R A byte order. Headers longer than 40 bytes store them even
        // when the form does not ask for bitfields.
        std::uint32_t masks[4] = {0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000};
        if (form.bits == 16 && form.bitfields)
            masks[0] = 0xf800, masks[1] = 0x07e0, masks[2] = 0x001f, masks[3] = 0;
        else if (form.bits == 32 && form.bitfields)
            masks[0] = 0x000000ff, masks[1] = 0x0000ff00, masks[2] = 0x00ff0000, masks[3] = 0;
        if (masksAfterHeader) {
            for (int i = 0; i < 3; ++i)
                Put32(out, masks[i]);
        } else if (form.headerSize > 40) {
            for (int i = 0; i < 4; ++i)
                Put32(out, masks[i]);
            // The 14 bytes are the file header. A 108-byte header therefore ends at offset 122,
            // wherever the masks stopped.
            out.resize(14 + std::size_t(form.headerSize), 0);  // colour space and the rest: unused
        }
    }
    for (const Colour& colour : palette) {
        out.insert(out.end(), {colour[2], colour[1], colour[0]});
        // Core palettes use three bytes an entry, the later ones four with the last left zero.
        if (!core)
            out.push_back(0);
    }
    // Must run after the masks and palette and before the first row, while the buffer's size
    // equals the pixel data's offset.
    Set32(out, 10, std::uint32_t(out.size()));

    const std::size_t rowBytes = (std::size_t(image.width) * std::size_t(form.bits) + 7) / 8;
    // Rows are padded to a multiple of four bytes: three pixels at 24 bits take 9 bytes and are
    // stored in 12.
    const std::size_t stride = (rowBytes + 3) / 4 * 4;
    for (int i = 0; i < image.height; ++i) {
        const int y = form.topDown ? i : image.height - 1 - i;
        std::vector<std::uint8_t> row(stride, 0);
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.Row(y) + x * 4;
            if (paletted) {
                const Colour colour{p[0], p[1], p[2]};
                // The search always succeeds because the palette was collected from this same
                // image, and it returns the first match, ahead of any black padding.
                const unsigned index = unsigned(std::find(palette.begin(), palette.end(), colour) - palette.begin());
                const int bit = x * form.bits;
                // The leftmost pixel takes the highest bits. At 4 bits, x = 0 shifts by 4 and x =
                // 1 by 0, both into byte 0. The OR relies on the row starting as zeros.
                row[std::size_t(bit / 8)] |= std::uint8_t(index << (8 - form.bits - bit % 8));
            } else if (form.bits == 16) {
                const unsigned value = form.bitfields
                                           ? unsigned(p[0] >> 3) << 11 | unsigned(p[1] >> 2) << 5 | unsigned(p[2] >> 3)
                                           : unsigned(p[0] >> 3) << 10 | unsigned(p[1] >> 3) << 5 | unsigned(p[2] >> 3);
                row[std::size_t(x) * 2] = std::uint8_t(value & 0xff);
                row[std::size_t(x) * 2 + 1] = std::uint8_t(value >> 8);
            } else if (form.bits == 24) {
                std::uint8_t* q = row.data() + std::size_t(x) * 3;
                q[0] = p[2], q[1] = p[1], q[2] = p[0];
            } else {
                std::uint8_t* q = row.data() + std::size_t(x) * 4;
                // The byte order has to match the masks in the header: red first with bitfields,
                // blue first without.
                if (form.bitfields)
                    q[0] = p[0], q[1] = p[1], q[2] = p[2], q[3] = 0;
                else
                    q[0] = p[2], q[1] = p[1], q[2] = p[0], q[3] = p[3];
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    Set32(out, 2, std::uint32_t(out.size()));
    return out;
}

RgbaImage ExpectedBmpPixels(const RgbaImage& image, const BmpForm& form)
{
    RgbaImage expected = RgbaImage::Allocate(image.width, image.height);
    std::memcpy(expected.pixels.get(), image.pixels.get(), image.ByteCount());
    // Only plain 32-bit pixels store the alpha byte; with bitfields that byte is written as zero.
    const bool keepsAlpha = form.bits == 32 && !form.bitfields;
    for (std::size_t i = 0; i < image.ByteCount(); i += 4) {
        std::uint8_t* p = expected.pixels.get() + i;
        if (form.bits == 16) {
            const int greenBits = form.bitfields ? 6 : 5;
            // Red 200 becomes 25 in five bits and widens to 200 | 6 = 206. Palette, 24-bit and
            // 32-bit forms keep their colours exactly.
            p[0] = std::uint8_t(Widen(p[0] >> 3, 5));
            p[1] = std::uint8_t(Widen(p[1] >> (8 - greenBits), greenBits));
            p[2] = std::uint8_t(Widen(p[2] >> 3, 5));
        }
        if (!keepsAlpha)
            p[3] = 255;
    }
    return expected;
}

}  // namespace vtex::test
