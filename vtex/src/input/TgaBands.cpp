/*
 * Decodes plain 24- and 32-bit TGA pixels into RGBA on several threads. FindTgaPixels vets the
 * header and file size and yields a layout; DecodeTgaBands relies on those checks, cuts the rows
 * into bands, and has each pool task read its own bytes and write its own image rows. Within a
 * row, an SSSE3 shuffle converts as many pixels as it can and reports how many, and a plain loop
 * finishes from there. Each band gathers its alpha findings locally and merges them into shared
 * atomics, from which the image's alpha kind is chosen.
 */
#include "input/TgaBands.h"

#include "vtf/ByteOrder.h"

#include <algorithm>
#include <atomic>
#include <vector>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#endif

namespace vtex {
namespace {

constexpr std::size_t kBandBytes = std::size_t(256) << 10;

// Pixels [0, return value) of a row stored left to right made RGBA; the rest
// is left to the plain loop. Four pixels a step, their bytes reordered in one
// shuffle.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
__attribute__((target("ssse3"))) int ShuffleBgrRow(const std::uint8_t* in, int width, std::uint8_t* out)
{
    // An index of -1 makes the shuffle write zero, so the alpha byte is empty until the OR with
    // opaque sets it to 255.
    const __m128i order = _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    int x = 0;
    // With five pixels left, 15 bytes, the load would run one byte past the row, and on a band's
    // last row past its buffer. A width of 10 takes steps at 0 and 4 and returns 8.
    for (; x + 6 <= width; x += 4) {  // the load reads 16 of the 18 bytes of six pixels
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + std::size_t(x) * 3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + std::size_t(x) * 4),
                         _mm_or_si128(_mm_shuffle_epi8(bytes, order), opaque));
    }
    return x;
}

__attribute__((target("ssse3"))) int ShuffleBgraRow(const std::uint8_t* in, int width, std::uint8_t* out,
                                                    bool& transparent, bool& partial)
{
    const __m128i order = _mm_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
    const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
    __m128i zero = _mm_setzero_si128(), between = _mm_setzero_si128();
    int x = 0;
    // Four pixels are exactly the 16 bytes loaded, so no spare pixels are needed here.
    for (; x + 4 <= width; x += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + std::size_t(x) * 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + std::size_t(x) * 4), _mm_shuffle_epi8(pixels, order));
        const __m128i alpha = _mm_and_si128(pixels, alphaMask);
        // Each lane becomes all ones where alpha is 0 (none) or 255 (full); a lane that is neither
        // leaves its alpha bits in between.
        const __m128i none = _mm_cmpeq_epi32(alpha, _mm_setzero_si128()), full = _mm_cmpeq_epi32(alpha, alphaMask);
        zero = _mm_or_si128(zero, none);
        between = _mm_or_si128(between, _mm_andnot_si128(_mm_or_si128(none, full), alphaMask));
    }
    // movemask gathers the top bit of each byte, so one marked lane in the row is enough. The |=
    // keeps what earlier rows of the band found.
    transparent |= _mm_movemask_epi8(zero) != 0;
    partial |= _mm_movemask_epi8(between) != 0;
    return x;
}

bool ShuffleRuns()
{
    // The processor is asked once; initialising a local static is thread-safe, which matters as
    // pool tasks call this.
    static const bool runs = __builtin_cpu_supports("ssse3");
    return runs;
}
#else
int ShuffleBgrRow(const std::uint8_t*, int, std::uint8_t*)
{
    return 0;
}

int ShuffleBgraRow(const std::uint8_t*, int, std::uint8_t*, bool&, bool&)
{
    return 0;
}

bool ShuffleRuns()
{
    return false;
}
#endif

}  // namespace

std::optional<TgaPixelLayout> FindTgaPixels(const std::uint8_t* header, std::size_t headerSize, std::uintmax_t fileSize)
{
    if (headerSize < 18)
        return std::nullopt;
    const int idLength = header[0], colourMapType = header[1], imageType = header[2];
    const int bits = header[16], descriptor = header[17];
    // Without a colour map the pixels follow the id field directly, which pixelOffset below
    // depends on.
    if (colourMapType != 0 || imageType != 2 || (bits != 24 && bits != 32))
        return std::nullopt;
    TgaPixelLayout layout;
    layout.width = vtf::le::ReadU16(header + 12);
    layout.height = vtf::le::ReadU16(header + 14);
    layout.bytesPerPixel = bits / 8;
    layout.topOrigin = descriptor & 0x20;
    layout.rightToLeft = descriptor & 0x10;
    layout.pixelOffset = 18 + std::size_t(idLength);
    // Widened before multiplying: two 16-bit sides and 4 bytes a pixel can reach about 17 * 10^9,
    // beyond 32 bits.
    const std::uintmax_t pixelBytes =
        std::uintmax_t(layout.width) * std::uintmax_t(layout.height) * std::uintmax_t(layout.bytesPerPixel);
    // Refusing a zero width also keeps DecodeTgaBands from dividing by a zero rowBytes.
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
    // At 1024 x 1024 in 24 bits a row is 3072 bytes, so a band has 262144 / 3072 = 85 rows; 13
    // bands result, the last with 4 rows. A row longer than kBandBytes still gets a band of its
    // own.
    const int bandRows = int(std::max<std::size_t>(1, kBandBytes / rowBytes));
    const int bands = (layout.height + bandRows - 1) / bandRows;
    std::atomic<bool> anyTransparent = false, anyPartial = false;
    RgbaImage& image = result.image;
    // Bands cover separate rows, so they write to the image without a lock.
    pool.Run(std::size_t(bands), [&](std::size_t band) {
        const int first = int(band) * bandRows;
        const int rows = std::min(bandRows, layout.height - first);
        std::vector<std::uint8_t> bytes(rowBytes * std::size_t(rows));
        read(layout.pixelOffset + std::uint64_t(first) * rowBytes, bytes.size(), bytes.data());
        bool transparent = false, partial = false;
        for (int r = 0; r < rows; ++r) {
            const int stored = first + r;  // rows are stored bottom first unless the origin is at the top
            std::uint8_t* out = image.Row(layout.topOrigin ? stored : layout.height - 1 - stored);
            const std::uint8_t* in = bytes.data() + std::size_t(r) * rowBytes;
            // Mirrored rows are read forwards but written from the last pixel back.
            const int step = layout.rightToLeft ? -4 : 4;
            if (layout.rightToLeft)
                out += std::size_t(layout.width - 1) * 4;
            // The shuffles write left to right, so mirrored rows go wholly through the plain loop.
            const bool shuffle = !layout.rightToLeft && ShuffleRuns();
            if (layout.bytesPerPixel == 3) {
                const int done = shuffle ? ShuffleBgrRow(in, layout.width, out) : 0;
                in += std::size_t(done) * 3, out += std::size_t(done) * 4;
                for (int x = done; x < layout.width; ++x, in += 3, out += step) {
                    out[0] = in[2];
                    out[1] = in[1];
                    out[2] = in[0];
                    out[3] = 255;
                }
            } else {
                // The shuffle records alpha for the pixels it converts; the loop below does so for
                // the rest.
                const int done = shuffle ? ShuffleBgraRow(in, layout.width, out, transparent, partial) : 0;
                in += std::size_t(done) * 4, out += std::size_t(done) * 4;
                for (int x = done; x < layout.width; ++x, in += 4, out += step) {
                    out[0] = in[2];
                    out[1] = in[1];
                    out[2] = in[0];
                    out[3] = in[3];
                    transparent |= in[3] == 0;
                    partial |= in[3] != 0 && in[3] != 255;
                }
            }
        }
        // Stored only when true, so that no band wipes out another's finding.
        if (transparent)
            anyTransparent = true;
        if (partial)
            anyPartial = true;
    });
    // One partial alpha outweighs any number of zero ones, since a single bit cannot hold it.
    result.alpha = anyPartial ? AlphaKind::EightBit : anyTransparent ? AlphaKind::OneBit : AlphaKind::Opaque;
    return result;
}

}  // namespace vtex
