/*
 * Turns decoded pixels into complete image files held in byte vectors, without touching the disk.
 * The PNG and TGA encoders first ask whether the pixels are opaque and then store 3 or 4 bytes a
 * pixel. PNG compression is left to stb_image_write, which hands its output back through a
 * callback, while TGA and PFM are laid out by hand as a header followed by pixels. The encoders
 * share no state, and the caller must supply width x height x 4 values.
 */
#include "ImageEncoders.h"

#include "vtf/ByteOrder.h"
#include "vtf/ExportRules.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace vtftool {
namespace {

// The stb_image_write callback: `context` must be the address of the output vector. Adding at the
// end keeps the result right however many pieces arrive.
void Append(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// The colour bytes alone, 3 a pixel.
std::vector<std::uint8_t> DropAlpha(const std::uint8_t* rgba, std::size_t pixels)
{
    std::vector<std::uint8_t> rgb(pixels * 3);
    for (std::size_t i = 0; i < pixels; ++i)
        std::memcpy(&rgb[i * 3], rgba + i * 4, 3);
    return rgb;
}

}  // namespace

// Each row counts one extra byte, the filter type PNG puts before it. A 23170 x 23170 image needs
// 92681 x 23170 = 2147418770 bytes and passes; one of 23171 x 23171 is refused.
std::vector<std::uint8_t> EncodePng(const std::uint8_t* rgba, std::uint32_t width, std::uint32_t height)
{
    // The encoder counts its buffers' bytes in an int.
    if ((std::uint64_t(width) * 4 + 1) * height > std::uint64_t(INT_MAX))
        throw std::runtime_error("the image is too large for a PNG file; write a TGA file");
    const std::size_t pixels = std::size_t(width) * height;
    std::vector<std::uint8_t> out;
    int written;
    if (vtf::IsOpaque(rgba, pixels)) {
        const std::vector<std::uint8_t> rgb = DropAlpha(rgba, pixels);
        written = stbi_write_png_to_func(Append, &out, int(width), int(height), 3, rgb.data(), int(width) * 3);
    } else {
        written = stbi_write_png_to_func(Append, &out, int(width), int(height), 4, rgba, int(width) * 4);
    }
    if (!written)
        throw std::runtime_error("the image cannot be encoded as PNG");
    return out;
}

std::vector<std::uint8_t> EncodeTga(const std::uint8_t* rgba, std::uint32_t width, std::uint32_t height)
{
    const std::size_t pixels = std::size_t(width) * height;
    const bool opaque = vtf::IsOpaque(rgba, pixels);
    const std::size_t step = opaque ? 3 : 4;
    // The vector starts zeroed, so header fields not set below stay 0. An opaque 2 x 1 image takes
    // 18 + 2 x 3 = 24 bytes.
    std::vector<std::uint8_t> out(18 + pixels * step);
    out[2] = 2;  // uncompressed true colour
    vtf::le::WriteU16(&out[12], std::uint16_t(width));
    vtf::le::WriteU16(&out[14], std::uint16_t(height));
    out[16] = std::uint8_t(step * 8);
    out[17] = std::uint8_t(0x20 | (opaque ? 0 : 8));  // rows from the top; alpha bits
    std::uint8_t* p = out.data() + 18;
    for (std::size_t i = 0; i < pixels; ++i, p += step) {
        const std::uint8_t* in = rgba + i * 4;
        // TGA stores blue, green, red, so red and blue change places.
        p[0] = in[2];
        p[1] = in[1];
        p[2] = in[0];
        if (!opaque)
            p[3] = in[3];
    }
    return out;
}

std::vector<std::uint8_t> EncodePfm(const float* rgba, std::uint32_t width, std::uint32_t height, bool grey)
{
    const std::string head =
        std::string(grey ? "Pf" : "PF") + "\n" + std::to_string(width) + " " + std::to_string(height) + "\n-1.0\n";
    const std::size_t channels = grey ? 1 : 3;
    std::vector<std::uint8_t> out(head.begin(), head.end());
    out.resize(head.size() + std::size_t(width) * height * channels * 4);
    std::uint8_t* p = out.data() + head.size();
    // Testing before the decrement lets an unsigned counter run down to 0: height 2 visits rows 1
    // and 0, height 0 none.
    for (std::uint32_t row = height; row-- > 0;) {
        const float* in = rgba + std::size_t(row) * width * 4;
        for (std::uint32_t x = 0; x < width; ++x, in += 4) {
            for (std::size_t c = 0; c < channels; ++c, p += 4)
                vtf::le::WriteF32(p, in[c]);
        }
    }
    return out;
}

}  // namespace vtftool
