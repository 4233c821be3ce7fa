#include "output/VtfWriter.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace vtex {
namespace {

class LittleEndianWriter {
public:
    explicit LittleEndianWriter(std::uint8_t* out) : out_(out) {}
    void U8(unsigned value) { *out_++ = std::uint8_t(value); }
    void U16(unsigned value)
    {
        U8(value & 0xff);
        U8((value >> 8) & 0xff);
    }
    void U32(std::uint32_t value)
    {
        U16(value & 0xffff);
        U16(value >> 16);
    }
    void I32(std::int32_t value) { U32(std::uint32_t(value)); }
    void F32(float value) { U32(std::bit_cast<std::uint32_t>(value)); }
    void Bytes(const char* data, std::size_t size)
    {
        std::memcpy(out_, data, size);
        out_ += size;
    }
    void Zeros(std::size_t size)
    {
        std::memset(out_, 0, size);
        out_ += size;
    }

private:
    std::uint8_t* out_;
};

}  // namespace

const char* FormatName(VtfFormat format)
{
    switch (format) {
    case VtfFormat::Bgr888: return "BGR888";
    case VtfFormat::Bgra8888: return "BGRA8888";
    case VtfFormat::Dxt1: return "DXT1";
    case VtfFormat::Dxt5: return "DXT5";
    case VtfFormat::Rgba16161616F: return "RGBA16161616F";
    }
    return "?";
}

std::size_t ImageSize(VtfFormat format, int width, int height)
{
    const std::size_t w = std::size_t(width), h = std::size_t(height);
    const std::size_t blocks = std::max<std::size_t>(1, (w + 3) / 4) * std::max<std::size_t>(1, (h + 3) / 4);
    switch (format) {
    case VtfFormat::Bgr888: return w * h * 3;
    case VtfFormat::Bgra8888: return w * h * 4;
    case VtfFormat::Dxt1: return blocks * 8;
    case VtfFormat::Dxt5: return blocks * 16;
    case VtfFormat::Rgba16161616F: return w * h * 8;
    }
    return 0;
}

std::array<std::uint8_t, kVtfHeaderSize> EncodeVtfHeader(const VtfHeader& header)
{
    std::array<std::uint8_t, kVtfHeaderSize> bytes{};
    LittleEndianWriter w(bytes.data());
    w.Bytes("VTF\0", 4);
    w.U32(7);  // major version
    w.U32(2);  // minor version
    w.U32(std::uint32_t(kVtfHeaderSize));
    w.U16(header.width);
    w.U16(header.height);
    w.U32(header.flags);
    w.U16(header.frames);
    w.U16(header.firstFrame);
    w.Zeros(4);
    for (float channel : header.reflectivity)
        w.F32(channel);
    w.Zeros(4);
    w.F32(header.bumpScale);
    w.I32(std::int32_t(header.format));
    w.U8(header.mipCount);
    w.I32(std::int32_t(VtfFormat::Dxt1));  // thumbnail format
    w.U8(header.thumbnailWidth);
    w.U8(header.thumbnailHeight);
    w.U16(1);  // depth
    w.Zeros(15);
    return bytes;
}

VtfLayout::VtfLayout(const VtfHeader& header, int faces)
    : header_(header), images_(std::size_t(header.frames) * std::size_t(faces)), levelOffsets_(header.mipCount)
{
    std::size_t offset = ThumbnailOffset() + ThumbnailSize();
    for (int level = int(header.mipCount) - 1; level >= 0; --level) {
        levelOffsets_[std::size_t(level)] = offset;
        offset += LevelImageSize(level) * images_;
    }
    fileSize_ = offset;
}

std::size_t VtfLayout::ThumbnailSize() const
{
    return ImageSize(VtfFormat::Dxt1, header_.thumbnailWidth, header_.thumbnailHeight);
}

std::size_t VtfLayout::ImageOffset(int level, std::size_t image) const
{
    return levelOffsets_.at(std::size_t(level)) + image * LevelImageSize(level);
}

std::size_t VtfLayout::LevelImageSize(int level) const
{
    return ImageSize(header_.format, std::max(1, header_.width >> level), std::max(1, header_.height >> level));
}

std::vector<std::span<const std::uint8_t>> VtfFilePieces(const std::array<std::uint8_t, kVtfHeaderSize>& header,
                                                         std::span<const std::uint8_t> thumbnail,
                                                         const std::vector<std::vector<std::uint8_t>>& levels)
{
    std::vector<std::span<const std::uint8_t>> pieces;
    pieces.emplace_back(header);
    pieces.push_back(thumbnail);
    for (auto level = levels.rbegin(); level != levels.rend(); ++level)
        pieces.emplace_back(*level);
    return pieces;
}

}  // namespace vtex
