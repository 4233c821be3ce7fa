#pragma once

#include <filesystem>
#include <vector>

namespace vtex {

enum class TextureKind { Image, Animation, CubeMap };

// The source images that one texture is made of, as the compiler finds them.
struct TextureImages {
    TextureKind kind = TextureKind::Image;
    std::vector<std::filesystem::path> images;  // the image, the frames in order, or the six faces
};

// An image is a texture of its own. NAME.txt names, in this order of
// preference: the frames NAME000... from its startframe to its endframe, the
// image NAME.tga (.psd, .png, .bmp, .pfm), or the cube map faces NAMErt ...
// NAMEdn. Throws CompileError naming what is missing or wrong.
TextureImages FindTextureImages(const std::filesystem::path& input);

}  // namespace vtex
