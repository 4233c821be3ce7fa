#pragma once

#include "platform/PathText.h"

#include <filesystem>
#include <string>

namespace vtex {

// Paths as UTF-8 text and names in any letter case, as the system gives them
// (see platform/PathText.h).
using platform::IsHidden;
using platform::LowerAscii;
using platform::PathFromUtf8;
using platform::PathToDisplay;
using platform::PathToUtf8;
using platform::ShownFromCurrentFolder;

// A file's extension with its ASCII letters in lower case, ".png" for "A.PNG".
std::string LowerExtension(const std::filesystem::path& file);

}  // namespace vtex
