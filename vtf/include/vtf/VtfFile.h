#pragma once

#include "vtf/HeaderConstants.h"
#include "vtf/VtfFormat.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace vtf {

// The fixed fields of a version 7.2 header.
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
    std::uint16_t depth = 0;
    bool paddingIsZero = true;  // the unused bytes are zero, as writers leave them
};

// A cube map's faces in the order they are stored; the seventh, when there is
// one, is a sphere map.
inline constexpr std::array<const char*, 7> kFaceNames{"right", "left", "back", "front", "up", "down", "sphere map"};

// Where the parts of a well-formed file lie.
struct Layout {
    std::uint32_t faces = 1;  // 1, or 6 or 7 for an ENVMAP texture
    std::uint64_t thumbnailBytes = 0;
    std::vector<std::uint64_t> levelOffsets;  // by level, largest first (stored last)
    std::vector<std::uint64_t> imageBytes;    // of one frame's face at each level
    std::uint64_t fileSize = 0;               // header, thumbnail and every level
};

// Reads and checks the fixed fields. Returns a one-line reason to refuse the
// file, or an empty string.
std::string ReadHeader(std::span<const std::uint8_t> bytes, Header& header);

// Works out where every image lies and checks that the header's promises fit
// a file of `fileSize` bytes exactly. Returns the reason to refuse, or empty.
std::string PlanLayout(const Header& header, std::uint64_t fileSize, Layout& layout);

// What a texture file holds and where: its header and, when it is well
// formed, where each image lies.
struct Texture {
    std::string error;        // one line saying why the file is refused; empty when it is sound
    bool headerRead = false;  // the header's fields were read (also for a refused layout)
    Header header;
    Layout layout;

    bool Ok() const { return error.empty(); }
    std::uint32_t MipCount() const { return header.mipCount; }
    std::uint32_t Frames() const { return header.frames; }
    std::uint32_t Faces() const { return layout.faces; }
    std::uint32_t LevelWidth(std::uint32_t level) const;
    std::uint32_t LevelHeight(std::uint32_t level) const;

    // Where one image lies in the file and its size; throws std::out_of_range
    // for an image the texture does not have.
    std::uint64_t ImageOffset(std::uint32_t level, std::uint32_t frame = 0, std::uint32_t face = 0) const;
    std::uint64_t ImageBytes(std::uint32_t level) const;
};

// A whole file in memory.
struct File : Texture {
    std::vector<std::uint8_t> bytes;  // held only for a well-formed file

    // The stored data of one image; throws std::out_of_range outside the file.
    std::span<const std::uint8_t> Image(std::uint32_t level, std::uint32_t frame = 0, std::uint32_t face = 0) const;
    std::span<const std::uint8_t> Thumbnail() const;
};

// Checks bytes already in memory.
File Parse(std::vector<std::uint8_t> bytes);

// Reads a file's header and checks it against the file's length, reading no
// image: for readers that take one image at a time from the file.
Texture ReadStructure(const std::filesystem::path& path);

// Reads a file. The header is read and checked against the file's length
// before the rest is read, so a file that lies about its size costs nothing.
File ReadFile(const std::filesystem::path& path);

}  // namespace vtf
