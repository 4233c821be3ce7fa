/*
 * Parses the bytes of a texture file into a VtfFile and decodes its images for tests. ParseVtf
 * takes ownership of the bytes, checks the header, then walks the body with a running offset,
 * recording spans for the thumbnail and the levels. Those spans point into the file's own byte
 * vector, so they last only as long as that storage does. Errors are reported as text in the
 * result, so check that before using Image, whose data then goes to DecodeVtfImage or
 * DecodeHalfFloats.
 */
#include "VtfReader.h"

#include <squish.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace vtex::test {
namespace {

std::uint32_t U16(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8;
}

std::uint32_t U32(const std::uint8_t* p)
{
    return U16(p) | U16(p + 2) << 16;
}

float F32(const std::uint8_t* p)
{
    const std::uint32_t bits = U32(p);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

bool AllZero(const std::uint8_t* p, std::size_t size)
{
    return std::all_of(p, p + size, [](std::uint8_t b) { return b == 0; });
}

}  // namespace

std::uint32_t VtfFile::LevelWidth(std::size_t level) const
{
    // The clamp keeps the shorter side at 1 once it has shifted down to 0: a 16x4 texture is 2x1
    // at level 3.
    return std::max<std::uint32_t>(1, width >> level);
}

std::uint32_t VtfFile::LevelHeight(std::size_t level) const
{
    return std::max<std::uint32_t>(1, height >> level);
}

std::span<const std::uint8_t> VtfFile::Image(std::size_t level, std::uint32_t frame, std::uint32_t face) const
{
    const std::size_t size = VtfImageBytes(format, LevelWidth(level), LevelHeight(level));
    // Faces lie together within their frame: with 6 faces, face 1 of frame 2 is image 13. The
    // caller must keep the indices in range, as subspan does not check them.
    return levels[level].subspan((std::size_t(frame) * faces + face) * size, size);
}

std::size_t VtfImageBytes(std::int32_t format, std::uint32_t width, std::uint32_t height)
{
    // A partly covered 4x4 block is stored whole, so 5x3 pixels take 2x1 blocks: 16 bytes in
    // format 13, 32 in format 15.
    const std::size_t blocks = std::size_t(std::max<std::uint32_t>(1, (width + 3) / 4)) *
                               std::max<std::uint32_t>(1, (height + 3) / 4);
    switch (format) {
    case 3: return std::size_t(width) * height * 3;
    case 12: return std::size_t(width) * height * 4;
    case 13: return blocks * 8;
    case 15: return blocks * 16;
    case 24: return std::size_t(width) * height * 8;
    default: return 0;
    }
}

VtfFile ParseVtf(std::vector<std::uint8_t> bytes)
{
    VtfFile file;
    file.bytes = std::move(bytes);
    const std::uint8_t* p = file.bytes.data();
    // Moves the file out with the fields read so far, so the caller must return at once. Moving
    // keeps the vector's storage, and spans already set stay valid.
    auto fail = [&](const std::string& why) {
        file.error = why;
        return std::move(file);
    };
    if (file.bytes.size() < 80)
        return fail("shorter than the header");
    if (std::memcmp(p, "VTF\0", 4) != 0)
        return fail("bad signature");
    if (U32(p + 4) != 7 || U32(p + 8) != 2)
        return fail("not version 7.2");
    if (U32(p + 12) != 80)
        return fail("header size is not 80");
    file.width = U16(p + 16);
    file.height = U16(p + 18);
    file.flags = U32(p + 20);
    file.frames = U16(p + 24);
    file.firstFrame = U16(p + 26);
    if (!AllZero(p + 28, 4) || !AllZero(p + 44, 4) || !AllZero(p + 65, 15))
        return fail("padding is not zero");
    for (int c = 0; c < 3; ++c)
        file.reflectivity[c] = F32(p + 32 + 4 * c);
    file.bumpScale = F32(p + 48);
    file.format = std::int32_t(U32(p + 52));
    file.mipCount = p[56];
    // A single byte precedes this field, which puts it at the odd offset 57; U32 reads byte by
    // byte and needs no alignment.
    file.thumbnailFormat = std::int32_t(U32(p + 57));
    file.thumbnailWidth = p[61];
    file.thumbnailHeight = p[62];
    file.depth = U16(p + 63);
    if (file.width == 0 || file.height == 0 || file.mipCount == 0 || file.frames == 0 || file.depth != 1)
        return fail("empty size, no levels, no frames or a depth other than 1");
    constexpr std::uint32_t kEnvMap = 0x4000;
    file.faces = (file.flags & kEnvMap) ? (file.firstFrame == 0xFFFF ? 6 : 7) : 1;
    // One pixel takes at least a byte in the known formats, so 0 here can only mean an unknown
    // one.
    if (VtfImageBytes(file.format, 1, 1) == 0)
        return fail("unknown image format");

    std::size_t offset = 80;
    if (file.thumbnailFormat != -1) {
        const std::size_t size = VtfImageBytes(file.thumbnailFormat, file.thumbnailWidth, file.thumbnailHeight);
        // The zero sizes need their own test because block formats count at least one block, even
        // for a 0x0 image.
        if (size == 0 || file.thumbnailWidth == 0 || file.thumbnailHeight == 0)
            return fail("bad thumbnail");
        if (offset + size > file.bytes.size())
            return fail("file ends inside the thumbnail");
        file.thumbnail = std::span<const std::uint8_t>(p + offset, size);
        offset += size;
    }
    // Stored smallest first.
    file.levels.resize(file.mipCount);
    file.levelOffsets.resize(file.mipCount);
    // Tests before it decrements, so the unsigned index runs from mipCount - 1 down to 0. For 8x8
    // in format 13 with four levels, one frame, one face and no thumbnail, levels 3, 2, 1 and 0
    // start at 80, 88, 96 and 104, and the file ends at 136.
    for (std::size_t level = file.mipCount; level-- > 0;) {
        const std::size_t size = VtfImageBytes(file.format, file.LevelWidth(level), file.LevelHeight(level)) *
                                 file.frames * file.faces;
        if (offset + size > file.bytes.size())
            return fail("file ends inside mip level " + std::to_string(level));
        file.levels[level] = std::span<const std::uint8_t>(p + offset, size);
        file.levelOffsets[level] = offset;
        offset += size;
    }
    // The checks above keep offset within the file, so the subtraction in the message cannot wrap.
    if (offset != file.bytes.size())
        return fail(std::to_string(file.bytes.size() - offset) + " bytes after the last level");
    return file;
}

VtfFile ReadVtfFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        VtfFile file;
        file.error = "cannot open " + path;
        return file;
    }
    return ParseVtf(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

RgbaImage DecodeVtfImage(std::int32_t format, std::uint32_t width, std::uint32_t height,
                         std::span<const std::uint8_t> data)
{
    RgbaImage image = RgbaImage::Allocate(int(width), int(height));
    const std::size_t pixels = std::size_t(width) * height;
    std::uint8_t* out = image.pixels.get();
    if (format == 3 || format == 12) {
        const std::size_t step = format == 3 ? 3 : 4;
        for (std::size_t i = 0; i < pixels; ++i) {
            const std::uint8_t* in = data.data() + i * step;
            out[i * 4 + 0] = in[2];
            out[i * 4 + 1] = in[1];
            out[i * 4 + 2] = in[0];
            out[i * 4 + 3] = step == 4 ? in[3] : 255;
        }
        return image;
    }
    // Whatever is not 3, 12 or 13 is taken as DXT5, so the caller must pass a supported format and
    // enough data for the size.
    squish::DecompressImage(out, int(width), int(height), data.data(), format == 13 ? squish::kDxt1 : squish::kDxt5);
    return image;
}

std::vector<float> DecodeHalfFloats(std::span<const std::uint8_t> data)
{
    std::vector<float> out(data.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::uint32_t half = U16(data.data() + i * 2);
        const int exponent = int(half >> 10) & 31;
        const double mantissa = half & 1023;
        double value;
        // Exponent 0 covers zero and subnormals, which lack the implicit 1024; 31 covers infinity
        // and NaN. Otherwise 0xC100 has exponent 16 and mantissa 256, so 1280 / 512 is 2.5, and
        // the sign bit makes it -2.5.
        if (exponent == 0)
            value = std::ldexp(mantissa, -24);
        else if (exponent == 31)
            value = mantissa ? NAN : INFINITY;
        else
            value = std::ldexp(1024 + mantissa, exponent - 25);
        out[i] = float((half & 0x8000) ? -value : value);
    }
    return out;
}

}  // namespace vtex::test
