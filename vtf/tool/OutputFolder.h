#pragma once

#include <filesystem>

namespace vtftool {

// The folder a tree's images are written below. Places inside it are made
// from the tree's relative paths, and none of them leads out: a path that
// climbs (".."), is absolute, or passes through a symbolic link below the
// folder is refused, as is an image file that is a link.
class OutputFolder {
public:
    explicit OutputFolder(std::filesystem::path root);

    // Creates the folder itself when it is missing; throws std::runtime_error.
    void Create() const;

    // The place of `relative` below the folder, its folders created; throws
    // std::runtime_error naming what is in the way.
    std::filesystem::path Place(const std::filesystem::path& relative) const;

private:
    std::filesystem::path root_;
};

}  // namespace vtftool
