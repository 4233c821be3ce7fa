/*
 * Maps relative paths to places below one root folder and makes the folders they need. Place first
 * judges the path by its text alone, then walks it on disk one folder at a time, and finally looks
 * at the image's own name. Create is separate and makes the root, which Place neither makes nor
 * checks.
 */
#include "OutputFolder.h"

#include "ToolPlatform.h"

#include <stdexcept>
#include <system_error>

namespace vtftool {
namespace {

std::runtime_error Refusal(const std::filesystem::path& path, const std::string& why)
{
    return std::runtime_error(PathToDisplay(path) + " " + why);
}

}  // namespace

OutputFolder::OutputFolder(std::filesystem::path root) : root_(std::move(root)) {}

void OutputFolder::Create() const
{
    std::error_code error;
    std::filesystem::create_directories(root_, error);
    // Asks whether a folder is there now, not whether one was created, so an existing root is
    // accepted.
    if (!std::filesystem::is_directory(root_, error))
        throw Refusal(root_, "cannot be made a folder" + (error ? ": " + error.message() : std::string()));
}

std::filesystem::path OutputFolder::Place(const std::filesystem::path& relative) const
{
    if (relative.empty() || relative.is_absolute() || relative.has_root_name() || relative.has_root_directory())
        throw Refusal(relative, "is not a place inside the output folder");
    // Refuses "a/../b" too, though it would end up inside, before any folder is made.
    for (const auto& part : relative) {
        if (part == ".." || part == "." || part.empty())
            throw Refusal(relative, "is not a place inside the output folder");
    }
    std::filesystem::path place = root_;
    std::error_code error;
    for (const auto& part : relative.parent_path()) {
        place /= part;
        // symlink_status looks at the link itself; plain status would follow it and report its
        // target.
        const auto status = std::filesystem::symlink_status(place, error);
        if (std::filesystem::is_symlink(status))
            throw Refusal(place, "is a symbolic link; images are written only inside the output folder");
        if (!std::filesystem::exists(status)) {
            std::filesystem::create_directory(place, error);
            // Looks again instead of trusting create_directory's result, so a folder made by
            // someone else in between is accepted.
            if (!std::filesystem::is_directory(std::filesystem::symlink_status(place, error)))
                throw Refusal(place, "cannot be made a folder");
        } else if (!std::filesystem::is_directory(status)) {
            throw Refusal(place, "is in the way of a folder");
        }
    }
    place = root_ / relative;
    const auto status = std::filesystem::symlink_status(place, error);
    if (std::filesystem::is_symlink(status))
        throw Refusal(place, "is a symbolic link; images are written only inside the output folder");
    // An existing regular file passes, so a later export can overwrite it.
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        throw Refusal(place, "is in the way of the image");
    return place;
}

}  // namespace vtftool
