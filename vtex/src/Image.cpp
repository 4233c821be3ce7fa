/*
 * Creates byte and float images that own a pixel buffer for the given size.
 */
#include "Image.h"

#include <new>

namespace vtex {

RgbaImage RgbaImage::Allocate(int width, int height)
{
    RgbaImage image;
    image.width = width;
    image.height = height;
    // A zero-byte request becomes one byte, so a null result can only mean failure.
    image.pixels.reset(static_cast<std::uint8_t*>(std::malloc(image.ByteCount() ? image.ByteCount() : 1)));
    if (!image.pixels)
        throw std::bad_alloc();
    return image;
}

FloatImage FloatImage::Allocate(int width, int height)
{
    FloatImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(std::size_t(width) * std::size_t(height) * 4);
    return image;
}

}  // namespace vtex
