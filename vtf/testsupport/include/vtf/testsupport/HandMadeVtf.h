#pragma once

// Writes texture files field by field for the tests of whoever reads them,
// sharing no code with the reader: every version's header (7.0 and 7.1
// without depth, 7.2, 7.3 on with a resource table), volume textures, cube
// maps, any format's sizes, resources in any order, and broken files.

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

struct HandMadeVtf {
    // Header fields, as written. For 7.0 and 7.1 set headerSize to 64; from
    // 7.3 on it is worked out from the resources unless set here.
    std::uint32_t major = 7, minor = 2, headerSize = 80;
    std::uint16_t width = 8, height = 8;
    std::uint32_t flags = 0;
    std::uint16_t frames = 1, firstFrame = 0;
    float reflectivity[3] = {0.25f, 0.5f, 0.75f};
    float bumpScale = 1.0f;
    std::int32_t format = 0;  // RGBA8888
    std::uint8_t mipCount = 1;
    std::int32_t thumbnailFormat = -1;
    std::uint8_t thumbnailWidth = 0, thumbnailHeight = 0;
    std::uint16_t depth = 1;

    // Body: how many faces to store per frame and the bytes of one image of
    // each size; when bytesPerPixel is 0 the image takes blockBytes per 4 x 4
    // block. The thumbnail takes thumbnailBytesPerPixel a pixel, or
    // thumbnailBlockBytes (DXT1's 8) a block when that is 0.
    std::uint32_t faces = 1;
    std::uint32_t bytesPerPixel = 4, blockBytes = 0;
    std::uint32_t thumbnailBytesPerPixel = 0, thumbnailBlockBytes = 8;

    // Byte i of slice 0 of an image; Tag when empty. Other slices add 29 a slice.
    std::function<std::uint8_t(std::uint32_t level, std::uint32_t frame, std::uint32_t face, std::size_t i)> fill;
    // Byte i of the thumbnail; 0x55 when empty.
    std::function<std::uint8_t(std::size_t i)> thumbnailFill;

    // From 7.3 on: the resource table, in the order listed. An entry of kind
    // Thumbnail or Images points at those parts; Blob writes its bytes behind
    // a 32-bit length and points at them; Value holds `value` itself.
    // pointAt, when not negative, is written instead of the part's offset.
    enum class Kind { Thumbnail, Images, Blob, Value };
    struct Entry {
        Kind kind;
        std::array<std::uint8_t, 3> tag{};
        std::uint8_t flags = 0;
        std::uint32_t value = 0;
        std::vector<std::uint8_t> blob;
        std::int64_t pointAt = -1;
    };
    std::vector<Entry> resources;
    // The order the parts are written in after the header, as indices into
    // `resources` (Value entries write nothing); table order when empty.
    std::vector<std::size_t> dataOrder;
    // Bytes written between the parts, to place them apart.
    std::size_t gap = 0;

    // Where each image went: (level, frame, face) -> file offset of slice 0,
    // and (level, frame, face, slice) -> offset.
    std::map<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>, std::size_t> offsets;
    std::map<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>, std::size_t> sliceOffsets;
    // Where each resource's part went, by index into `resources`.
    std::map<std::size_t, std::size_t> resourceOffsets;

    static std::uint8_t Tag(std::uint32_t level, std::uint32_t frame, std::uint32_t face, std::size_t i)
    {
        return std::uint8_t(level * 37 + frame * 11 + face * 5 + i * 3);
    }

    static Entry ThumbnailEntry() { return {Kind::Thumbnail, {0x01, 0, 0}, 0, 0, {}, -1}; }
    static Entry ImagesEntry() { return {Kind::Images, {0x30, 0, 0}, 0, 0, {}, -1}; }
    static Entry ValueEntry(std::array<std::uint8_t, 3> tag, std::uint32_t value, std::uint8_t flags = 0x02)
    {
        return {Kind::Value, tag, flags, value, {}, -1};
    }
    static Entry BlobEntry(std::array<std::uint8_t, 3> tag, std::vector<std::uint8_t> bytes)
    {
        return {Kind::Blob, tag, 0, 0, std::move(bytes), -1};
    }

    // The usual 7.3+ table: thumbnail (when there is one), then the images.
    void UseResources(std::uint32_t minorVersion)
    {
        minor = minorVersion;
        resources.clear();
        if (thumbnailFormat != -1)
            resources.push_back(ThumbnailEntry());
        resources.push_back(ImagesEntry());
    }

    std::size_t ImageSize(std::uint32_t w, std::uint32_t h, bool thumbnail = false) const
    {
        const std::size_t blocks = std::size_t(w < 4 ? 1 : (w + 3) / 4) * (h < 4 ? 1 : (h + 3) / 4);
        if (thumbnail)
            return thumbnailBytesPerPixel ? std::size_t(w) * h * thumbnailBytesPerPixel : blocks * thumbnailBlockBytes;
        return bytesPerPixel ? std::size_t(w) * h * bytesPerPixel : blocks * blockBytes;
    }

    std::uint32_t Slices(std::uint32_t level) const { return depth >> level ? depth >> level : 1; }

    std::uint32_t WrittenHeaderSize() const
    {
        if (minor >= 3 && headerSize == 80)
            return std::uint32_t(80 + 8 * resources.size());
        return headerSize;
    }

    std::vector<std::uint8_t> Header() const
    {
        const bool oldHeader = minor < 2;
        std::vector<std::uint8_t> out(oldHeader ? 64 : 80, 0);
        auto put = [&](std::size_t at, std::uint64_t value, int size) {
            for (int i = 0; i < size; ++i)
                out[at + i] = std::uint8_t(value >> (8 * i));
        };
        auto putFloat = [&](std::size_t at, float value) {
            std::uint32_t bits;
            std::memcpy(&bits, &value, 4);
            put(at, bits, 4);
        };
        std::memcpy(out.data(), "VTF", 4);
        put(4, major, 4);
        put(8, minor, 4);
        put(12, WrittenHeaderSize(), 4);
        put(16, width, 2);
        put(18, height, 2);
        put(20, flags, 4);
        put(24, frames, 2);
        put(26, firstFrame, 2);
        for (int c = 0; c < 3; ++c)
            putFloat(32 + 4 * c, reflectivity[c]);
        putFloat(48, bumpScale);
        put(52, std::uint32_t(format), 4);
        out[56] = mipCount;
        put(57, std::uint32_t(thumbnailFormat), 4);
        out[61] = thumbnailWidth;
        out[62] = thumbnailHeight;
        if (!oldHeader)
            put(63, depth, 2);
        if (minor >= 3)
            put(68, resources.size(), 4);
        return out;
    }

    std::vector<std::uint8_t> Bytes()
    {
        std::vector<std::uint8_t> out = Header();
        offsets.clear();
        sliceOffsets.clear();
        resourceOffsets.clear();
        if (minor < 3) {
            // Byte by byte, as the levels below: GCC 12 takes a resize() that grows
            // the 80-byte header for a write past its end (-Warray-bounds).
            while (out.size() < headerSize)
                out.push_back(0);
            WriteThumbnail(out);
            WriteLevels(out);
            return out;
        }
        const std::size_t table = out.size();
        for (std::size_t i = 0; i < resources.size() * 8; ++i)
            out.push_back(0);
        while (out.size() < headerSize)
            out.push_back(0);
        std::vector<std::size_t> order = dataOrder;
        if (order.empty()) {
            for (std::size_t i = 0; i < resources.size(); ++i)
                order.push_back(i);
        }
        for (std::size_t index : order) {
            const Entry& entry = resources[index];
            if (entry.kind == Kind::Value)
                continue;
            for (std::size_t i = 0; i < gap; ++i)
                out.push_back(0xEE);
            resourceOffsets[index] = out.size();
            if (entry.kind == Kind::Thumbnail)
                WriteThumbnail(out);
            else if (entry.kind == Kind::Images)
                WriteLevels(out);
            else {
                const std::uint32_t length = std::uint32_t(entry.blob.size());
                for (int i = 0; i < 4; ++i)
                    out.push_back(std::uint8_t(length >> (8 * i)));
                out.insert(out.end(), entry.blob.begin(), entry.blob.end());
            }
        }
        for (std::size_t index = 0; index < resources.size(); ++index) {
            const Entry& entry = resources[index];
            std::uint8_t* p = out.data() + table + 8 * index;
            std::memcpy(p, entry.tag.data(), 3);
            p[3] = entry.flags;
            std::uint32_t value = entry.kind == Kind::Value ? entry.value : std::uint32_t(resourceOffsets[index]);
            if (entry.pointAt >= 0)
                value = std::uint32_t(entry.pointAt);
            for (int i = 0; i < 4; ++i)
                p[4 + i] = std::uint8_t(value >> (8 * i));
        }
        return out;
    }

private:
    void WriteThumbnail(std::vector<std::uint8_t>& out) const
    {
        if (thumbnailFormat == -1)
            return;
        for (std::size_t i = 0; i < ImageSize(thumbnailWidth, thumbnailHeight, true); ++i)
            out.push_back(thumbnailFill ? thumbnailFill(i) : 0x55);
    }

    void WriteLevels(std::vector<std::uint8_t>& out)
    {
        for (std::uint32_t level = mipCount; level-- > 0;) {
            const std::uint32_t w = width >> level ? width >> level : 1, h = height >> level ? height >> level : 1;
            for (std::uint32_t frame = 0; frame < frames; ++frame) {
                for (std::uint32_t face = 0; face < faces; ++face) {
                    offsets[{level, frame, face}] = out.size();
                    for (std::uint32_t slice = 0; slice < Slices(level); ++slice) {
                        sliceOffsets[{level, frame, face, slice}] = out.size();
                        for (std::size_t i = 0; i < ImageSize(w, h); ++i)
                            out.push_back(std::uint8_t(
                                (fill ? fill(level, frame, face, i) : Tag(level, frame, face, i)) + 29 * slice));
                    }
                }
            }
        }
    }
};
