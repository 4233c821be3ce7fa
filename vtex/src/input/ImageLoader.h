#pragma once

#include "vtex/SourceImage.h"

#include <cstddef>
#include <cstdint>

namespace vtex {

// Decodes an image file's bytes. Throws std::runtime_error with a message fit
// for the user for anything that is not a usable texture. A pool, when given,
// shares the work where the format allows.
LoadedImage DecodeImage(const std::uint8_t* data, std::size_t size, ThreadPool* pool = nullptr);

}  // namespace vtex
