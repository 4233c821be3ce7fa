#pragma once

#include "vtex/Image.h"

#include <cstdint>
#include <filesystem>

namespace vtex {

class ThreadPool;

// Width and height must each be a power of two no larger than this.
constexpr int kMaxTextureSide = 8192;
// No legal image file of that size comes near this.
constexpr std::uintmax_t kMaxImageFileSize = std::uintmax_t(1) << 30;

bool IsValidTextureSide(long long side);

enum class AlphaKind {
    Opaque,    // every alpha is 255
    OneBit,    // only 0 and 255, at least one 0
    EightBit,  // some value in between
};

// A source image as the compiler reads it.
struct LoadedImage {
    RgbaImage image;  // empty for an HDR image
    FloatImage hdr;   // the pixels of an HDR image (PFM), otherwise empty
    AlphaKind alpha = AlphaKind::Opaque;
    const char* formatName = "";  // "TGA", "PNG", ...

    bool IsHdr() const { return hdr.width > 0; }
    int Width() const { return IsHdr() ? hdr.width : image.width; }
    int Height() const { return IsHdr() ? hdr.height : image.height; }
};

// Reads and decodes a file; throws CompileError naming the file, with a
// message fit for the user, for anything that is not a usable texture. A
// pool, when given, shares the work where the format allows.
LoadedImage LoadImageFile(const std::filesystem::path& file, ThreadPool* pool = nullptr);

AlphaKind ClassifyAlpha(const RgbaImage& image);

}  // namespace vtex
