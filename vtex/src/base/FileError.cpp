/*
 * Turns the error of a failed file operation into text for the user. FileErrorText tests for a
 * refused permission first, then for a path over a length limit, and falls back to the system's
 * own message. The length test may also measure the path, because a Windows error code does not
 * always name length as the cause.
 */
#include "base/FileError.h"

#include "base/PathText.h"

#include <cerrno>

#ifdef _WIN32
#include "platform/WindowsApi.h"
#endif

namespace vtex {
namespace {

// The first name in the path that is too long to exist, or an empty text.
std::string OverlongName(const std::filesystem::path& path)
{
    for (const auto& part : path) {
        const std::string name = PathToUtf8(part);
        if (name.size() > kMaxNameBytes)
            return name;
    }
    return {};
}

std::string PathTooLongText(const std::filesystem::path& path)
{
    const std::string name = OverlongName(path);
    // A name of 300 bytes is quoted by its start and reported with both numbers, 300 and 255.
    // Without such a name the path as a whole is over the limit, so its total is given.
    if (!name.empty())
        return "the path is too long: the name \"" + name.substr(0, 40) + "...\" in it has " +
               std::to_string(name.size()) + " bytes, more than the " + std::to_string(kMaxNameBytes) +
               " that a name may have";
    return "the path is too long: it has " + std::to_string(PathToUtf8(path).size()) +
           " bytes, more than the system takes";
}

}  // namespace

bool IsPathTooLong(const std::filesystem::path& path, const std::error_code& error)
{
    if (!error)
        return false;
    if (error == std::errc::filename_too_long)
        return true;
#ifdef _WIN32
    // Windows reports a path past MAX_PATH as one that is not found.
    const auto& text = path.native();
    // MAX_PATH does not bind a path with this prefix, so for it "not found" is taken at its word.
    const bool extendedForm = text.rfind(L"\\\\?\\", 0) == 0;
    const bool notFound = error == std::errc::no_such_file_or_directory ||
                          (error.category() == std::system_category() && error.value() == ERROR_FILENAME_EXCED_RANGE);
    // MAX_PATH counts the closing null and size() does not, so a size equal to it is already too
    // long. A shorter path can still fail through a single name.
    return notFound && !extendedForm && (text.size() >= MAX_PATH || !OverlongName(path).empty());
#else
    (void)path;
    return false;
#endif
}

bool IsPermissionDenied(const std::error_code& error)
{
#ifdef _WIN32
    if (error.category() == std::system_category() && error.value() == ERROR_ACCESS_DENIED)
        return true;
#endif
    return error == std::errc::permission_denied || error == std::errc::operation_not_permitted;
}

std::string FileErrorText(const std::filesystem::path& path, const std::error_code& error)
{
    if (IsPermissionDenied(error))
        return "permission denied";
    return IsPathTooLong(path, error) ? PathTooLongText(path) : error.message();
}

std::string FileErrorText(const std::filesystem::path& path, int error)
{
    // The generic category holds errno values, which is what lets the std::errc comparisons above
    // recognise them.
    return FileErrorText(path, std::error_code(error, std::generic_category()));
}

}  // namespace vtex
