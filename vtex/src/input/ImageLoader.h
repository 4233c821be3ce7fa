#pragma once

#include "vtex/SourceImage.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace vtex {

// Throws std::runtime_error, fit for the user, unless both sides are powers
// of two the compiler takes.
void CheckTextureSides(long long width, long long height);

// A float source's value as the compiler keeps it: NaN as 0, the rest within
// what a half float holds. Inline, as it runs once per channel.
inline float FitHalfRange(float value)
{
    constexpr float kLargestHalf = 65504.0f;
    return std::isnan(value) ? 0.0f : std::clamp(value, -kLargestHalf, kLargestHalf);
}

// Decodes an image file's bytes. Throws std::runtime_error with a message fit
// for the user for anything that is not a usable texture. A pool, when given,
// shares the work where the format allows.
LoadedImage DecodeImage(const std::uint8_t* data, std::size_t size, ThreadPool* pool = nullptr);

// The images one source file gives: a texture file (.vtf) every frame and
// face of its largest level, any other image itself. Throws CompileError
// naming the file. `streamed`: an image may come back still decoding, as
// StartLoadingImageFile gives it.
std::vector<LoadedImage> LoadSourceImages(const std::filesystem::path& file, ThreadPool* pool, bool streamed = false);

}  // namespace vtex
