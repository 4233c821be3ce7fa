/*
 * Goes through UTF-8 so that extensions are plain text on Windows too.
 */
#include "base/PathText.h"

namespace vtex {

std::string LowerExtension(const std::filesystem::path& file)
{
    return LowerAscii(PathToUtf8(file.extension()));
}

}  // namespace vtex
