#pragma once

#include "vtex/Image.h"

#include <cstdint>
#include <filesystem>
#include <memory>

namespace vtex {

class ThreadPool;
class IncomingRows;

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
    // While its rows are still being decoded: the image has its size, and its
    // rows fill in from the top; alpha is known once FinishLoading returns.
    std::shared_ptr<IncomingRows> incoming;

    bool IsHdr() const { return hdr.width > 0; }
    int Width() const { return IsHdr() ? hdr.width : image.width; }
    int Height() const { return IsHdr() ? hdr.height : image.height; }
};

// Reads and decodes a file; throws CompileError naming the file, with a
// message fit for the user, for anything that is not a usable texture. A
// pool, when given, shares the work where the format allows.
LoadedImage LoadImageFile(const std::filesystem::path& file, ThreadPool* pool = nullptr);

// The same, but a file whose rows can be decoded one after another (a PNG)
// may come back while they still are, for the compile to start on the first
// rows; the failures the decoding finds come later, as the same CompileError.
LoadedImage StartLoadingImageFile(const std::filesystem::path& file, ThreadPool* pool = nullptr);

// Waits until the image's rows are all decoded and takes its alpha kind;
// throws what the decoding found. Does nothing for a whole image.
void FinishLoading(LoadedImage& image);

AlphaKind ClassifyAlpha(const RgbaImage& image);

}  // namespace vtex
