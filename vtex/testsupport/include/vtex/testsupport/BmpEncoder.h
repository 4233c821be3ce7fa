#pragma once

#include "vtex/Image.h"

#include <cstdint>
#include <vector>

namespace vtex::test {

// The forms of BMP that image editors write.
struct BmpForm {
    int bits = 24;           // 1, 4 and 8: palette; 16: 5-5-5 (5-6-5 with bitfields); 24; 32: BGRA
    int headerSize = 40;     // 12 (the old core header), 40, 108 or 124
    bool bitfields = false;  // explicit colour masks; 32 bits then stores R G B X, without alpha
    bool topDown = false;    // rows stored top first, as a negative height
    int paletteSize = 0;     // entries written for palette forms; 0: every one the depth allows
};

// Palette forms take the image's colours in order of appearance; the image
// must have no more than the palette holds.
std::vector<std::uint8_t> EncodeBmp(const RgbaImage& image, const BmpForm& form);

// What a reader must get back: channels narrowed to the form's bits and
// widened again, alpha 255 where the form keeps none.
RgbaImage ExpectedBmpPixels(const RgbaImage& image, const BmpForm& form);

}  // namespace vtex::test
