#pragma once

#include "Image.h"
#include "ThreadPool.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace vtex {

// Width and height must each be a power of two no larger than this.
constexpr int kMaxTextureSide = 8192;
// No legal image file of that size comes near this.
constexpr std::uintmax_t kMaxImageFileSize = std::uintmax_t(1) << 30;

enum class AlphaKind {
    Opaque,    // every alpha is 255
    OneBit,    // only 0 and 255, at least one 0
    EightBit,  // some value in between
};

struct LoadedImage {
    RgbaImage image;  // empty for an HDR image
    FloatImage hdr;   // the pixels of an HDR image (PFM), otherwise empty
    AlphaKind alpha = AlphaKind::Opaque;
    const char* formatName = "";  // "TGA", "PNG", ...

    bool IsHdr() const { return hdr.width > 0; }
    int Width() const { return IsHdr() ? hdr.width : image.width; }
    int Height() const { return IsHdr() ? hdr.height : image.height; }
};

// Decodes an image file's bytes. Throws std::runtime_error with a message fit
// for the user for anything that is not a usable texture. A pool, when given,
// shares the work where the format allows.
LoadedImage DecodeImage(const std::uint8_t* data, std::size_t size, ThreadPool* pool = nullptr);

// Reads and decodes a file; throws CompileError naming the file.
LoadedImage LoadImageFile(const std::filesystem::path& file, ThreadPool* pool = nullptr);

AlphaKind ClassifyAlpha(const RgbaImage& image);

bool IsValidTextureSide(long long side);

}  // namespace vtex
