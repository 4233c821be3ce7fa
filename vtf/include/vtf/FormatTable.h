#pragma once

// The image formats a texture file's header can name: number, name and how
// much an image takes. The facts only; what a reader decodes and how a writer
// lays out its file are theirs to work out from them.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace vtf {

enum class Format : std::int32_t {
    Rgba8888 = 0,
    Abgr8888 = 1,
    Rgb888 = 2,
    Bgr888 = 3,
    Rgb565 = 4,
    I8 = 5,
    Ia88 = 6,
    P8 = 7,
    A8 = 8,
    Rgb888Bluescreen = 9,
    Bgr888Bluescreen = 10,
    Argb8888 = 11,
    Bgra8888 = 12,
    Dxt1 = 13,
    Dxt3 = 14,
    Dxt5 = 15,
    Bgrx8888 = 16,
    Bgr565 = 17,
    Bgrx5551 = 18,
    Bgra4444 = 19,
    Dxt1OneBitAlpha = 20,
    Bgra5551 = 21,
    Uv88 = 22,
    Uvwq8888 = 23,
    Rgba16161616F = 24,
    Rgba16161616 = 25,
    Uvlx8888 = 26,
    R32F = 27,
    Rgb323232F = 28,
    Rgba32323232F = 29,
    NvDst16 = 30,
    NvDst24 = 31,
    NvIntz = 32,
    NvRawz = 33,
    AtiDst16 = 34,
    AtiDst24 = 35,
    NvNull = 36,
    Ati2n = 37,
    Ati1n = 38,
};

// The format field's value for "no image", as a missing thumbnail has it.
constexpr std::int32_t kNoThumbnail = -1;

// Block-compressed formats store 4 x 4 pixels a block, and a level smaller
// than that still takes one whole block.
constexpr std::uint32_t kBlockSide = 4;

struct FormatFacts {
    Format format;
    const char* name;
    // Bytes a pixel, or a 4 x 4 block when `blocks`; 0 for the depth and null
    // render formats, which are never stored in a file.
    std::uint32_t bytes;
    bool blocks;
    // Channels of floating-point numbers in linear light (HDR).
    bool floats;

    constexpr bool Stored() const { return bytes != 0; }
};

// Every format, at the index of its number.
inline constexpr std::array<FormatFacts, 39> kFormats{{
    {Format::Rgba8888, "RGBA8888", 4, false, false},
    {Format::Abgr8888, "ABGR8888", 4, false, false},
    {Format::Rgb888, "RGB888", 3, false, false},
    {Format::Bgr888, "BGR888", 3, false, false},
    {Format::Rgb565, "RGB565", 2, false, false},
    {Format::I8, "I8", 1, false, false},
    {Format::Ia88, "IA88", 2, false, false},
    {Format::P8, "P8", 1, false, false},
    {Format::A8, "A8", 1, false, false},
    {Format::Rgb888Bluescreen, "RGB888_BLUESCREEN", 3, false, false},
    {Format::Bgr888Bluescreen, "BGR888_BLUESCREEN", 3, false, false},
    {Format::Argb8888, "ARGB8888", 4, false, false},
    {Format::Bgra8888, "BGRA8888", 4, false, false},
    {Format::Dxt1, "DXT1", 8, true, false},
    {Format::Dxt3, "DXT3", 16, true, false},
    {Format::Dxt5, "DXT5", 16, true, false},
    {Format::Bgrx8888, "BGRX8888", 4, false, false},
    {Format::Bgr565, "BGR565", 2, false, false},
    {Format::Bgrx5551, "BGRX5551", 2, false, false},
    {Format::Bgra4444, "BGRA4444", 2, false, false},
    {Format::Dxt1OneBitAlpha, "DXT1_ONEBITALPHA", 8, true, false},
    {Format::Bgra5551, "BGRA5551", 2, false, false},
    {Format::Uv88, "UV88", 2, false, false},
    {Format::Uvwq8888, "UVWQ8888", 4, false, false},
    {Format::Rgba16161616F, "RGBA16161616F", 8, false, true},
    {Format::Rgba16161616, "RGBA16161616", 8, false, false},
    {Format::Uvlx8888, "UVLX8888", 4, false, false},
    {Format::R32F, "R32F", 4, false, true},
    {Format::Rgb323232F, "RGB323232F", 12, false, true},
    {Format::Rgba32323232F, "RGBA32323232F", 16, false, true},
    {Format::NvDst16, "NV_DST16", 0, false, false},
    {Format::NvDst24, "NV_DST24", 0, false, false},
    {Format::NvIntz, "NV_INTZ", 0, false, false},
    {Format::NvRawz, "NV_RAWZ", 0, false, false},
    {Format::AtiDst16, "ATI_DST16", 0, false, false},
    {Format::AtiDst24, "ATI_DST24", 0, false, false},
    {Format::NvNull, "NV_NULL", 0, false, false},
    {Format::Ati2n, "ATI2N", 16, true, false},
    {Format::Ati1n, "ATI1N", 8, true, false},
}};

constexpr bool FormatsInNumberOrder()
{
    for (std::size_t i = 0; i < kFormats.size(); ++i) {
        if (std::size_t(kFormats[i].format) != i)
            return false;
    }
    return true;
}
static_assert(FormatsInNumberOrder(), "kFormats is looked up by number");

constexpr const FormatFacts& Facts(Format format)
{
    return kFormats[std::size_t(format)];
}

// Bytes of one w x h image in the format: its pixels, or its blocks, a level
// smaller than a block taking a whole one; 0 for a format never stored. The
// one formula of an image's size, for the reader and the writer alike.
constexpr std::uint64_t BytesOf(const FormatFacts& facts, std::uint64_t width, std::uint64_t height)
{
    if (!facts.blocks)
        return width * height * facts.bytes;
    const std::uint64_t across = std::max<std::uint64_t>(1, (width + kBlockSide - 1) / kBlockSide);
    const std::uint64_t down = std::max<std::uint64_t>(1, (height + kBlockSide - 1) / kBlockSide);
    return across * down * facts.bytes;
}

// The facts of a header's format number, or nullptr for a number no format has.
constexpr const FormatFacts* FindFormat(std::int32_t number)
{
    return number >= 0 && std::size_t(number) < kFormats.size() ? &kFormats[std::size_t(number)] : nullptr;
}

}  // namespace vtf
