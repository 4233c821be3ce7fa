/*
 * Turns one image of a parsed VTF file, or its thumbnail, into RGBA pixels. Both entry points hand
 * format, size and stored bytes to one helper, which decodes all rows in a single call.
 */
#include "vtex/testsupport/VtfImages.h"

#include "vtf/VtfDecode.h"

#include <cstring>

namespace vtex::test {
namespace {

RgbaImage Decode(std::int32_t format, std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> data)
{
    RgbaImage image = RgbaImage::Allocate(int(width), int(height));
    // The stride is exactly four bytes a pixel, so rows follow without padding.
    vtf::DecodeRows(format, width, height, data, 0, height, image.pixels.get(), std::size_t(width) * 4);
    return image;
}

}  // namespace

RgbaImage DecodeVtfImage(const vtf::File& file, std::uint32_t level, std::uint32_t frame, std::uint32_t face)
{
    return Decode(file.header.format, file.LevelWidth(level), file.LevelHeight(level), file.Image(level, frame, face));
}

RgbaImage DecodeVtfThumbnail(const vtf::File& file)
{
    // The thumbnail has its own format and size, independent of the main image.
    return Decode(file.header.thumbnailFormat, file.header.thumbnailWidth, file.header.thumbnailHeight,
                  file.Thumbnail());
}

}  // namespace vtex::test
