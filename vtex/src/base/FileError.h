#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace vtex {

// The longest file or folder name that every file system in use takes, in
// bytes of UTF-8.
constexpr std::size_t kMaxNameBytes = 255;

// Whether a file operation on `path` failed because the path, or a name in
// it, is longer than the system takes.
bool IsPathTooLong(const std::filesystem::path& path, const std::error_code& error);

// Whether the system refused the file operation to this user.
bool IsPermissionDenied(const std::error_code& error);

// The failure of a file operation on `path`, for the user: "permission
// denied", which limit the path passes when it is too long, else the
// system's description.
std::string FileErrorText(const std::filesystem::path& path, const std::error_code& error);

// The same for an error number of the C library.
std::string FileErrorText(const std::filesystem::path& path, int error);

}  // namespace vtex
