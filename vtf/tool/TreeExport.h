#pragma once

#include "ToolArguments.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace vtftool {

struct TreeFile {
    std::filesystem::path path;
    std::filesystem::path relative;  // below the tree's folder
};

// Every .vtf below a folder (any letter case), in path order; hidden files
// and folders (".name") are left out, and links to folders are not followed.
std::vector<TreeFile> FindTextures(const std::filesystem::path& root);

// `vtftool export -r FOLDER`: every texture of the tree exported side by side
// on all usable CPUs, one line each as it ends, a summary and the failures
// again. Returns 0, or 1 when any failed (the others are written all the same).
int RunTreeExport(const Arguments& arguments, std::ostream& out, std::ostream& err);

}  // namespace vtftool
