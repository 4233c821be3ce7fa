#pragma once

#include "vtf/FormatTable.h"
#include "vtf/HeaderConstants.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vtex {

struct VtfHeader {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint32_t flags = 0;
    std::uint16_t frames = 1;
    std::uint16_t firstFrame = 0;
    std::array<float, 3> reflectivity{};
    float bumpScale = 1.0f;
    vtf::Format format = vtf::Format::Dxt1;
    std::uint8_t mipCount = 1;
    std::uint8_t thumbnailWidth = 0;
    std::uint8_t thumbnailHeight = 0;
};

// Bytes of one w x h image in the format (vtf::BytesOf), any format of the table.
std::size_t ImageSize(vtf::Format format, int width, int height);

// The 80-byte version 7.2 header, little-endian, with a DXT1 thumbnail.
std::array<std::uint8_t, vtf::kHeaderSize> EncodeVtfHeader(const VtfHeader& header);

// Where each piece of a texture lies in its file: the header, the thumbnail,
// then the mip levels from the smallest to the largest, each holding its
// images (frame after frame, each frame's faces in turn).
class VtfLayout {
public:
    VtfLayout(const VtfHeader& header, int faces);

    static constexpr std::size_t ThumbnailOffset() { return vtf::kHeaderSize; }
    std::size_t ThumbnailSize() const;
    // Level 0 is the largest; image counts frames * faces.
    std::size_t ImageOffset(int level, std::size_t image) const;
    std::size_t LevelImageSize(int level) const;
    std::size_t FileSize() const { return fileSize_; }

private:
    VtfHeader header_;
    std::size_t images_;
    std::vector<std::size_t> levelOffsets_;
    std::size_t fileSize_ = 0;
};

// The file's pieces in order: header, thumbnail, then the mip levels from the
// smallest to the largest. levels holds them largest first, each with all its
// frames and faces.
std::vector<std::span<const std::uint8_t>> VtfFilePieces(const std::array<std::uint8_t, vtf::kHeaderSize>& header,
                                                         std::span<const std::uint8_t> thumbnail,
                                                         const std::vector<std::vector<std::uint8_t>>& levels);

}  // namespace vtex
