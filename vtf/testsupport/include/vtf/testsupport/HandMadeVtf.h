#pragma once

// Writes texture files field by field for the reader's tests, sharing no code
// with the reader: kinds that the compiler does not make, and broken files.

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

struct HandMadeVtf {
    // Header fields, as written.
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
    // each size; when bytesPerPixel is 0 the image takes blockBytes per 4 x 4 block.
    std::uint32_t faces = 1;
    std::uint32_t bytesPerPixel = 4, blockBytes = 0;

    // Byte i of an image; Tag when empty.
    std::function<std::uint8_t(std::uint32_t level, std::uint32_t frame, std::uint32_t face, std::size_t i)> fill;

    // Where each image went: (level, frame, face) -> file offset.
    std::map<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>, std::size_t> offsets;

    static std::uint8_t Tag(std::uint32_t level, std::uint32_t frame, std::uint32_t face, std::size_t i)
    {
        return std::uint8_t(level * 37 + frame * 11 + face * 5 + i * 3);
    }

    std::size_t ImageSize(std::uint32_t w, std::uint32_t h, bool thumbnail = false) const
    {
        const std::size_t blocks = std::size_t(w < 4 ? 1 : (w + 3) / 4) * (h < 4 ? 1 : (h + 3) / 4);
        if (thumbnail)
            return blocks * 8;  // DXT1
        return bytesPerPixel ? std::size_t(w) * h * bytesPerPixel : blocks * blockBytes;
    }

    std::vector<std::uint8_t> Header() const
    {
        std::vector<std::uint8_t> out(80, 0);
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
        put(12, headerSize, 4);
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
        put(63, depth, 2);
        return out;
    }

    std::vector<std::uint8_t> Bytes()
    {
        std::vector<std::uint8_t> out = Header();
        // Byte by byte, as the levels below: GCC 12 takes a resize() that grows
        // the 80-byte header for a write past its end (-Warray-bounds).
        if (thumbnailFormat != -1) {
            for (std::size_t i = 0; i < ImageSize(thumbnailWidth, thumbnailHeight, true); ++i)
                out.push_back(0x55);
        }
        offsets.clear();
        for (std::uint32_t level = mipCount; level-- > 0;) {
            const std::uint32_t w = width >> level ? width >> level : 1, h = height >> level ? height >> level : 1;
            for (std::uint32_t frame = 0; frame < frames; ++frame) {
                for (std::uint32_t face = 0; face < faces; ++face) {
                    offsets[{level, frame, face}] = out.size();
                    for (std::size_t i = 0; i < ImageSize(w, h); ++i)
                        out.push_back(fill ? fill(level, frame, face, i) : Tag(level, frame, face, i));
                }
            }
        }
        return out;
    }
};
