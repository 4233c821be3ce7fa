#pragma once

#include "input/PngLayout.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace vtex {

// Decodes a PNG file's rows one after another, top to bottom, into 8-bit
// RGBA as the image library makes them: samples of 16 bits keep their high
// byte, grey of fewer than 8 bits is scaled to 0..255, a palette gives its
// entries, and the tRNS chunk's colour becomes alpha 0. The file's bytes
// must outlive the decoder.
class PngRowDecoder {
public:
    PngRowDecoder(const PngLayout& layout, const std::uint8_t* file);
    ~PngRowDecoder();
    PngRowDecoder(const PngRowDecoder&) = delete;
    PngRowDecoder& operator=(const PngRowDecoder&) = delete;

    // Decodes the next row into `rgba` (width * 4 bytes). Throws
    // std::runtime_error when the compressed data is corrupt or ends before
    // the row.
    void NextRow(std::uint8_t* rgba);

    // Whether the rows so far held an alpha of 0, or one between 0 and 255.
    bool AnyTransparent() const { return transparent_; }
    bool AnyPartial() const { return partial_; }

private:
    void Inflate(std::uint8_t* out, std::size_t size);
    void Unfilter(int filter);
    void ToRgba(std::uint8_t* rgba);

    struct Stream;
    const PngLayout& layout_;
    const std::uint8_t* file_;
    std::unique_ptr<Stream> stream_;
    std::size_t rowBytes_ = 0, pixelBytes_ = 0;
    std::vector<std::uint8_t> row_, prior_;
    bool transparent_ = false, partial_ = false;
};

}  // namespace vtex
