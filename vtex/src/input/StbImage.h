#pragma once

#include <cstddef>
#include <cstdint>

namespace vtex {

// The largest block the image library may allocate at once. A legal 8192 x 8192
// image with 16-bit channels needs about 512 MiB in one piece; anything beyond
// this limit comes from a corrupt or hostile header.
constexpr std::size_t kMaxDecoderAllocation = std::size_t(1) << 30;

}  // namespace vtex

// The allocation hooks that the image library is built with (StbImage.cpp).
extern "C" void* VtexStbMalloc(std::size_t size);
extern "C" void* VtexStbRealloc(void* block, std::size_t size);
extern "C" void VtexStbFree(void* block);
