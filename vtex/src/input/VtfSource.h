#pragma once

// A texture file (.vtf) as a source to compile again: its largest level,
// every frame and face of it.

#include "vtex/SourceImage.h"
#include "vtex/TextureImages.h"
#include "vtf/VtfFile.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace vtex {

// Whether the bytes begin as a texture file does: "VTF" and a zero byte.
bool LooksLikeVtf(const std::uint8_t* data, std::size_t size);

// Whether a file is named as a texture file (.vtf in any letter case): such a
// file is a source of every frame and face it holds.
bool IsVtfFile(const std::filesystem::path& file);

// What a texture file makes as a source: an image, an animation of its
// frames, or a cube map of six faces (a seventh, the sphere map, is left out:
// the compiler makes what its output holds), frame after frame.
struct VtfSourceShape {
    TextureKind kind = TextureKind::Image;
    int frames = 1, faces = 1;
    int width = 0, height = 0;
    bool hdr = false;  // a float format: the images are HDR

    int Images() const { return frames * faces; }
};

// Reads a texture file's structure and tells what it makes; throws
// CompileError naming the file when it is refused or cannot be compiled
// (a volume texture).
VtfSourceShape ProbeVtfSource(const std::filesystem::path& file);

// The images of the largest level, frame after frame and in each the faces
// in order; only the first when `firstOnly`. Float formats become HDR images
// (NaN as 0, beyond a half float's range clamped to it, as PFM sources are),
// the others 8-bit RGBA as the reader decodes them. The texture's own flags
// are left behind: the options file decides. Throws CompileError naming the
// file.
std::vector<LoadedImage> LoadVtfImages(const std::filesystem::path& file, ThreadPool* pool, bool firstOnly = false);

// The same from a file's bytes in memory.
std::vector<LoadedImage> DecodeVtfImages(const std::uint8_t* data, std::size_t size, ThreadPool* pool,
                                         bool firstOnly = false);

}  // namespace vtex
