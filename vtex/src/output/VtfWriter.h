#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vtex {

enum class VtfFormat : std::int32_t {
    Bgr888 = 3,
    Bgra8888 = 12,
    Dxt1 = 13,
    Dxt5 = 15,
    Rgba16161616F = 24,  // four half floats, for HDR
};

namespace vtf_flags {
constexpr std::uint32_t kPointSample = 0x00000001;
constexpr std::uint32_t kTrilinear = 0x00000002;
constexpr std::uint32_t kClampS = 0x00000004;
constexpr std::uint32_t kClampT = 0x00000008;
constexpr std::uint32_t kAnisotropic = 0x00000010;
constexpr std::uint32_t kNormal = 0x00000080;
constexpr std::uint32_t kNoMip = 0x00000100;
constexpr std::uint32_t kNoLod = 0x00000200;
constexpr std::uint32_t kAllMips = 0x00000400;
constexpr std::uint32_t kProcedural = 0x00000800;
constexpr std::uint32_t kOneBitAlpha = 0x00001000;
constexpr std::uint32_t kEightBitAlpha = 0x00002000;
constexpr std::uint32_t kEnvMap = 0x00004000;
constexpr std::uint32_t kNoDebugOverride = 0x00020000;
constexpr std::uint32_t kSingleCopy = 0x00040000;
constexpr std::uint32_t kClampU = 0x02000000;
constexpr std::uint32_t kVertexTexture = 0x04000000;
constexpr std::uint32_t kSsBump = 0x08000000;
constexpr std::uint32_t kBorder = 0x20000000;
}  // namespace vtf_flags

// A cube map's first-frame field: it holds six faces and no sphere map.
constexpr std::uint16_t kCubeMapWithoutSphereMap = 0xFFFF;

constexpr std::size_t kVtfHeaderSize = 80;

struct VtfHeader {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint32_t flags = 0;
    std::uint16_t frames = 1;
    std::uint16_t firstFrame = 0;
    std::array<float, 3> reflectivity{};
    float bumpScale = 1.0f;
    VtfFormat format = VtfFormat::Dxt1;
    std::uint8_t mipCount = 1;
    std::uint8_t thumbnailWidth = 0;
    std::uint8_t thumbnailHeight = 0;
};

const char* FormatName(VtfFormat format);

// Bytes of one w x h image in the format.
std::size_t ImageSize(VtfFormat format, int width, int height);

// The 80-byte version 7.2 header, little-endian, with a DXT1 thumbnail.
std::array<std::uint8_t, kVtfHeaderSize> EncodeVtfHeader(const VtfHeader& header);

// Where each piece of a texture lies in its file: the header, the thumbnail,
// then the mip levels from the smallest to the largest, each holding its
// images (frame after frame, each frame's faces in turn).
class VtfLayout {
public:
    VtfLayout(const VtfHeader& header, int faces);

    static constexpr std::size_t ThumbnailOffset() { return kVtfHeaderSize; }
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
std::vector<std::span<const std::uint8_t>> VtfFilePieces(const std::array<std::uint8_t, kVtfHeaderSize>& header,
                                                         std::span<const std::uint8_t> thumbnail,
                                                         const std::vector<std::vector<std::uint8_t>>& levels);

}  // namespace vtex
