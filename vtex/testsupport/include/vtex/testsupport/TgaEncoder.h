#pragma once

#include "vtex/Image.h"

#include <cstdint>
#include <vector>

namespace vtex::test {

// The forms in which image editors write TGA files.
enum class TgaPixels {
    Grey8,        // grey from the red channel
    GreyAlpha16,  // grey and alpha
    Rgb555,       // 16-bit colour, 5 bits a channel
    Rgb24,
    Rgba32,
};

struct TgaForm {
    TgaPixels pixels = TgaPixels::Rgb24;
    bool runLength = false;
    bool topOrigin = false;  // rows stored top first (else bottom first, the default of the format)
    bool rightToLeft = false;
};

std::vector<std::uint8_t> EncodeTga(const RgbaImage& image, const TgaForm& form);

// What a reader of that form must get back: grey forms copy red into green and
// blue, 5-bit channels are widened as the format's readers do, alpha becomes
// 255 where the form has none.
RgbaImage ExpectedTgaPixels(const RgbaImage& image, const TgaForm& form);

}  // namespace vtex::test
