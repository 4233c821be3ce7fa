/*
 * Works out where a texture's compiled files go and makes sure that folder is there. PlaceOutputs
 * splits the absolute path into its parts and looks for a materialsrc folder; what lies below it
 * is mirrored under a sibling materials folder, and without one the outputs stay beside the
 * texture. It creates nothing. PrepareOutputFolder takes the finished place and makes the folder
 * when the caller allows it.
 */
#include "vtex/OutputPlacement.h"

#include "base/FileError.h"
#include "base/PathText.h"
#include "vtex/CompileError.h"

#include <algorithm>
#include <system_error>
#include <vector>

namespace vtex {
namespace {

// The "materials" folder beside materialsrc. Where one exists already under
// another letter case (on a file system that tells them apart), use that one.
std::filesystem::path MaterialsFolderIn(const std::filesystem::path& root)
{
    std::error_code error;
    if (std::filesystem::is_directory(root / "materials", error))
        return root / "materials";
    for (std::filesystem::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        if (LowerAscii(PathToUtf8(it->path().filename())) == "materials" && it->is_directory(error))
            return it->path();
    }
    // No such folder, or the listing failed: the plain name, which PrepareOutputFolder may still
    // create.
    return root / "materials";
}

}  // namespace

OutputPlace PlaceOutputs(const std::filesystem::path& texture)
{
    const std::filesystem::path absolute = std::filesystem::absolute(texture).lexically_normal();
    const std::string fileName = PathToUtf8(absolute.filename());
    // Cut at the first dot, not the last: wall.old.tga gives wall, and .tga gives an empty stem,
    // refused below.
    const std::string stem = fileName.substr(0, fileName.find('.'));
    if (stem.empty())
        throw CompileError(texture, "the file name has no name before its first \".\" to name the output after");

    std::vector<std::filesystem::path> folders;  // the texture's folder's parts, root first
    for (const auto& part : absolute.parent_path())
        folders.push_back(part);
    // The size itself, one past the last index, stands for "no materialsrc found".
    std::size_t sourceRoot = folders.size();
    // Searched from the end, so that of nested materialsrc folders the one nearest the texture
    // counts.
    for (std::size_t i = folders.size(); i-- > 0;) {
        if (LowerAscii(PathToUtf8(folders[i])) == "materialsrc") {
            sourceRoot = i;
            break;
        }
    }

    OutputPlace place;
    if (sourceRoot == folders.size()) {
        place.folder = absolute.parent_path();
        place.materialName = stem;
    } else {
        std::filesystem::path root;
        for (std::size_t i = 0; i < sourceRoot; ++i)
            root /= folders[i];
        place.folder = MaterialsFolderIn(root);
        // For /game/materialsrc/brick/wall.tga the folder becomes /game/materials/brick and the
        // material name brick/wall, with forward slashes on Windows too.
        for (std::size_t i = sourceRoot + 1; i < folders.size(); ++i) {
            place.folder /= folders[i];
            place.materialName += PathToUtf8(folders[i]) + "/";
        }
        place.materialName += stem;
        place.belowMaterialsrc = true;
    }
    place.vtf = place.folder / PathFromUtf8(stem + ".vtf");
    place.vmt = place.folder / PathFromUtf8(stem + ".vmt");
    return place;
}

void PrepareOutputFolder(const OutputPlace& place, bool createMissing)
{
    std::error_code error;
    if (std::filesystem::is_directory(place.folder, error))
        return;
    if (IsPathTooLong(place.folder, error))
        throw CompileError(place.folder, FileErrorText(place.folder, error));
    if (!createMissing)
        throw CompileError(place.folder, "the output folder does not exist (-mkdir creates it)");
    std::filesystem::create_directories(place.folder, error);
    if (error || !std::filesystem::is_directory(place.folder))
        throw CompileError(place.folder, "cannot create the output folder: " + FileErrorText(place.folder, error));
}

}  // namespace vtex
