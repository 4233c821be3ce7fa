#pragma once

#include "platform/PathText.h"

#include <filesystem>
#include <string>

namespace vtex {

// Paths as UTF-8 text, as the system gives them (see platform/PathText.h).
using platform::PathFromUtf8;
using platform::PathToDisplay;
using platform::PathToUtf8;

// A name with its ASCII letters in lower case, for matching names in any
// letter case as Windows and the engine do; other bytes stay.
std::string LowerAscii(std::string text);

}  // namespace vtex
