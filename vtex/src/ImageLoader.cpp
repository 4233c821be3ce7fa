/*
 * Turns the bytes of an image file into RGBA pixels, a format label and an alpha class.
 * LoadImageFile reads the file and passes its bytes to DecodeImage, which checks the size and the
 * header before it pays for a full decode by stb_image. Failures travel as exceptions with a
 * message for the user, and LoadImageFile adds the file's path to those raised while decoding.
 */
#include "ImageLoader.h"

#include "CompileError.h"
#include "FileBytes.h"
#include "StbImage.h"
#include "TgaHeader.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace vtex {
namespace {

const char* SniffFormat(const std::uint8_t* data, std::size_t size)
{
    static const std::uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size >= sizeof png && std::memcmp(data, png, sizeof png) == 0)
        return "PNG";
    if (size >= 2 && data[0] == 'B' && data[1] == 'M')
        return "BMP";
    if (size >= 4 && std::memcmp(data, "8BPS", 4) == 0)
        return "PSD";
    // TGA has no signature at its start, so it is what remains; DecodeImage asks InspectTga before
    // acting on it.
    return "TGA";
}

std::string SizeText(long long width, long long height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

// Swaps whole 32-bit pixels, so the channel order within each pixel is kept.
void MirrorRows(RgbaImage& image)
{
    for (int y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.Row(y));
        std::reverse(row, row + image.width);
    }
}

}  // namespace

bool IsValidTextureSide(long long side)
{
    // A power of two shares no bit with the number below it: 256 & 255 is 0, but 384 & 383 is 256.
    // Zero would pass that test, hence the lower bound.
    return side >= 1 && side <= kMaxTextureSide && (side & (side - 1)) == 0;
}

AlphaKind ClassifyAlpha(const RgbaImage& image)
{
    const std::uint8_t* p = image.pixels.get();
    const std::size_t count = std::size_t(image.width) * image.height;
    bool anyTransparent = false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t a = p[i * 4 + 3];
        if (a != 255) {
            // One in-between value settles the answer, so the scan stops here; a 0 must wait for
            // the remaining pixels.
            if (a != 0)
                return AlphaKind::EightBit;
            anyTransparent = true;
        }
    }
    return anyTransparent ? AlphaKind::OneBit : AlphaKind::Opaque;
}

LoadedImage DecodeImage(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        throw std::runtime_error("the file is empty");
    if (size > std::size_t(INT32_MAX))
        throw std::runtime_error("the file is too large to be an image");
    const int length = int(size);

    LoadedImage result;
    result.formatName = SniffFormat(data, size);

    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(data, length, &width, &height, &channels))
        throw std::runtime_error(std::string("not an image that can be read (") + stbi_failure_reason() + ")");
    if (!IsValidTextureSide(width) || !IsValidTextureSide(height))
        throw std::runtime_error("the image is " + SizeText(width, height) +
                                 "; width and height must each be a power of two from 1 to " +
                                 std::to_string(kMaxTextureSide));

    TgaLayout tga;
    if (std::strcmp(result.formatName, "TGA") == 0) {
        tga = InspectTga(data, size);
        if (tga.isTga && !tga.complete)
            throw std::runtime_error("the TGA file is truncated: its pixel data ends early");
    }

    int decodedWidth = 0, decodedHeight = 0;
    // The 4 forces RGBA output, while channels still receives the file's own count, which decides
    // below whether alpha is scanned.
    stbi_uc* pixels = stbi_load_from_memory(data, length, &decodedWidth, &decodedHeight, &channels, 4);
    if (!pixels)
        throw std::runtime_error(std::string("the image cannot be decoded (") + stbi_failure_reason() + ")");
    // The image takes the buffer before the size check, so a throw there frees it.
    result.image.pixels.reset(pixels);
    result.image.width = decodedWidth;
    result.image.height = decodedHeight;
    if (decodedWidth != width || decodedHeight != height)
        throw std::runtime_error("the image's header and its data disagree on its size");

    if (tga.rightToLeft)
        MirrorRows(result.image);
    // Only formats with an alpha channel can hold anything but opaque pixels.
    result.alpha = (channels == 2 || channels == 4) ? ClassifyAlpha(result.image) : AlphaKind::Opaque;
    return result;
}

LoadedImage LoadImageFile(const std::filesystem::path& file)
{
    const FileBytes bytes = ReadFileBytes(file, kMaxImageFileSize);
    try {
        return DecodeImage(bytes.data.get(), bytes.size);
    } catch (const std::bad_alloc&) {
        // Running out of memory says nothing about the file, so it passes on unwrapped.
        throw;
    } catch (const std::exception& e) {
        throw CompileError(file, e.what());
    }
}

}  // namespace vtex
