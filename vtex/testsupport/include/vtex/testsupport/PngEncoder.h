#pragma once

#include <cstdint>
#include <vector>

namespace vtex::test {

// A PNG file in any of the format's non-interlaced forms, for the decoders'
// tests: the samples as given (already at the bit depth), each row with its
// own filter, the data split into IDAT chunks of `chunkBytes`.
struct PngForm {
    int width = 1, height = 1;
    int colour = 6;                          // 0, 2, 3, 4 or 6
    int depth = 8;                           // 1, 2, 4, 8 or 16
    std::vector<std::uint16_t> samples;      // width * height * samples per pixel, row by row
    std::vector<std::uint8_t> palette;       // RGB triples (colour 3)
    std::vector<std::uint8_t> transparency;  // the tRNS chunk's bytes, none when empty
    int chunkBytes = 1 << 16;
    // Row y uses filter filters[y % size]; nothing given: filter 0.
    std::vector<int> filters;
};

std::vector<std::uint8_t> EncodePng(const PngForm& form);

}  // namespace vtex::test
