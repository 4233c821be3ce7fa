#pragma once

#include "input/FileBytes.h"
#include "vtex/SourceImage.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace vtex {

// Says why the whole-image decoder refuses the file (by throwing), or
// returns when it does not.
using WholeImageCheck = std::function<void(const FileBytes& bytes)>;

// Decodes a PNG file that the row decoder takes: at once, or (streamed) on a
// thread of its own, the image coming back with its rows still arriving. A
// file it refuses gets the whole-image decoder's reason. Nothing for files
// the row decoder leaves to the whole-image decoder.
std::optional<LoadedImage> LoadPngRows(const std::filesystem::path& file, FileBytes& bytes, bool streamed,
                                       const WholeImageCheck& whyRefused);

}  // namespace vtex
