#pragma once

#include <filesystem>
#include <optional>

namespace vtex {

struct ImageDimensions {
    int width = 0;
    int height = 0;
    bool hdr = false;
    int images = 1;  // a texture file's frames and faces
};

// The size that an image file announces in its first bytes, without decoding
// it; nothing when it cannot be told (the file then fails when it is loaded).
std::optional<ImageDimensions> ProbeImage(const std::filesystem::path& file);

}  // namespace vtex
