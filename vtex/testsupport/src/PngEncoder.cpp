/*
 * Builds a PNG file in memory: samples are packed into rows, each row is filtered against the one
 * before, and the lot is deflated as one zlib stream and cut into IDAT chunks. The form decides
 * bit depth, colour type, row filters and chunk size, and the samples must already fit that depth.
 */
#include "vtex/testsupport/PngEncoder.h"

#include <zlib.h>

#include <cstdlib>
#include <stdexcept>

namespace vtex::test {
namespace {

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(v >> shift));
}

// The length field counts the data alone, while the checksum covers type and data, so the start is
// taken after the length is written.
void PutChunk(std::vector<std::uint8_t>& out, const char* type, const std::uint8_t* data, std::size_t size)
{
    PutU32(out, std::uint32_t(size));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    PutU32(out, std::uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

// Picks the neighbour nearest to a + b - c, with ties going to a, then b, as a decoder will repeat
// it. For 10, 20, 12 the estimate is 18, the distances are 8, 2 and 6, and the result is 20.
int Paeth(int a, int b, int c)
{
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const PngForm& form)
{
    // Colour 3 stores one palette index a pixel. Otherwise bit 2 means three colour samples rather
    // than one and bit 4 adds alpha, so colour 6 gives 4 samples and colour 4 gives 2.
    const int perPixel = form.colour == 3 ? 1 : (form.colour & 2 ? 3 : 1) + (form.colour & 4 ? 1 : 0);
    // Rows end on a whole byte: five one-sample pixels at depth 2 are 10 bits, hence 2 bytes.
    const std::size_t rowBytes = (std::size_t(form.width) * perPixel * form.depth + 7) / 8;
    // Filters look back a whole pixel, but at least one byte when pixels are smaller than that.
    const std::size_t bpp = form.depth < 8 ? 1 : std::size_t(perPixel * form.depth / 8);
    std::vector<std::uint8_t> raw, prior(rowBytes, 0);
    for (int y = 0; y < form.height; ++y) {
        std::vector<std::uint8_t> row(rowBytes, 0);
        for (int x = 0; x < form.width * perPixel; ++x) {
            const std::uint16_t v = form.samples[std::size_t(y) * form.width * perPixel + x];
            if (form.depth == 16) {
                row[std::size_t(x) * 2] = std::uint8_t(v >> 8);
                row[std::size_t(x) * 2 + 1] = std::uint8_t(v);
            } else if (form.depth == 8) {
                row[std::size_t(x)] = std::uint8_t(v);
            } else {
                const int perByte = 8 / form.depth;
                // The leftmost sample takes the highest bits: at depth 2, x = 1 is shifted by 8 -
                // 2 * 2 = 4. A value wider than the depth would spill into its neighbours.
                row[std::size_t(x / perByte)] |= std::uint8_t(v << (8 - form.depth * (x % perByte + 1)));
            }
        }
        // The filter list repeats down the image, so with three entries row 4 uses entry 1.
        const int filter = form.filters.empty() ? 0 : form.filters[std::size_t(y) % form.filters.size()];
        raw.push_back(std::uint8_t(filter));
        for (std::size_t k = 0; k < rowBytes; ++k) {
            // Predictions use unfiltered bytes, which a decoder has restored by this point.
            // Neighbours outside the image count as zero.
            const int left = k >= bpp ? row[k - bpp] : 0, up = prior[k], upLeft = k >= bpp ? prior[k - bpp] : 0;
            const int predicted = filter == 1   ? left
                                  : filter == 2 ? up
                                  : filter == 3 ? (left + up) / 2
                                  : filter == 4 ? Paeth(left, up, upLeft)
                                                : 0;
            // The difference wraps modulo 256: 5 - 10 is stored as 251, and adding 10 again gives
            // 5.
            raw.push_back(std::uint8_t(row[k] - predicted));
        }
        prior = row;
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 6) != Z_OK)
        throw std::runtime_error("zlib failed");
    // The buffer was sized for the worst case; compress2 has since set packedSize to the real
    // length.
    packed.resize(packedSize);

    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    PutU32(header, std::uint32_t(form.width));
    PutU32(header, std::uint32_t(form.height));
    header.insert(header.end(), {std::uint8_t(form.depth), std::uint8_t(form.colour), 0, 0, 0});
    PutChunk(out, "IHDR", header.data(), header.size());
    if (!form.palette.empty())
        PutChunk(out, "PLTE", form.palette.data(), form.palette.size());
    if (!form.transparency.empty())
        PutChunk(out, "tRNS", form.transparency.data(), form.transparency.size());
    // The stream is cut without regard to its content: 25 bytes with chunkBytes 10 give chunks of
    // 10, 10 and 5. chunkBytes must not be zero, or the loop would not advance.
    for (std::size_t at = 0; at < packed.size(); at += std::size_t(form.chunkBytes))
        PutChunk(out, "IDAT", packed.data() + at, std::min(std::size_t(form.chunkBytes), packed.size() - at));
    PutChunk(out, "IEND", nullptr, 0);
    return out;
}

}  // namespace vtex::test
