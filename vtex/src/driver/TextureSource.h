#pragma once

#include "base/FileIdentity.h"
#include "input/CompileOptions.h"
#include "vtex/TextureImages.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace vtex {

// The files of one folder by name, found in any letter case (an exact match
// first), so that a tree made on Windows compiles the same elsewhere.
class FolderIndex {
public:
    explicit FolderIndex(const std::filesystem::path& folder);  // an unreadable folder lists nothing
    const std::error_code& Error() const { return error_; }     // why the folder could not be listed

    std::optional<std::filesystem::path> Find(const std::string& name) const;
    // NAME.tga, .psd, .png, .bmp or .pfm, the first of them that exists.
    std::optional<std::filesystem::path> FindImage(const std::string& stem) const;
    // The same, then NAME.vtf: what NAME.txt names as its image.
    std::optional<std::filesystem::path> FindTextureImage(const std::string& stem) const;
    // Every image, in every letter case it is listed in, whose name without
    // its extension, in lower case, `matches`.
    std::vector<std::filesystem::path> ImagesWhere(
        const std::function<bool(std::string_view lowerStem)>& matches) const;

private:
    std::filesystem::path folder_;
    std::map<std::string, std::vector<std::string>> byLowerName_;  // lower case -> names as listed
    std::error_code error_;
};

// The image extensions a texture may have, in order of preference.
extern const char* const kImageExtensions[5];
bool IsImageFile(const std::filesystem::path& file);
bool IsOptionsFile(const std::filesystem::path& file);  // ends in .txt

// The cube map faces' suffixes in the order that the file stores the faces.
extern const char* const kCubeFaceSuffixes[6];

// What one texture is made of.
struct TextureSource {
    std::filesystem::path input;  // as named: an image, or NAME.txt
    TextureKind kind = TextureKind::Image;
    std::vector<std::filesystem::path> images;  // the image, the frames in order, or the six faces
    std::filesystem::path optionsFile;
    FileIdentity optionsIdentity;  // as it was before it was read
    CompileOptions options;
    std::vector<std::string> notes;  // worth telling, not about the options file's lines
    std::int64_t readStart = 0;      // FileTimeNow before anything was read

    int Faces() const { return kind == TextureKind::CubeMap ? 6 : 1; }
};

// An image compiles as itself, with the options file beside it; a texture
// file (.vtf) as what it holds: an image, an animation or a cube map. NAME.txt
// compiles, in this order of preference: the frames NAME000... from its
// startframe to its endframe, the image NAME.tga (.psd, .png, .bmp, .pfm,
// then .vtf), or the cube map faces NAMErt ... NAMEdn. Throws CompileError
// naming what is missing or wrong.
TextureSource ResolveTexture(const std::filesystem::path& input);

// For NAME.txt found in a tree: when it is a texture of its own (an animation,
// or a cube map with no image NAME beside it), the files there that it
// compiles from, in any letter case, which are then no textures of their own;
// nothing when it is the options file of an image or a stray text file. An
// animation whose frame range cannot be told takes every frame NAME000 ...
// NAME999 there.
std::optional<std::vector<std::filesystem::path>> OwnTextureFiles(const std::filesystem::path& optionsFile,
                                                                  const CompileOptions& options,
                                                                  const FolderIndex& folder);

// For NAME.txt that cannot be read: every image it may compile from or set
// the options of (NAME, NAME000 ... NAME999, the cube faces NAMErt ...).
std::vector<std::filesystem::path> FilesItMayStandFor(const std::filesystem::path& optionsFile,
                                                      const FolderIndex& folder);

}  // namespace vtex
