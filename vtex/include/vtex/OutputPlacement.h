#pragma once

#include <filesystem>
#include <string>

namespace vtex {

struct OutputPlace {
    std::filesystem::path folder;  // where both files go
    std::filesystem::path vtf;
    std::filesystem::path vmt;
    std::string materialName;  // the texture's name in a material: "brick/wall"
    bool belowMaterialsrc = false;
};

// A texture below a folder named "materialsrc" (any letter case; the innermost
// one) goes to the same sub-folders below the "materials" folder beside it; any
// other texture gets its files beside itself. The file names are the texture's
// name up to its first ".". Throws CompileError when that name is empty.
OutputPlace PlaceOutputs(const std::filesystem::path& texture);

// Creates the output folder when asked, or fails when it is missing.
void PrepareOutputFolder(const OutputPlace& place, bool createMissing);

}  // namespace vtex
