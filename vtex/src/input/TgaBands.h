#pragma once

#include "base/ThreadPool.h"
#include "input/ImageLoader.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace vtex {

// Where the pixels of an uncompressed 24- or 32-bit TGA without a colour map
// lie: the form of nearly every large TGA texture.
struct TgaPixelLayout {
    int width = 0, height = 0;
    int bytesPerPixel = 0;  // 3 (BGR) or 4 (BGRA)
    bool topOrigin = false, rightToLeft = false;
    std::size_t pixelOffset = 0;
};

// The layout when the header (its first 18 bytes) describes that form and a
// file of fileSize bytes holds all its pixels; nothing otherwise, and the
// general decoder takes the file.
std::optional<TgaPixelLayout> FindTgaPixels(const std::uint8_t* header, std::size_t headerSize,
                                            std::uintmax_t fileSize);

// Reads size bytes at offset into out; called from several threads at once.
using ReadBytesAt = std::function<void(std::uint64_t offset, std::size_t size, std::uint8_t* out)>;

// Decodes the pixels straight into RGBA, in bands of rows spread over the
// pool, each band read on its own: no copy of the whole file is ever made.
LoadedImage DecodeTgaBands(const TgaPixelLayout& layout, const ReadBytesAt& read, ThreadPool& pool);

}  // namespace vtex
