#include "decode/PixelDecode.h"

#include "decode/Inline.h"
#include "vtf/ByteOrder.h"

#include <cstring>

namespace vtf {
namespace {

// Where an output channel comes from: a byte of the pixel, or a constant.
constexpr int kZero = -1, kFull = -2;

template <int source>
VTF_INLINE std::uint8_t Channel(const std::uint8_t* pixel)
{
    if constexpr (source == kZero)
        return 0;
    else if constexpr (source == kFull)
        return 255;
    else
        return pixel[source];
}

// A format of whole bytes, `size` a pixel, red, green, blue and alpha taken
// from the bytes (or constants) named.
template <int size, int r, int g, int b, int a, bool bluescreen = false>
void DecodeBytes(const std::uint8_t* in, std::uint32_t width, std::uint8_t* out)
{
    for (std::uint32_t x = 0; x < width; ++x, in += size, out += 4) {
        out[0] = Channel<r>(in);
        out[1] = Channel<g>(in);
        out[2] = Channel<b>(in);
        out[3] = Channel<a>(in);
        if constexpr (bluescreen) {
            if (out[0] == 0 && out[1] == 0 && out[2] == 255)
                out[2] = out[3] = 0;
        }
    }
}

// A format stored as RGBA already.
void Copy(const std::uint8_t* in, std::uint32_t width, std::uint8_t* out)
{
    std::memcpy(out, in, std::size_t(width) * 4);
}

// n bits widened to 8 by repeating the top bits; one bit is all or nothing.
template <int bits>
constexpr std::uint32_t Widen(std::uint32_t value)
{
    if constexpr (bits == 1)
        return value ? 255 : 0;
    else
        return value << (8 - bits) | value >> (2 * bits - 8);
}

template <int shift, int bits>
VTF_INLINE std::uint8_t Field(std::uint32_t value)
{
    if constexpr (bits == 0)
        return 255;  // no such channel, or an unused one: opaque
    else
        return std::uint8_t(Widen<bits>((value >> shift) & ((1u << bits) - 1)));
}

// A format packed into a little-endian 16-bit number, each channel's lowest
// bit and width given; an alpha of width 0 is opaque.
template <int rShift, int rBits, int gShift, int gBits, int bShift, int bBits, int aShift, int aBits>
void DecodePacked(const std::uint8_t* in, std::uint32_t width, std::uint8_t* out)
{
    for (std::uint32_t x = 0; x < width; ++x, in += 2, out += 4) {
        const std::uint32_t value = le::ReadU16(in);
        out[0] = Field<rShift, rBits>(value);
        out[1] = Field<gShift, gBits>(value);
        out[2] = Field<bShift, bBits>(value);
        out[3] = Field<aShift, aBits>(value);
    }
}

}  // namespace

PixelRowDecoder PixelDecoderFor(Format format)
{
    switch (format) {
    case Format::Rgba8888: return Copy;
    case Format::Abgr8888: return DecodeBytes<4, 3, 2, 1, 0>;
    case Format::Rgb888: return DecodeBytes<3, 0, 1, 2, kFull>;
    case Format::Bgr888: return DecodeBytes<3, 2, 1, 0, kFull>;
    case Format::I8: return DecodeBytes<1, 0, 0, 0, kFull>;
    case Format::Ia88: return DecodeBytes<2, 0, 0, 0, 1>;
    case Format::A8: return DecodeBytes<1, kZero, kZero, kZero, 0>;
    case Format::Rgb888Bluescreen: return DecodeBytes<3, 0, 1, 2, kFull, true>;
    case Format::Bgr888Bluescreen: return DecodeBytes<3, 2, 1, 0, kFull, true>;
    case Format::Argb8888: return DecodeBytes<4, 3, 0, 1, 2>;
    case Format::Bgra8888: return DecodeBytes<4, 2, 1, 0, 3>;
    case Format::Bgrx8888: return DecodeBytes<4, 2, 1, 0, kFull>;
    case Format::Uv88: return DecodeBytes<2, 0, 1, kZero, kFull>;
    case Format::Uvwq8888: return Copy;
    case Format::Uvlx8888: return DecodeBytes<4, 0, 1, 2, kFull>;
    case Format::Rgb565: return DecodePacked<0, 5, 5, 6, 11, 5, 0, 0>;
    case Format::Bgr565: return DecodePacked<11, 5, 5, 6, 0, 5, 0, 0>;
    case Format::Bgrx5551: return DecodePacked<10, 5, 5, 5, 0, 5, 15, 0>;
    case Format::Bgra5551: return DecodePacked<10, 5, 5, 5, 0, 5, 15, 1>;
    case Format::Bgra4444: return DecodePacked<8, 4, 4, 4, 0, 4, 12, 4>;
    default: return nullptr;
    }
}

}  // namespace vtf
