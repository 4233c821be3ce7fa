#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vtex {

struct TreeTexture {
    std::filesystem::path input;  // an image, or NAME.txt for an animation or a cube map
    std::string display;          // the input below the tree's folder, with "/"
    // Why it fails before it is compiled (a folder or an options file that
    // cannot be read), or empty.
    std::string failure;
};

struct TreeScan {
    std::vector<TreeTexture> textures;  // in path order
    std::vector<std::string> notes;     // images left out because another makes the same texture
};

// Every texture below a folder: each image, except the frames and faces that
// an animation's or cube map's NAME.txt compiles (that NAME.txt stands for
// them), and of the images that would make one texture, whatever the letter
// case of their names (wall.tga, WALL.png, wall.psd, wall.v2.tga), only the
// first of: the exact name, then .tga, .psd, .png, .bmp, .pfm, then by name.
// Hidden files and folders (".name") are left out. A folder that cannot be
// read, and a NAME.txt that cannot be read (with the images it may stand
// for), are textures that fail.
TreeScan ScanTree(const std::filesystem::path& root);

}  // namespace vtex
