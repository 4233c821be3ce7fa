#pragma once

#include <cstddef>
#include <cstdint>

namespace vtex {

// What the image library does not tell about a file: whether its pixel data
// is all there (for TGA, BMP and PSD it fills a short file with black, and for
// a header that claims a huge image it fills hundreds of megabytes without a
// word), whether a TGA's rows run right to left (it ignores that bit), and
// the forms it would decode into garbage.
struct PixelDataLayout {
    bool understood = false;  // a header the library accepts; complete is meaningful
    bool complete = false;    // every pixel's bytes are in the file
    bool rightToLeft = false;
    // A fault that the library would not report but turn into made-up pixels:
    // the whole message for the user, or null.
    const char* problem = nullptr;
};

enum class ContainerFormat { Tga, Png, Bmp, Psd };

PixelDataLayout InspectPixelData(ContainerFormat format, const std::uint8_t* data, std::size_t size);

}  // namespace vtex
