/*
 * Converts paths to and from UTF-8 text, with wide paths on Windows and unchanged bytes elsewhere.
 */
#include "platform/PathText.h"

#include <system_error>

namespace platform {

std::filesystem::path PathFromUtf8(const std::string& text)
{
#ifdef _WIN32
    // The char8_t string tells the path constructor that the bytes are UTF-8; plain char would be
    // read in the system's code page.
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
#else
    return std::filesystem::path(text);
#endif
}

std::string PathToUtf8(const std::filesystem::path& path)
{
#ifdef _WIN32
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
#else
    return path.string();
#endif
}

std::string PathToDisplay(const std::filesystem::path& path)
{
#ifdef _WIN32
    const std::u8string text = path.generic_u8string();
    return std::string(text.begin(), text.end());
#else
    return path.generic_string();
#endif
}

std::string ShownFromCurrentFolder(const std::filesystem::path& path)
{
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    const std::filesystem::path absolute = std::filesystem::absolute(path, error).lexically_normal();
    if (error)
        return PathToDisplay(path);
    // From /a/b, the path /a/c/x is shown as ../c/x. Where no relative form exists, as between two
    // Windows drives, the absolute path is shown.
    return PathToDisplay(absolute.lexically_proximate(current));
}

std::string LowerAscii(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return text;
}

bool IsHidden(const std::filesystem::path& path)
{
    const std::string name = PathToUtf8(path.filename());
    // A path that ends in a separator has an empty file name.
    return !name.empty() && name.front() == '.';
}

}  // namespace platform
