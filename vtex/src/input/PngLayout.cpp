/*
 * Steps through the chunks with one running offset, copying the header fields, palette and
 * transparency into the layout and noting where the compressed bytes lie. The checks lean on chunk
 * order: the header fixes the colour type that later chunks are judged by, and the palette must
 * come before its alpha values and the pixel data. A layout comes back only from the end chunk;
 * each failed check returns nothing. Its spans are offsets into the file's bytes, so a decoder
 * needs those bytes as well.
 */
#include "input/PngLayout.h"

#include "vtf/ByteOrder.h"

#include <cstring>

namespace vtex {
namespace {

// Packs four letters high byte first, so the result equals the big-endian type read from the file,
// and constexpr lets it serve as a case label. IHDR gives 0x49484452.
constexpr std::uint32_t ChunkType(char a, char b, char c, char d)
{
    return std::uint32_t(std::uint8_t(a)) << 24 | std::uint32_t(std::uint8_t(b)) << 16 |
           std::uint32_t(std::uint8_t(c)) << 8 | std::uint32_t(std::uint8_t(d));
}

// The image library's largest side.
constexpr std::uint32_t kMaxSide = 1u << 24;

}  // namespace

std::optional<PngLayout> ReadPngLayout(const std::uint8_t* file, std::size_t size)
{
    static const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < sizeof signature || std::memcmp(file, signature, sizeof signature) != 0)
        return std::nullopt;
    PngLayout layout;
    std::size_t at = sizeof signature;
    bool first = true;
    int paletteEntries = 0;
    std::size_t dataBytes = 0;
    for (;;) {
        // The offset never passes the file's end, so this subtraction cannot wrap; the checks on
        // length below keep that true for the next round.
        if (size - at < 8)
            return std::nullopt;
        const std::uint32_t length = vtf::be::ReadU32(file + at);
        const std::uint32_t type = vtf::be::ReadU32(file + at + 4);
        at += 8;
        // Every chunk lies wholly inside the file, its check bytes too (bar
        // the last chunk's, which nothing reads).
        if (length > size - at)
            return std::nullopt;
        const std::uint8_t* body = file + at;
        const bool last = type == ChunkType('I', 'E', 'N', 'D');
        if (!last && size - at - length < 4)
            return std::nullopt;
        if (first && type != ChunkType('I', 'H', 'D', 'R'))
            return std::nullopt;
        switch (type) {
        case ChunkType('I', 'H', 'D', 'R'): {
            if (!first || length != 13)
                return std::nullopt;
            first = false;
            const std::uint32_t width = vtf::be::ReadU32(body), height = vtf::be::ReadU32(body + 4);
            layout.depth = body[8];
            layout.colour = body[9];
            const int compression = body[10], filter = body[11], interlace = body[12];
            if (width > kMaxSide || height > kMaxSide || width == 0 || height == 0)
                return std::nullopt;
            if (layout.depth != 1 && layout.depth != 2 && layout.depth != 4 && layout.depth != 8 && layout.depth != 16)
                return std::nullopt;
            if (layout.colour > 6 || (layout.colour == 3 && layout.depth == 16) ||
                (layout.colour != 3 && (layout.colour & 1)))
                return std::nullopt;
            if (compression != 0 || filter != 0 || interlace != 0)
                return std::nullopt;
            layout.samples = layout.colour == 3 ? 1 : (layout.colour & 2 ? 3 : 1) + (layout.colour & 4 ? 1 : 0);
            // A palette pixel counts as the four bytes it expands to. Dividing instead of
            // multiplying avoids overflow: at width 16384 with four samples the quotient is 16384,
            // so that height passes and 16385 is refused.
            const int perPixel = layout.colour == 3 ? 4 : layout.samples;
            if ((1u << 30) / width / unsigned(perPixel) < height)
                return std::nullopt;
            layout.width = int(width);
            layout.height = int(height);
            break;
        }
        case ChunkType('P', 'L', 'T', 'E'):
            if (length > 256 * 3 || length % 3 != 0)
                return std::nullopt;
            paletteEntries = int(length / 3);
            for (int i = 0; i < paletteEntries; ++i) {
                std::memcpy(layout.palette[i], body + 3 * i, 3);
                layout.palette[i][3] = 255;
            }
            break;
        case ChunkType('t', 'R', 'N', 'S'):
            // Empty data chunks leave no span, so only data with bytes in it makes a later tRNS
            // chunk too late.
            if (!layout.data.empty())
                return std::nullopt;
            if (layout.colour == 3) {
                if (paletteEntries == 0 || length > std::uint32_t(paletteEntries))
                    return std::nullopt;
                layout.paletteAlpha = true;
                for (std::uint32_t i = 0; i < length; ++i)
                    layout.palette[i][3] = body[i];
            } else {
                // An odd sample count means grey or RGB; the forms with two or four samples carry
                // their own alpha. It also keeps the writes within the three key entries.
                if (!(layout.samples & 1) || length != std::uint32_t(layout.samples) * 2)
                    return std::nullopt;
                layout.keyed = true;
                for (int k = 0; k < layout.samples; ++k)
                    layout.key[k] = vtf::be::ReadU16(body + 2 * k);
            }
            break;
        case ChunkType('I', 'D', 'A', 'T'):
            if (layout.colour == 3 && paletteEntries == 0)
                return std::nullopt;
            // Capping the total also keeps each span's size within the 32-bit count that the row
            // decoder hands to zlib.
            if (dataBytes + length > std::size_t(INT32_MAX))
                return std::nullopt;
            dataBytes += length;
            if (length > 0)
                layout.data.push_back({at, length});
            break;
        case ChunkType('I', 'E', 'N', 'D'):
            if (dataBytes == 0)
                return std::nullopt;
            return layout;
        case ChunkType('C', 'g', 'B', 'I'): return std::nullopt;
        default:
            // Bit 29 is the lower-case bit of the first letter: set in gAMA, which is skipped, and
            // clear in a chunk marked as critical.
            if ((type & (1u << 29)) == 0)  // an unknown chunk that a decoder must understand
                return std::nullopt;
            break;
        }
        // Steps over the body and the four check bytes, which are not verified.
        at += length + 4;
    }
}

}  // namespace vtex
