#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace vtex {

struct FreeDeleter {
    void operator()(void* p) const noexcept { std::free(p); }
};

using PixelBuffer = std::unique_ptr<std::uint8_t[], FreeDeleter>;

// An 8-bit RGBA image, rows top to bottom, colour in sRGB, alpha linear. The
// pixels live in a malloc'd block so that the image library's own buffer can be
// adopted without a copy.
struct RgbaImage {
    int width = 0;
    int height = 0;
    PixelBuffer pixels;

    static RgbaImage Allocate(int width, int height);  // uninitialised pixels; throws std::bad_alloc

    std::size_t ByteCount() const { return std::size_t(width) * std::size_t(height) * 4; }
    std::uint8_t* Row(int y) { return pixels.get() + std::size_t(y) * std::size_t(width) * 4; }
    const std::uint8_t* Row(int y) const { return pixels.get() + std::size_t(y) * std::size_t(width) * 4; }
};

// Hands the pages that lie wholly inside rows [firstRow, endRow) back to the
// system: their pixels are not read again, and the block stays allocated
// (those pages read as zero if touched). Does nothing where the system has
// no such call.
void DiscardRows(RgbaImage& image, int firstRow, int endRow);

// An RGBA image of floats in linear light, rows top to bottom: an HDR image.
struct FloatImage {
    int width = 0;
    int height = 0;
    std::vector<float> pixels;  // width * height * 4

    static FloatImage Allocate(int width, int height);  // zeroed; throws std::bad_alloc

    float* Row(int y) { return pixels.data() + std::size_t(y) * std::size_t(width) * 4; }
    const float* Row(int y) const { return pixels.data() + std::size_t(y) * std::size_t(width) * 4; }
};

}  // namespace vtex
