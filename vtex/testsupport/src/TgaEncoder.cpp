/*
 * Writes an RGBA image as a TGA file in a chosen pixel layout, origin and packing, and separately
 * works out the RGBA pixels that remain after that layout's losses. The encoder converts each row
 * into file order first and packs it afterwards. The expected pixels keep the source's
 * orientation, because the header tells a reader how to undo the flips. Both paths must treat each
 * layout alike, so a change to one needs the same change in the other.
 */
#include "vtex/testsupport/TgaEncoder.h"

#include <cstring>

namespace vtex::test {
namespace {

int BytesPerPixel(TgaPixels pixels)
{
    switch (pixels) {
    case TgaPixels::Grey8: return 1;
    case TgaPixels::GreyAlpha16: return 2;
    case TgaPixels::Rgb555: return 2;
    case TgaPixels::Rgb24: return 3;
    case TgaPixels::Rgba32: return 4;
    }
    return 0;
}

// Grey is the red channel alone, without weighting, and the colour layouts put blue first.
void StorePixel(const std::uint8_t* rgba, TgaPixels pixels, std::uint8_t* out)
{
    switch (pixels) {
    case TgaPixels::Grey8: out[0] = rgba[0]; break;
    case TgaPixels::GreyAlpha16:
        out[0] = rgba[0];
        out[1] = rgba[3];
        break;
    case TgaPixels::Rgb555: {
        // Keeps the top five bits of each channel, with red highest. The colour 255, 128, 0
        // becomes 31 << 10 | 16 << 5 = 0x7e00, stored low byte first as 00 7e.
        const unsigned value = unsigned(rgba[0] >> 3) << 10 | unsigned(rgba[1] >> 3) << 5 | unsigned(rgba[2] >> 3);
        out[0] = std::uint8_t(value & 0xff);
        out[1] = std::uint8_t(value >> 8);
        break;
    }
    case TgaPixels::Rgb24:
        out[0] = rgba[2];
        out[1] = rgba[1];
        out[2] = rgba[0];
        break;
    case TgaPixels::Rgba32:
        out[0] = rgba[2];
        out[1] = rgba[1];
        out[2] = rgba[0];
        out[3] = rgba[3];
        break;
    }
}

}  // namespace

std::vector<std::uint8_t> EncodeTga(const RgbaImage& image, const TgaForm& form)
{
    const bool grey = form.pixels == TgaPixels::Grey8 || form.pixels == TgaPixels::GreyAlpha16;
    const int bytes = BytesPerPixel(form.pixels);
    // Fields not set below stay zero, which means no identifier text, no colour map and an origin
    // of 0, 0.
    std::vector<std::uint8_t> out(18, 0);
    // Type 2 is true colour and 3 is grey; run-length packing adds 8, giving 10 and 11.
    out[2] = std::uint8_t((grey ? 3 : 2) + (form.runLength ? 8 : 0));
    out[12] = std::uint8_t(image.width & 0xff);
    // Sizes are 16 bits, low byte first: 300 is stored as 44, 1. Larger sizes than 65535 do not
    // fit.
    out[13] = std::uint8_t(image.width >> 8);
    out[14] = std::uint8_t(image.height & 0xff);
    out[15] = std::uint8_t(image.height >> 8);
    out[16] = std::uint8_t(form.pixels == TgaPixels::Rgb555 ? 16 : bytes * 8);
    const int alphaBits = form.pixels == TgaPixels::Rgba32 || form.pixels == TgaPixels::GreyAlpha16 ? 8 : 0;
    // The low bits hold the number of alpha bits, the two flags the direction of rows and columns.
    // Rgba32 from the top gives 0x28.
    out[17] = std::uint8_t(alphaBits | (form.topOrigin ? 0x20 : 0) | (form.rightToLeft ? 0x10 : 0));

    std::vector<std::uint8_t> row(std::size_t(image.width) * bytes);
    for (int i = 0; i < image.height; ++i) {
        // Must match the origin flags in the header, or a reader would see the picture flipped.
        const int y = form.topOrigin ? i : image.height - 1 - i;
        for (int j = 0; j < image.width; ++j) {
            const int x = form.rightToLeft ? image.width - 1 - j : j;
            // Conversion comes before packing, so source pixels that differ only in lost bits can
            // still form a run.
            StorePixel(image.Row(y) + std::size_t(x) * 4, form.pixels, row.data() + std::size_t(j) * bytes);
        }
        if (!form.runLength) {
            out.insert(out.end(), row.begin(), row.end());
            continue;
        }
        // Runs of equal pixels become run packets, the rest raw packets; no
        // packet crosses a row.
        int j = 0;
        while (j < image.width) {
            int run = 1;
            while (j + run < image.width && run < 128 &&
                   std::memcmp(&row[std::size_t(j) * bytes], &row[std::size_t(j + run) * bytes], bytes) == 0)
                ++run;
            if (run > 1) {
                // The high bit marks a run and the low seven hold its length less one, so five
                // equal pixels give 0x84 followed by a single pixel.
                out.push_back(std::uint8_t(0x80 | (run - 1)));
                out.insert(out.end(), row.begin() + std::ptrdiff_t(j) * bytes,
                           row.begin() + std::ptrdiff_t(j + 1) * bytes);
                j += run;
                continue;
            }
            int raw = 1;
            // Ends before two equal pixels, which start the next run packet: A B C C becomes a raw
            // packet of two and a run of two.
            while (j + raw < image.width && raw < 128 &&
                   !(j + raw + 1 < image.width && std::memcmp(&row[std::size_t(j + raw) * bytes],
                                                              &row[std::size_t(j + raw + 1) * bytes], bytes) == 0))
                ++raw;
            out.push_back(std::uint8_t(raw - 1));
            out.insert(out.end(), row.begin() + std::ptrdiff_t(j) * bytes,
                       row.begin() + std::ptrdiff_t(j + raw) * bytes);
            j += raw;
        }
    }
    return out;
}

RgbaImage ExpectedTgaPixels(const RgbaImage& image, const TgaForm& form)
{
    RgbaImage expected = RgbaImage::Allocate(image.width, image.height);
    std::memcpy(expected.pixels.get(), image.pixels.get(), image.ByteCount());
    for (std::size_t i = 0; i < std::size_t(image.width) * image.height; ++i) {
        std::uint8_t* p = expected.pixels.get() + i * 4;
        switch (form.pixels) {
        // Grey layouts come back with red in all three colours; without stored alpha the pixel
        // reads as opaque.
        case TgaPixels::Grey8:
            p[1] = p[2] = p[0];
            p[3] = 255;
            break;
        case TgaPixels::GreyAlpha16: p[1] = p[2] = p[0]; break;
        case TgaPixels::Rgb555:
            // Widens five bits to eight, rounding down: 128 >> 3 is 16, and 16 * 255 / 31 gives
            // 131.
            for (int c = 0; c < 3; ++c)
                p[c] = std::uint8_t(((p[c] >> 3) * 255) / 31);
            p[3] = 255;
            break;
        case TgaPixels::Rgb24: p[3] = 255; break;
        case TgaPixels::Rgba32: break;
        }
    }
    return expected;
}

}  // namespace vtex::test
