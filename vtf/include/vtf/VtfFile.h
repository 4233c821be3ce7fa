#pragma once

// A texture file's structure: its header, its resources (7.3 on) and where
// every image lies, read and checked against the file's length before any
// image is read. The structure comes from the first bytes of the file and
// the few resources stored elsewhere in it, so that a reader may then take
// one image at a time, by its offset.

#include "vtf/HeaderConstants.h"
#include "vtf/ResourceTags.h"
#include "vtf/VtfFormat.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vtf {

// Sides and depth are 16-bit numbers, so no chain is longer than this.
constexpr std::uint32_t kMaxLevels = 16;

// The fixed fields of the header, of whichever version.
struct Header {
    std::uint32_t majorVersion = 0, minorVersion = 0, headerSize = 0;
    std::uint16_t width = 0, height = 0;
    std::uint32_t flags = 0;
    std::uint16_t frames = 0, firstFrame = 0;
    std::array<float, 3> reflectivity{};
    float bumpScale = 0;
    std::int32_t format = 0;
    std::uint8_t mipCount = 0;
    std::int32_t thumbnailFormat = kNoThumbnail;
    std::uint8_t thumbnailWidth = 0, thumbnailHeight = 0;
    std::uint16_t depth = 1;          // 1 in 7.0 and 7.1, which have no depth field
    std::uint32_t resourceCount = 0;  // from 7.3 on
    bool paddingIsZero = true;        // the unused bytes are zero, as writers leave them

    bool HasDepth() const { return minorVersion >= kDepthMinorVersion; }
    bool HasResources() const { return minorVersion >= kResourceMinorVersion; }
};

// One entry of the resource table.
struct Resource {
    ResourceTag tag{};
    std::uint8_t flags = 0;
    std::uint32_t value = 0;  // the resource itself (HoldsValue) or its offset in the file
    ResourceKind kind = ResourceKind::Unknown;
    // A resource stored behind a 32-bit length (KVD, hotspots, particle
    // sheet): where its bytes lie, and the bytes themselves.
    std::uint64_t dataOffset = 0, dataSize = 0;
    std::vector<std::uint8_t> data;

    bool HoldsValue() const { return (flags & kResourceHasNoData) != 0; }
    // "KVD", "high-resolution image"; "unknown" for a tag without a meaning here.
    const char* Name() const;
    // The tag as text where its bytes are letters ("KVD"), else in hexadecimal
    // ("0x30 0x00 0x00").
    std::string TagText() const;
};

struct LodClamp {
    std::uint8_t u = 0, v = 0;
};

// A cube map's faces in the order they are stored; the seventh, when there is
// one, is a sphere map.
inline constexpr std::array<const char*, 7> kFaceNames{"right", "left", "back", "front", "up", "down", "sphere map"};

// Faces a frame holds: 1, or for an ENVMAP texture 6 in 7.0 and from 7.5 on,
// 7 in 7.1 to 7.4 unless the first frame is 0xFFFF.
std::uint32_t FaceCount(const Header& header);

// Where the parts of a well-formed file lie.
struct Layout {
    std::uint64_t thumbnailOffset = 0, thumbnailBytes = 0;
    std::array<std::uint64_t, kMaxLevels> levelOffsets{};  // by level, largest first (stored last)
    std::array<std::uint64_t, kMaxLevels> imageBytes{};    // of one slice of one face of one frame
    std::array<std::uint32_t, kMaxLevels> slices{};        // depth slices of each level
    std::uint64_t fileSize = 0;                            // the file's size, as checked
};

// What a texture file holds and where: its header, its resources and, when it
// is well formed, where each image lies.
struct Texture {
    std::string error;        // one line saying why the file is refused; empty when it is sound
    bool headerRead = false;  // the header's fields (and resources) were read, also for a refused layout
    Header header;
    std::vector<Resource> resources;  // in the table's order
    Layout layout;

    bool Ok() const { return error.empty(); }
    std::string Version() const;  // "7.5"
    std::uint32_t MipCount() const { return header.mipCount; }
    std::uint32_t Frames() const { return header.frames; }
    std::uint32_t Faces() const { return FaceCount(header); }
    std::uint32_t Depth() const { return header.depth; }
    std::uint32_t LevelWidth(std::uint32_t level) const;
    std::uint32_t LevelHeight(std::uint32_t level) const;
    std::uint32_t Slices(std::uint32_t level) const;  // max(1, depth >> level)
    bool IsFloat() const;                             // the format's channels are floats (HDR)

    // Where one image lies in the file and its size; throws std::out_of_range
    // for an image the texture does not have.
    std::uint64_t ImageOffset(std::uint32_t level, std::uint32_t frame = 0, std::uint32_t face = 0,
                              std::uint32_t slice = 0) const;
    std::uint64_t ImageBytes(std::uint32_t level) const;

    // The resources by meaning; nothing where the file has none. The values
    // of CRC, LOD and TSO count only when their entry holds the value.
    const Resource* FindResource(ResourceKind kind) const;
    std::optional<std::uint32_t> Crc() const;
    std::optional<LodClamp> Lod() const;
    std::optional<std::uint32_t> ExtendedFlags() const;
    std::optional<std::string_view> KeyValues() const;
    // An auxiliary compression resource says that the levels are compressed,
    // which this reader does not undo: the file is refused, its header and
    // resources read.
    bool LevelsCompressed() const { return FindResource(ResourceKind::AuxCompression) != nullptr; }
};

// Fills `into` with the bytes from `offset` on; false when the file ends
// before or cannot be read.
using ReadAt = std::function<bool(std::uint64_t offset, std::span<std::uint8_t> into)>;

// Reads and checks a file's structure through `read`, from a file of
// `fileSize` bytes: the header first, then the resource table and the
// resources held elsewhere, each checked against the length before it is
// read. Reads no image.
Texture ReadStructure(std::uint64_t fileSize, const ReadAt& read);

// The same, of a file on disk.
Texture ReadStructure(const std::filesystem::path& path);

// A whole file in memory.
struct File : Texture {
    std::vector<std::uint8_t> bytes;  // held only for a well-formed file

    // The stored data of one image; throws std::out_of_range outside the file.
    std::span<const std::uint8_t> Image(std::uint32_t level, std::uint32_t frame = 0, std::uint32_t face = 0,
                                        std::uint32_t slice = 0) const;
    std::span<const std::uint8_t> Thumbnail() const;
};

// Checks bytes already in memory.
File Parse(std::vector<std::uint8_t> bytes);

// Reads a file. Its structure is read and checked against the file's length
// before the rest is read, so a file that lies about its size costs nothing.
File ReadFile(const std::filesystem::path& path);

}  // namespace vtf
