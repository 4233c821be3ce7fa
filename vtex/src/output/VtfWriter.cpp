/*
 * Encodes a texture file's header and works out where the data after it lies. VtfLayout and
 * VtfFilePieces describe the same order, one as byte offsets and the other as spans to write one
 * after another, so a change to either must be matched in the other. The layout sizes the
 * thumbnail as DXT1, the format EncodeVtfHeader records for it.
 */
#include "output/VtfWriter.h"

#include "vtf/ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace vtex {
namespace {

// Advances a bare pointer without a bounds check: the buffer must have room for all that is
// written.
class LittleEndianWriter {
public:
    explicit LittleEndianWriter(std::uint8_t* out) : out_(out) {}
    void U8(unsigned value) { *out_++ = std::uint8_t(value); }
    void U16(std::uint16_t value)
    {
        vtf::le::WriteU16(out_, value);
        out_ += 2;
    }
    void U32(std::uint32_t value)
    {
        vtf::le::WriteU32(out_, value);
        out_ += 4;
    }
    void I32(std::int32_t value) { U32(std::uint32_t(value)); }
    void F32(float value)
    {
        vtf::le::WriteF32(out_, value);
        out_ += 4;
    }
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

std::size_t ImageSize(vtf::Format format, int width, int height)
{
    return std::size_t(vtf::BytesOf(vtf::Facts(format), std::uint64_t(width), std::uint64_t(height)));
}

std::array<std::uint8_t, vtf::kHeaderSize> EncodeVtfHeader(const VtfHeader& header)
{
    std::array<std::uint8_t, vtf::kHeaderSize> bytes{};
    LittleEndianWriter w(bytes.data());
    w.Bytes(vtf::kSignature, sizeof vtf::kSignature);
    w.U32(vtf::kMajorVersion);
    w.U32(vtf::kMinorVersion);
    w.U32(std::uint32_t(vtf::kHeaderSize));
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
    w.I32(std::int32_t(vtf::Format::Dxt1));  // thumbnail format
    w.U8(header.thumbnailWidth);
    w.U8(header.thumbnailHeight);
    w.U16(1);  // depth
    // The fields so far end at byte 65; these 15 fill the header up to 80.
    w.Zeros(15);
    return bytes;
}

VtfLayout::VtfLayout(const VtfHeader& header, int faces)
    : header_(header), images_(std::size_t(header.frames) * std::size_t(faces)), levelOffsets_(header.mipCount)
{
    // An 8x8 DXT1 texture with 4 levels, one image and a 4x4 thumbnail: the thumbnail takes bytes
    // 80 to 87, levels 3, 2 and 1 start at 88, 96 and 104 (8 bytes each), level 0 at 112 with 32
    // bytes, and the file size is 144.
    std::size_t offset = ThumbnailOffset() + ThumbnailSize();
    for (int level = int(header.mipCount) - 1; level >= 0; --level) {
        levelOffsets_[std::size_t(level)] = offset;
        offset += LevelImageSize(level) * images_;
    }
    fileSize_ = offset;
}

std::size_t VtfLayout::ThumbnailSize() const
{
    return ImageSize(vtf::Format::Dxt1, header_.thumbnailWidth, header_.thumbnailHeight);
}

std::size_t VtfLayout::ImageOffset(int level, std::size_t image) const
{
    // A level out of range throws from at(); the image index is not checked.
    return levelOffsets_.at(std::size_t(level)) + image * LevelImageSize(level);
}

std::size_t VtfLayout::LevelImageSize(int level) const
{
    // The shorter side shifts down to 0 first: 16x4 at level 3 gives 2 and 0, and the 0 is raised
    // to 1.
    return ImageSize(header_.format, std::max(1, header_.width >> level), std::max(1, header_.height >> level));
}

std::vector<std::span<const std::uint8_t>> VtfFilePieces(const std::array<std::uint8_t, vtf::kHeaderSize>& header,
                                                         std::span<const std::uint8_t> thumbnail,
                                                         const std::vector<std::vector<std::uint8_t>>& levels)
{
    // The spans only point into the arguments, which must outlive the result.
    std::vector<std::span<const std::uint8_t>> pieces;
    pieces.emplace_back(header);
    pieces.push_back(thumbnail);
    for (auto level = levels.rbegin(); level != levels.rend(); ++level)
        pieces.emplace_back(*level);
    return pieces;
}

}  // namespace vtex
