/*
 * Decodes plain uncompressed 24-bit and 32-bit TGA pixels in parallel, reading the file in bands
 * of whole rows. FindTgaPixels checks the header and file size first and returns nothing for any
 * other kind of file. DecodeTgaBands relies on that layout: its width must not be zero, and its
 * pixel bytes must lie within the file. Each band reads its own bytes and writes its own image
 * rows, so the bands share only the two alpha flags.
 */
#include "TgaBands.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace vtex {
namespace {

// A target rather than a limit: a single row longer than this still makes a band of its own.
constexpr std::size_t kBandBytes = std::size_t(256) << 10;

int Read16(const std::uint8_t* p)
{
    return p[0] | (p[1] << 8);
}

}  // namespace

std::optional<TgaPixelLayout> FindTgaPixels(const std::uint8_t* header, std::size_t headerSize,
                                            std::uintmax_t fileSize)
{
    if (headerSize < 18)
        return std::nullopt;
    const int idLength = header[0], colourMapType = header[1], imageType = header[2];
    const int bits = header[16], descriptor = header[17];
    if (colourMapType != 0 || imageType != 2 || (bits != 24 && bits != 32))
        return std::nullopt;
    TgaPixelLayout layout;
    layout.width = Read16(header + 12);
    layout.height = Read16(header + 14);
    layout.bytesPerPixel = bits / 8;
    layout.topOrigin = descriptor & 0x20;
    layout.rightToLeft = descriptor & 0x10;
    layout.pixelOffset = 18 + std::size_t(idLength);
    // Computed in the wide type because two 16-bit sides times 4 bytes can pass 32 bits.
    const std::uintmax_t pixelBytes =
        std::uintmax_t(layout.width) * std::uintmax_t(layout.height) * std::uintmax_t(layout.bytesPerPixel);
    if (layout.width == 0 || layout.height == 0 || fileSize < layout.pixelOffset + pixelBytes)
        return std::nullopt;
    return layout;
}

LoadedImage DecodeTgaBands(const TgaPixelLayout& layout, const ReadBytesAt& read, ThreadPool& pool)
{
    LoadedImage result;
    result.formatName = "TGA";
    result.image = RgbaImage::Allocate(layout.width, layout.height);
    const std::size_t rowBytes = std::size_t(layout.width) * std::size_t(layout.bytesPerPixel);
    // With 1024 pixels of 4 bytes a row is 4096 bytes and a band 64 rows. A height of 1000 then
    // gives 1063 / 64 = 16 bands, the last one holding 40 rows.
    const int bandRows = int(std::max<std::size_t>(1, kBandBytes / rowBytes));
    const int bands = (layout.height + bandRows - 1) / bandRows;
    std::atomic<bool> anyTransparent = false, anyPartial = false;
    RgbaImage& image = result.image;
    pool.Run(std::size_t(bands), [&](std::size_t band) {
        const int first = int(band) * bandRows;
        const int rows = std::min(bandRows, layout.height - first);
        std::vector<std::uint8_t> bytes(rowBytes * std::size_t(rows));
        // Called from several pool threads at once, so the reader must allow concurrent calls at
        // different offsets.
        read(layout.pixelOffset + std::uint64_t(first) * rowBytes, bytes.size(), bytes.data());
        bool transparent = false, partial = false;
        for (int r = 0; r < rows; ++r) {
            const int stored = first + r;  // rows are stored bottom first unless the origin is at the top
            std::uint8_t* out = image.Row(layout.topOrigin ? stored : layout.height - 1 - stored);
            const std::uint8_t* in = bytes.data() + std::size_t(r) * rowBytes;
            const int step = layout.rightToLeft ? -4 : 4;
            // A right-to-left row is filled from its last pixel backwards.
            if (layout.rightToLeft)
                out += std::size_t(layout.width - 1) * 4;
            if (layout.bytesPerPixel == 3) {
                for (int x = 0; x < layout.width; ++x, in += 3, out += step) {
                    out[0] = in[2];
                    out[1] = in[1];
                    out[2] = in[0];
                    out[3] = 255;
                }
            } else {
                for (int x = 0; x < layout.width; ++x, in += 4, out += step) {
                    out[0] = in[2];
                    out[1] = in[1];
                    out[2] = in[0];
                    out[3] = in[3];
                    transparent |= in[3] == 0;
                    partial |= in[3] != 0 && in[3] != 255;
                }
            }
        }
        if (transparent)
            anyTransparent = true;
        if (partial)
            anyPartial = true;
    });
    // One value between 1 and 254 is enough for EightBit. 24-bit files leave both flags false and
    // so come out Opaque.
    result.alpha = anyPartial ? AlphaKind::EightBit : anyTransparent ? AlphaKind::OneBit : AlphaKind::Opaque;
    return result;
}

}  // namespace vtex
