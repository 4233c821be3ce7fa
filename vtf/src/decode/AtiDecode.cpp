/*
 * Decodes a row of ATI1N or ATI2N blocks into opaque RGBA pixels through one template, whose
 * parameter sets the block size and whether there is a second channel. Each channel is first
 * unpacked into 16 texels, and those inside the image are then written out. For two channels, blue
 * comes from a table shared by all calls.
 */
#include "decode/AtiDecode.h"

#include "decode/AlphaBlock.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vtf {
namespace {

// The z byte for each pair of x and y bytes, indexed by x << 8 | y.
struct NormalZTable {
    std::array<std::uint8_t, 65536> z{};
    NormalZTable()
    {
        for (std::uint32_t x = 0; x < 256; ++x) {
            for (std::uint32_t y = 0; y < 256; ++y) {
                const double nx = x / 127.5 - 1.0, ny = y / 127.5 - 1.0;
                // Pairs outside the unit circle are clamped to z = 0: x = y = 255 gives 1 - 1 - 1
                // = -1, hence 0, stored as 128.
                const double nz = std::sqrt(std::max(0.0, 1.0 - nx * nx - ny * ny));
                z[x << 8 | y] = std::uint8_t(std::lround(nz * 127.5 + 127.5));
            }
        }
    }
};

const NormalZTable& ZTable()
{
    // Built on the first call; the language makes that initialisation thread-safe.
    static const NormalZTable table;
    return table;
}

// The 16 values of one channel's block, texel by texel, rows top first.
VTF_INLINE void ChannelBlock(const std::uint8_t* block, std::uint8_t texels[16])
{
    std::uint32_t values[8];
    AlphaBlockValues(block, values);
    const std::uint64_t bits = AlphaIndexBits(block);
    // Each texel has a 3-bit index, lowest bits first: texel 5 uses bits 15 to 17.
    for (int i = 0; i < 16; ++i)
        texels[i] = std::uint8_t(values[(bits >> (3 * i)) & 7]);
}

template <bool twoChannels>
void DecodeRow(const std::uint8_t* blocks, std::uint32_t width, std::uint32_t rows, std::uint8_t* out,
               std::size_t stride)
{
    constexpr std::size_t kBlockBytes = twoChannels ? 16 : 8;
    const NormalZTable* table = twoChannels ? &ZTable() : nullptr;
    for (std::uint32_t x = 0; x < width; x += 4, blocks += kBlockBytes, out += 16) {
        std::uint8_t first[16], second[16];
        ChannelBlock(blocks, first);
        if constexpr (twoChannels)
            ChannelBlock(blocks + 8, second);
        // At width 10 the third block starts at x = 8 and writes only 2 columns, so nothing lands
        // past the row's end.
        const std::uint32_t columns = std::min(4u, width - x);
        for (std::uint32_t y = 0; y < rows; ++y) {
            std::uint8_t* o = out + y * stride;
            for (std::uint32_t c = 0; c < columns; ++c, o += 4) {
                const std::uint8_t v = first[y * 4 + c];
                if constexpr (twoChannels) {
                    const std::uint8_t w = second[y * 4 + c];
                    o[0] = v;
                    o[1] = w;
                    o[2] = table->z[std::uint32_t(v) << 8 | w];
                } else {
                    o[0] = o[1] = o[2] = v;
                }
                o[3] = 255;
            }
        }
    }
}

}  // namespace

void DecodeAti1nRow(const std::uint8_t* blocks, std::uint32_t width, std::uint32_t rows, std::uint8_t* out,
                    std::size_t stride)
{
    DecodeRow<false>(blocks, width, rows, out, stride);
}

void DecodeAti2nRow(const std::uint8_t* blocks, std::uint32_t width, std::uint32_t rows, std::uint8_t* out,
                    std::size_t stride)
{
    DecodeRow<true>(blocks, width, rows, out, stride);
}

}  // namespace vtf
