#pragma once

#include "vtex/Image.h"

#include <cstdint>
#include <vector>

namespace vtex::test {

// The forms of the flattened image of an RGB Photoshop file.
struct PsdForm {
    int channels = 4;        // 3: no alpha; past 4: extra channels, stored as zeros
    int depth = 8;           // 8 or 16 bits a channel
    bool runLength = false;  // PackBits rows, after a table of their lengths
};

// A reader gets the image's channels back, alpha 255 without a fourth
// channel. Alpha other than 0 and 255 is taken for matted with white, so
// tests use only those two.
std::vector<std::uint8_t> EncodePsd(const RgbaImage& image, const PsdForm& form);

}  // namespace vtex::test
