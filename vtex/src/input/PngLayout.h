#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace vtex {

// A PNG file's structure, read chunk by chunk without inflating anything:
// what a decoder of its rows needs.
struct PngLayout {
    int width = 0, height = 0;
    int depth = 8;                      // bits per sample: 1, 2, 4, 8 or 16
    int colour = 0;                     // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
    int samples = 1;                    // samples per pixel as stored (1 for a palette index)
    std::uint8_t palette[256][4] = {};  // RGBA; entries past the PLTE chunk's are zero
    bool paletteAlpha = false;          // a tRNS chunk gave palette entries alpha
    bool keyed = false;                 // a tRNS chunk names one colour as transparent
    std::uint16_t key[3] = {};          // that colour, as stored
    struct Span {
        std::size_t offset, size;
    };
    std::vector<Span> data;  // the IDAT chunks' bytes, in order

    // Whether the decoded image has an alpha channel that may hold
    // something other than 255.
    bool MayHaveAlpha() const { return colour == 4 || colour == 6 || paletteAlpha || keyed; }
};

// The layout of the PNG file in `file` when it is a form that the row
// decoder takes and its chunks are as the image library accepts them (the
// same checks, in the same order); nothing otherwise, and the image
// library's whole-image decoder takes the file (and reports what it
// refuses). Interlaced files and Apple's CgBI form are left to it too.
std::optional<PngLayout> ReadPngLayout(const std::uint8_t* file, std::size_t size);

}  // namespace vtex
