// The one translation unit that holds the image library's code, built with the
// formats and limits the compiler accepts.
#include "input/StbImage.h"

#include <cstdlib>

extern "C" void* VtexStbMalloc(std::size_t size)
{
    // A refused size gives null, as a failed malloc does, which stb_image takes as out of memory
    // and turns into a failed load.
    return size <= vtex::kMaxDecoderAllocation ? std::malloc(size) : nullptr;
}

extern "C" void* VtexStbRealloc(void* block, std::size_t size)
{
    // On refusal the old block is neither freed nor moved, just as when realloc fails, so the
    // caller still owns it.
    return size <= vtex::kMaxDecoderAllocation ? std::realloc(block, size) : nullptr;
}

extern "C" void VtexStbFree(void* block)
{
    std::free(block);
}

// stb_image takes these three together or not at all, and they must be defined before its header
// is included below.
#define STBI_MALLOC(size) VtexStbMalloc(size)
#define STBI_REALLOC(block, size) VtexStbRealloc(block, size)
#define STBI_FREE(block) VtexStbFree(block)
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_ONLY_TGA
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_ONLY_PSD
#define STB_IMAGE_IMPLEMENTATION

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
