#pragma once

#include <cstddef>
#include <cstdint>

namespace vtex {

// What the image library does not tell about a TGA file: whether its pixel data
// is all there (it fills a short file with black without a word) and whether its
// rows run right to left (it ignores that bit).
struct TgaLayout {
    bool isTga = false;     // the header is a TGA header the library accepts
    bool complete = false;  // every pixel's bytes are in the file
    bool rightToLeft = false;
};

TgaLayout InspectTga(const std::uint8_t* data, std::size_t size);

}  // namespace vtex
