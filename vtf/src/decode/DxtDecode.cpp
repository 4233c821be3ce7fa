#include "decode/DxtDecode.h"

#include "decode/AlphaBlock.h"
#include "vtf/ByteOrder.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vtf {
namespace {

// A pixel as a word whose bytes in memory are R, G, B, A.
constexpr std::uint32_t Pixel(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a)
{
    if constexpr (std::endian::native == std::endian::little)
        return r | g << 8 | b << 16 | a << 24;
    else
        return r << 24 | g << 16 | b << 8 | a;
}

constexpr std::uint32_t kAlphaMask = Pixel(0, 0, 0, 255);

struct Rgb {
    std::uint32_t r, g, b;
};

// A 5:6:5 colour widened to 8 bits a channel by repeating its top bits.
VTF_INLINE Rgb Unpack565(const std::uint8_t* p)
{
    const std::uint32_t value = le::ReadU16(p);
    const std::uint32_t r = (value >> 11) & 0x1f, g = (value >> 5) & 0x3f, b = value & 0x1f;
    return {r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2};
}

// The four colours of a colour block, alpha 255 but where DXT1's
// three-colour mode makes the fourth transparent black.
VTF_INLINE void ColourPalette(const std::uint8_t* block, bool dxt1, std::uint32_t palette[4])
{
    const std::uint32_t a = le::ReadU16(block), b = le::ReadU16(block + 2);
    const Rgb c = Unpack565(block), d = Unpack565(block + 2);
    palette[0] = Pixel(c.r, c.g, c.b, 255);
    palette[1] = Pixel(d.r, d.g, d.b, 255);
    if (dxt1 && a <= b) {
        palette[2] = Pixel((c.r + d.r) / 2, (c.g + d.g) / 2, (c.b + d.b) / 2, 255);
        palette[3] = Pixel(0, 0, 0, 0);
    } else {
        palette[2] = Pixel((2 * c.r + d.r) / 3, (2 * c.g + d.g) / 3, (2 * c.b + d.b) / 3, 255);
        palette[3] = Pixel((c.r + 2 * d.r) / 3, (c.g + 2 * d.g) / 3, (c.b + 2 * d.b) / 3, 255);
    }
}

// The eight alpha values of a DXT5 alpha block, as pixels.
VTF_INLINE void AlphaPalette(const std::uint8_t* block, std::uint32_t palette[8])
{
    std::uint32_t values[8];
    AlphaBlockValues(block, values);
    for (int i = 0; i < 8; ++i)
        palette[i] = Pixel(0, 0, 0, values[i]);
}

VTF_INLINE void Store(std::uint8_t* row, const std::uint32_t pixels[4], std::uint32_t columns)
{
    if (columns == 4)
        std::memcpy(row, pixels, 16);
    else
        std::memcpy(row, pixels, std::size_t(columns) * 4);
}

#if defined(__SSE2__)
// A whole block's pixels from its palette and 2-bit indices, a row of four
// at a time: an index's two bits become masks that pick the colour by XOR,
// with nothing read back from memory.
struct BlockPicker {
    __m128i p0, x1, x2, x3;
    // Each colour goes to a register of its own: a palette written to memory
    // and read back whole would wait for the writes to land.
    explicit VTF_INLINE BlockPicker(const std::uint32_t palette[4])
    {
        p0 = _mm_set1_epi32(int(palette[0]));
        const __m128i p1 = _mm_set1_epi32(int(palette[1])), p2 = _mm_set1_epi32(int(palette[2]));
        const __m128i p3 = _mm_set1_epi32(int(palette[3]));
        x1 = _mm_xor_si128(p0, p1);
        x2 = _mm_xor_si128(p0, p2);
        x3 = _mm_xor_si128(_mm_xor_si128(x1, p2), p3);  // p0 ^ p1 ^ p2 ^ p3
    }
    // The row of pixels whose indices are the byte `bits`.
    VTF_INLINE __m128i Row(std::uint32_t bits) const
    {
        const __m128i low = _mm_set_epi32(0x40, 0x10, 0x04, 0x01), high = _mm_add_epi32(low, low);
        const __m128i v = _mm_set1_epi32(int(bits));
        const __m128i m0 = _mm_cmpeq_epi32(_mm_and_si128(v, low), low);
        const __m128i m1 = _mm_cmpeq_epi32(_mm_and_si128(v, high), high);
        const __m128i picked = _mm_xor_si128(_mm_and_si128(m0, x1), _mm_and_si128(m1, x2));
        return _mm_xor_si128(_mm_xor_si128(p0, picked), _mm_and_si128(_mm_and_si128(m0, m1), x3));
    }
};
#endif

}  // namespace

void DecodeDxt1Row(const std::uint8_t* blocks, std::uint32_t width, std::uint32_t rows, std::uint8_t* out,
                   std::size_t stride)
{
    for (std::uint32_t x = 0; x < width; x += 4, blocks += 8, out += 16) {
        std::uint32_t palette[4];
        ColourPalette(blocks, true, palette);
        const std::uint32_t columns = std::min(4u, width - x);
#if defined(__SSE2__)
        if (columns == 4) {
            const BlockPicker picker(palette);
            for (std::uint32_t y = 0; y < rows; ++y)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + y * stride), picker.Row(blocks[4 + y]));
            continue;
        }
#endif
        for (std::uint32_t y = 0; y < rows; ++y) {
            const std::uint32_t bits = blocks[4 + y];
            const std::uint32_t pixels[4] = {palette[bits & 3], palette[(bits >> 2) & 3], palette[(bits >> 4) & 3],
                                             palette[bits >> 6]};
            Store(out + y * stride, pixels, columns);
        }
    }
}

void DecodeDxt5Row(const std::uint8_t* blocks, std::uint32_t width, std::uint32_t rows, std::uint8_t* out,
                   std::size_t stride)
{
    for (std::uint32_t x = 0; x < width; x += 4, blocks += 16, out += 16) {
        std::uint32_t alphas[8], colours[4];
        AlphaPalette(blocks, alphas);
        ColourPalette(blocks + 8, false, colours);
        for (std::uint32_t& colour : colours)
            colour &= ~kAlphaMask;
        const std::uint64_t alphaBits = AlphaIndexBits(blocks);
        const std::uint32_t columns = std::min(4u, width - x);
#if defined(__SSE2__)
        if (columns == 4) {
            const BlockPicker picker(colours);
            for (std::uint32_t y = 0; y < rows; ++y) {
                const std::uint32_t a = std::uint32_t(alphaBits >> (12 * y));
                const __m128i alpha = _mm_set_epi32(int(alphas[(a >> 9) & 7]), int(alphas[(a >> 6) & 7]),
                                                    int(alphas[(a >> 3) & 7]), int(alphas[a & 7]));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + y * stride),
                                 _mm_or_si128(picker.Row(blocks[12 + y]), alpha));
            }
            continue;
        }
#endif
        for (std::uint32_t y = 0; y < rows; ++y) {
            const std::uint32_t bits = blocks[12 + y];
            const std::uint32_t a = std::uint32_t(alphaBits >> (12 * y));
            const std::uint32_t pixels[4] = {
                colours[bits & 3] | alphas[a & 7], colours[(bits >> 2) & 3] | alphas[(a >> 3) & 7],
                colours[(bits >> 4) & 3] | alphas[(a >> 6) & 7], colours[bits >> 6] | alphas[(a >> 9) & 7]};
            Store(out + y * stride, pixels, columns);
        }
    }
}

void DecodeDxt3Row(const std::uint8_t* blocks, std::uint32_t width, std::uint32_t rows, std::uint8_t* out,
                   std::size_t stride)
{
    for (std::uint32_t x = 0; x < width; x += 4, blocks += 16, out += 16) {
        std::uint32_t colours[4];
        ColourPalette(blocks + 8, false, colours);
        for (std::uint32_t& colour : colours)
            colour &= ~kAlphaMask;
        const std::uint32_t columns = std::min(4u, width - x);
        for (std::uint32_t y = 0; y < rows; ++y) {
            // Four 4-bit alphas, the first in the low nibble, widened by repeating them.
            const std::uint32_t nibbles = le::ReadU16(blocks + 2 * y);
            std::uint32_t alphas[4];
            for (std::uint32_t i = 0; i < 4; ++i)
                alphas[i] = Pixel(0, 0, 0, ((nibbles >> (4 * i)) & 15) * 17);
            const std::uint32_t bits = blocks[12 + y];
            const std::uint32_t pixels[4] = {colours[bits & 3] | alphas[0], colours[(bits >> 2) & 3] | alphas[1],
                                             colours[(bits >> 4) & 3] | alphas[2], colours[bits >> 6] | alphas[3]};
            Store(out + y * stride, pixels, columns);
        }
    }
}

}  // namespace vtf
