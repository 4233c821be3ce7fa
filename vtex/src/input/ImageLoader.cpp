/*
 * Turns an image file, or its bytes, into a LoadedImage, picking the decoder from the first bytes:
 * texture file, PFM, TGA in bands, PNG by rows, and the image library for the rest. TGA has no
 * signature, so it is what remains when the other tests fail. The library's path runs from the
 * header checks through DecodePixels to FinishImage, which widens, mirrors and classifies the
 * pixels. The file loaders turn other errors into a CompileError with the file, but let
 * std::bad_alloc through. An image that comes back with incoming set needs FinishLoading, which
 * also sets its alpha.
 */
#include "input/ImageLoader.h"

#include "base/IncomingRows.h"
#include "input/FileBytes.h"
#include "input/PfmDecoder.h"
#include "input/PixelDataCheck.h"
#include "input/PngLoad.h"
#include "input/StbImage.h"
#include "input/TgaBands.h"
#include "input/VtfSource.h"
#include "vtex/CompileError.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>
#include <stdexcept>

namespace vtex {
namespace {

// The library tries each format's signature and takes TGA, which has none, last.
ContainerFormat SniffFormat(const std::uint8_t* data, std::size_t size)
{
    static const std::uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size >= sizeof png && std::memcmp(data, png, sizeof png) == 0)
        return ContainerFormat::Png;
    if (size >= 2 && data[0] == 'B' && data[1] == 'M')
        return ContainerFormat::Bmp;
    if (size >= 4 && std::memcmp(data, "8BPS", 4) == 0)
        return ContainerFormat::Psd;
    // This also answers for bytes of no known format; the header checks that follow have to refuse
    // those.
    return ContainerFormat::Tga;
}

const char* ContainerName(ContainerFormat format)
{
    switch (format) {
    case ContainerFormat::Tga: return "TGA";
    case ContainerFormat::Png: return "PNG";
    case ContainerFormat::Bmp: return "BMP";
    case ContainerFormat::Psd: return "PSD";
    }
    return "?";
}

std::string SizeText(long long width, long long height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

// Swaps whole 4-byte pixels from both ends inwards, so the image must already be RGBA. With a
// width of 4, pixels 0 and 3 change places, then 1 and 2; with an odd width the middle one stays.
void MirrorRows(RgbaImage& image)
{
    for (int y = 0; y < image.height; ++y) {
        std::uint8_t* row = image.Row(y);
        for (int left = 0, right = image.width - 1; left < right; ++left, --right)
            std::swap_ranges(row + left * 4, row + left * 4 + 4, row + right * 4);
    }
}

}  // namespace

bool IsValidTextureSide(long long side)
{
    // A power of two has a single bit set, so side & (side - 1) clears it to 0: 8 & 7 is 0, but 12
    // & 11 is 8. The test for at least 1 is needed because 0 would pass the bit test.
    return side >= 1 && side <= kMaxTextureSide && (side & (side - 1)) == 0;
}

void CheckTextureSides(long long width, long long height)
{
    if (!IsValidTextureSide(width) || !IsValidTextureSide(height))
        throw std::runtime_error("the image is " + SizeText(width, height) +
                                 "; width and height must each be a power of two from 1 to " +
                                 std::to_string(kMaxTextureSide));
}

// Stops at the first alpha that is neither 0 nor 255, as nothing later can change the answer.
// Alphas 255, 0, 255 give OneBit, 255, 0, 128 give EightBit, and 255 throughout gives Opaque, as
// does an image without pixels.
AlphaKind ClassifyAlpha(const RgbaImage& image)
{
    const std::uint8_t* p = image.pixels.get();
    const std::size_t count = std::size_t(image.width) * image.height;
    bool anyTransparent = false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t a = p[i * 4 + 3];
        if (a != 255) {
            if (a != 0)
                return AlphaKind::EightBit;
            anyTransparent = true;
        }
    }
    return anyTransparent ? AlphaKind::OneBit : AlphaKind::Opaque;
}

namespace {

// What the image library hands back, before it becomes RGBA.
struct DecodedPixels {
    // Holds `channels` bytes per pixel as decoded and 4 after WidenToRgba, which leaves `channels`
    // at the file's count. Widening the same pixels twice would therefore scramble them.
    PixelBuffer pixels;
    int width = 0, height = 0, channels = 0;
    const char* formatName = "";
    bool rightToLeft = false;
};

// stbi_failure_reason tells of the library's latest failure, so another failing library call in
// between would change the message.
std::runtime_error Unreadable()
{
    return std::runtime_error(std::string("not an image that can be read (") + stbi_failure_reason() + ")");
}

// The size as the image library reads it from the header; false when it
// cannot read the header. A BMP whose rows run from the top down gives a
// negative height: the height is its size.
bool ReadHeader(const std::uint8_t* data, std::size_t size, int& width, long long& height)
{
    int channels = 0, signedHeight = 0;
    if (!stbi_info_from_memory(data, int(size), &width, &signedHeight, &channels))
        return false;
    // Only in a BMP does the sign mean row order; another format's negative height stays negative
    // and fails the side check. The negation is done in long long because the lowest int has no
    // positive counterpart in int.
    height = SniffFormat(data, size) == ContainerFormat::Bmp && signedHeight < 0 ? -static_cast<long long>(signedHeight)
                                                                                 : signedHeight;
    return true;
}

// The header as the image library reads it, for the same refusals on every path.
void CheckHeader(const std::uint8_t* data, std::size_t size, int& width, int& height)
{
    long long side = 0;
    if (!ReadHeader(data, size, width, side))
        throw Unreadable();
    CheckTextureSides(width, side);
    // Narrowed only after the check has bounded the side by kMaxTextureSide.
    height = int(side);
}

DecodedPixels DecodePixels(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        throw std::runtime_error("the file is empty");
    // The image library takes the length as an int, so a larger size could not be passed on
    // intact.
    if (size > std::size_t(INT32_MAX))
        throw std::runtime_error("the file is too large to be an image");
    const int length = int(size);

    DecodedPixels decoded;
    const ContainerFormat format = SniffFormat(data, size);
    decoded.formatName = ContainerName(format);
    const auto truncated = [&] {
        return std::runtime_error(std::string("the ") + decoded.formatName +
                                  " file is truncated: its pixel data ends early");
    };
    int width = 0;
    long long height = 0;
    if (!ReadHeader(data, size, width, height)) {
        // A failed header read alone does not tell a file that was cut short from one that is no
        // image, so the layout is inspected for the better message.
        const PixelDataLayout layout = InspectPixelData(format, data, size);
        if (layout.understood && !layout.complete)
            throw truncated();  // cut inside its header
        throw Unreadable();
    }
    // Comes before the library allocates the pixels, so that a header with huge sides is refused
    // at no cost in memory.
    CheckTextureSides(width, height);
    const PixelDataLayout layout = InspectPixelData(format, data, size);
    // Asked before completeness, so a file with both faults is reported by its specific problem
    // and not as truncated.
    if (layout.problem)
        throw std::runtime_error(layout.problem);
    if (layout.understood && !layout.complete)
        throw truncated();
    decoded.rightToLeft = layout.rightToLeft;

    // Decoded in the file's own channels: widening to RGBA here, in place,
    // needs less memory than the library's copy.
    stbi_uc* pixels = stbi_load_from_memory(data, length, &decoded.width, &decoded.height, &decoded.channels, 0);
    if (!pixels)
        throw std::runtime_error(std::string("the image cannot be decoded (") + stbi_failure_reason() + ")");
    decoded.pixels.reset(pixels);
    // The sides checked above came from the header, while the buffer was sized by the decoder.
    // They must agree, because widening and mirroring compute their offsets from these numbers.
    // The 0 passed above leaves the channel count to the file, hence the range from 1 to 4.
    if (decoded.width != width || decoded.height != height || decoded.channels < 1 || decoded.channels > 4)
        throw std::runtime_error("the image's header and its data disagree");
    return decoded;
}

// Widens 1 (grey), 2 (grey, alpha) or 3 (RGB) channels to RGBA in the same
// block, from the last pixel back so that nothing is overwritten unread.
void WidenToRgba(DecodedPixels& decoded)
{
    const int n = decoded.channels;
    if (n == 4)
        return;
    const std::size_t count = std::size_t(decoded.width) * std::size_t(decoded.height);
    // When realloc fails, the old block still belongs to decoded.pixels and is freed with it. When
    // it succeeds, the old pointer is dead, so it is released without being freed before the new
    // one is taken over.
    auto* grown = static_cast<std::uint8_t*>(std::realloc(decoded.pixels.get(), count * 4));
    if (!grown)
        throw std::bad_alloc();
    decoded.pixels.release();
    decoded.pixels.reset(grown);
    // With 3 channels and 2 pixels, pixel 1 is read from bytes 3 to 5 and written to 4 to 7, then
    // pixel 0 goes from 0 to 2 into 0 to 3. Source and target overlap, which is why the values
    // pass through r, g, b and a before any is written.
    for (std::size_t i = count; i-- > 0;) {
        const std::uint8_t* in = grown + i * std::size_t(n);
        std::uint8_t r, g, b, a = 255;
        if (n >= 3) {
            r = in[0], g = in[1], b = in[2];
        } else {
            r = g = b = in[0];
            if (n == 2)
                a = in[1];
        }
        std::uint8_t* out = grown + i * 4;
        out[0] = r;
        out[1] = g;
        out[2] = b;
        out[3] = a;
    }
}

LoadedImage FinishImage(DecodedPixels decoded)
{
    const bool hasAlphaChannel = decoded.channels == 2 || decoded.channels == 4;
    WidenToRgba(decoded);
    LoadedImage result;
    result.formatName = decoded.formatName;
    result.image.width = decoded.width;
    result.image.height = decoded.height;
    result.image.pixels = std::move(decoded.pixels);
    // Has to follow the widening, since MirrorRows moves 4 bytes per pixel.
    if (decoded.rightToLeft)
        MirrorRows(result.image);
    // Without an alpha channel the widening wrote 255 everywhere, so the scan can be skipped.
    result.alpha = hasAlphaChannel ? ClassifyAlpha(result.image) : AlphaKind::Opaque;
    return result;
}

// The pixels go into hdr; image and alpha keep their defaults.
LoadedImage DecodeHdr(const std::uint8_t* data, std::size_t size)
{
    LoadedImage result;
    result.hdr = DecodePfm(data, size);
    result.formatName = "PFM";
    return result;
}

// An empty result means that this path does not apply and the caller should go on to the general
// one. Once the header is recognised as fit for bands, errors are thrown instead, such as sides
// that are not powers of two.
std::optional<LoadedImage> LoadTgaBands(const std::filesystem::path& file, ThreadPool* pool)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error || size > kMaxImageFileSize || !std::filesystem::is_regular_file(file, error))
        return std::nullopt;  // the general path reports it
    std::uint8_t header[18];
    {
        std::ifstream in(file, std::ios::binary);
        if (!in.read(reinterpret_cast<char*>(header), sizeof header))
            return std::nullopt;
    }
    if (SniffFormat(header, sizeof header) != ContainerFormat::Tga)
        return std::nullopt;
    const auto tga = FindTgaPixels(header, sizeof header, size);
    if (!tga)
        return std::nullopt;
    // The sides are not used afterwards: the call is made for what it throws.
    int width = 0, height = 0;
    CheckHeader(header, sizeof header, width, height);
    // Stands in when the caller gives no pool.
    ThreadPool single(1);
    return DecodeTgaBands(
        *tga,
        [&](std::uint64_t offset, std::size_t count, std::uint8_t* out) {
            // Every call opens its own stream, so bands read at the same time do not share a file
            // position.
            std::ifstream in(file, std::ios::binary);
            in.seekg(std::streamoff(offset));
            if (!in.read(reinterpret_cast<char*>(out), std::streamsize(count)))
                throw CompileError(file, "cannot read the whole file");
        },
        pool ? *pool : single);
}

// Whether a file begins as a texture file does.
bool BeginsAsVtf(const std::filesystem::path& file)
{
    // A file shorter than the signature fails the read and counts as no texture file.
    std::uint8_t head[sizeof vtf::kSignature] = {};
    std::ifstream in(file, std::ios::binary);
    return in.read(reinterpret_cast<char*>(head), sizeof head) && LooksLikeVtf(head, sizeof head);
}

}  // namespace

LoadedImage DecodeImage(const std::uint8_t* data, std::size_t size, ThreadPool* pool)
{
    // Texture files and PFM are asked for first because SniffFormat knows neither and would call
    // them TGA.
    if (LooksLikeVtf(data, size))
        return std::move(DecodeVtfImages(data, size, pool, true).front());
    if (LooksLikePfm(data, size))
        return DecodeHdr(data, size);
    if (const auto tga =
            SniffFormat(data, size) == ContainerFormat::Tga ? FindTgaPixels(data, size, size) : std::nullopt) {
        int width = 0, height = 0;
        // These are the same 18 bytes that LoadTgaBands checks, so a TGA is refused alike from
        // memory and from disk.
        CheckHeader(data, 18, width, height);
        ThreadPool single(1);
        return DecodeTgaBands(
            *tga,
            [&](std::uint64_t offset, std::size_t count, std::uint8_t* out) { std::memcpy(out, data + offset, count); },
            pool ? *pool : single);
    }
    return FinishImage(DecodePixels(data, size));
}

namespace {

LoadedImage LoadFile(const std::filesystem::path& file, ThreadPool* pool, bool streamed)
{
    try {
        // A texture file is read an image at a time: here, its first.
        if (BeginsAsVtf(file))
            return std::move(LoadVtfImages(file, pool, true).front());
        // The common large texture, an uncompressed TGA, is read in bands
        // straight into the image, on all threads.
        if (auto loaded = LoadTgaBands(file, pool))
            return std::move(*loaded);
        DecodedPixels decoded;
        {
            FileBytes bytes = ReadFileBytes(file, kMaxImageFileSize);
            if (LooksLikePfm(bytes.data.get(), bytes.size))
                return DecodeHdr(bytes.data.get(), bytes.size);
            // A PNG goes row by row, after the same checks of its header.
            if (SniffFormat(bytes.data.get(), bytes.size) == ContainerFormat::Png && bytes.size <= INT32_MAX) {
                // A PNG beyond INT32_MAX bytes skips this block and is refused by DecodePixels.
                int width = 0, height = 0;
                CheckHeader(bytes.data.get(), bytes.size, width, height);
                // Run for the exception it throws: the bytes go through the library's path to get
                // its message, and any decoded pixels are dropped.
                const auto whyRefused = [](const FileBytes& b) { DecodePixels(b.data.get(), b.size); };
                // An empty result falls through to the library's decoder below.
                if (auto loaded = LoadPngRows(file, bytes, streamed, whyRefused))
                    return std::move(*loaded);
            }
            decoded = DecodePixels(bytes.data.get(), bytes.size);
        }  // the file's bytes go before the image grows
        return FinishImage(std::move(decoded));
    } catch (const CompileError&) {
        // Passed on unchanged, as it was already made with its file; the last handler would wrap
        // it again.
        throw;
    } catch (const std::bad_alloc&) {
        // Kept apart from the handler below, which would otherwise turn lack of memory into a
        // complaint about the file.
        throw;
    } catch (const std::exception& e) {
        throw CompileError(file, e.what());
    }
}

}  // namespace

LoadedImage LoadImageFile(const std::filesystem::path& file, ThreadPool* pool)
{
    return LoadFile(file, pool, false);
}

LoadedImage StartLoadingImageFile(const std::filesystem::path& file, ThreadPool* pool)
{
    return LoadFile(file, pool, true);
}

void FinishLoading(LoadedImage& image)
{
    // An image that was complete on loading already has its alpha, and a second call ends here
    // too, because incoming is dropped below.
    if (!image.incoming)
        return;
    // The alpha kind depends on every pixel, so it is taken from Finish. If that throws, incoming
    // stays set.
    image.alpha = image.incoming->Finish();
    image.incoming.reset();
}

std::vector<LoadedImage> LoadSourceImages(const std::filesystem::path& file, ThreadPool* pool, bool streamed)
{
    // LoadFile would give only the first image of a texture file, so these are loaded here in
    // full; streamed has no effect on them.
    if (IsVtfFile(file))
        return LoadVtfImages(file, pool);
    std::vector<LoadedImage> images;
    images.push_back(LoadFile(file, pool, streamed));
    return images;
}

}  // namespace vtex
