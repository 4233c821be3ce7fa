/*
 * Allocates the pixel memory for preview images, choosing between a huge-page-aligned block that
 * the image itself frees and Qt's own allocation.
 */
#include "ImageMemory.h"

#include <cstdlib>

#ifdef __linux__
#include <sys/mman.h>
#endif

QImage NewRgbaImage(int width, int height)
{
#ifdef __linux__
    constexpr std::size_t kHugePage = std::size_t(2) << 20;
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
    if (bytes >= 2 * kHugePage) {
        // Rounded up because aligned_alloc wants a multiple of the alignment: 5 MiB becomes 6 MiB.
        const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        void* memory = std::aligned_alloc(kHugePage, rounded);
        if (!memory)
            return QImage();
        madvise(memory, rounded, MADV_HUGEPAGE);  // only advice: without it the image works all the same
        return QImage(static_cast<uchar*>(memory), width, height, qsizetype(width) * 4, QImage::Format_RGBA8888,
                      [](void* p) { std::free(p); }, memory);
    }
#endif
    return QImage(width, height, QImage::Format_RGBA8888);
}
