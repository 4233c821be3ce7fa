#pragma once

#include <filesystem>
#include <string>

namespace platform {

// Paths and the UTF-8 text of arguments and messages. On Windows a path is
// wide text and needs the conversion; elsewhere the bytes pass unchanged, so
// that a file name in any encoding still names its file.
std::filesystem::path PathFromUtf8(const std::string& text);
std::string PathToUtf8(const std::filesystem::path& path);
// The same with "/" between folders, as messages show paths on every system.
std::string PathToDisplay(const std::filesystem::path& path);
// A path as the user may find it from the current folder, for messages.
std::string ShownFromCurrentFolder(const std::filesystem::path& path);

// A name with its ASCII letters in lower case, for matching names in any
// letter case as Windows and the engine do; other bytes stay.
std::string LowerAscii(std::string text);

// A file or folder whose name starts with "." is hidden; walks of a tree skip it.
bool IsHidden(const std::filesystem::path& path);

}  // namespace platform
