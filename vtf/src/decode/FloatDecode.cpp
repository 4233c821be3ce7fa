#include "decode/FloatDecode.h"

#include "decode/Inline.h"
#include "vtf/ByteOrder.h"
#include "vtf/VtfDecode.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vtf {
namespace {

std::uint8_t ToByte(float unit)
{
    return std::uint8_t(std::clamp(unit, 0.0f, 1.0f) * 255.0f + 0.5f);
}

float LinearToSrgb(float linear)
{
    return linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
}

// Every half float, as a byte of colour (sRGB) and of alpha; NaN reads as 0.
// Full floats go through their nearest half, far finer than a byte's steps.
struct HalfTables {
    std::array<std::uint8_t, 65536> colour{}, alpha{};
    HalfTables()
    {
        for (std::uint32_t bits = 0; bits < 65536; ++bits) {
            float value = HalfToFloat(std::uint16_t(bits));
            if (std::isnan(value))
                value = 0;
            colour[bits] = ToByte(LinearToSrgb(std::clamp(value, 0.0f, 1.0f)));
            alpha[bits] = ToByte(value);
        }
    }
};

const HalfTables& Tables()
{
    static const HalfTables tables;
    return tables;
}

// How a format stores a channel, and how many of the four it stores:
// grey (1) goes to red, green and blue; a missing alpha is opaque.
enum class Wide { Half, Float, Unsigned16 };

template <Wide kind>
constexpr std::size_t kChannelBytes = kind == Wide::Float ? 4 : 2;

template <Wide kind>
VTF_INLINE float ReadFloat(const std::uint8_t* p)
{
    if constexpr (kind == Wide::Half)
        return HalfToFloat(std::uint16_t(le::ReadU16(p)));
    else if constexpr (kind == Wide::Float)
        return le::ReadF32(p);
    else
        return float(le::ReadU16(p)) / 65535.0f;
}

// The half float bits whose table entry shows the channel.
template <Wide kind>
VTF_INLINE std::uint16_t HalfBits(const std::uint8_t* p)
{
    if constexpr (kind == Wide::Half)
        return std::uint16_t(le::ReadU16(p));
    else
        return FloatToHalf(le::ReadF32(p));
}

template <Wide kind, int channels>
void DecodeFloats(const std::uint8_t* in, std::uint32_t width, float* out)
{
    constexpr std::size_t step = kChannelBytes<kind>;
    for (std::uint32_t x = 0; x < width; ++x, in += step * channels, out += 4) {
        if constexpr (channels == 1) {
            out[0] = out[1] = out[2] = ReadFloat<kind>(in);
        } else {
            for (int c = 0; c < 3; ++c)
                out[c] = ReadFloat<kind>(in + step * c);
        }
        out[3] = channels == 4 ? ReadFloat<kind>(in + step * 3) : 1.0f;
    }
}

template <Wide kind, int channels>
void DecodeForScreen(const std::uint8_t* in, std::uint32_t width, std::uint8_t* out)
{
    constexpr std::size_t step = kChannelBytes<kind>;
    if constexpr (kind == Wide::Unsigned16) {
        for (std::uint32_t x = 0; x < width; ++x, in += step * channels, out += 4) {
            for (int c = 0; c < 4; ++c)
                out[c] = std::uint8_t((le::ReadU16(in + step * c) * 255 + 32767) / 65535);
        }
    } else {
        const HalfTables& tables = Tables();
        for (std::uint32_t x = 0; x < width; ++x, in += step * channels, out += 4) {
            if constexpr (channels == 1) {
                out[0] = out[1] = out[2] = tables.colour[HalfBits<kind>(in)];
            } else {
                for (int c = 0; c < 3; ++c)
                    out[c] = tables.colour[HalfBits<kind>(in + step * c)];
            }
            out[3] = channels == 4 ? tables.alpha[HalfBits<kind>(in + step * 3)] : 255;
        }
    }
}

template <Wide kind, int channels>
constexpr WideDecoders kDecoders{DecodeFloats<kind, channels>, DecodeForScreen<kind, channels>};

}  // namespace

WideDecoders WideDecodersFor(Format format)
{
    switch (format) {
    case Format::Rgba16161616F: return kDecoders<Wide::Half, 4>;
    case Format::Rgba16161616: return kDecoders<Wide::Unsigned16, 4>;
    case Format::R32F: return kDecoders<Wide::Float, 1>;
    case Format::Rgb323232F: return kDecoders<Wide::Float, 3>;
    case Format::Rgba32323232F: return kDecoders<Wide::Float, 4>;
    default: return {};
    }
}

}  // namespace vtf
