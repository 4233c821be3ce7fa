/*
 * Allocates pixel buffers and gives back the memory of rows that are no longer needed. On Linux,
 * large RGBA images are aligned for huge pages, and DiscardRows returns whole pages to the system
 * while the buffer itself stays allocated. On other systems DiscardRows does nothing.
 */
#include "vtex/Image.h"

#include <cstdint>

#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace vtex {

RgbaImage RgbaImage::Allocate(int width, int height)
{
    RgbaImage image;
    image.width = width;
    image.height = height;
    // An empty image still asks for one byte: malloc(0) may return null, which would look like a
    // failure below.
    const std::size_t bytes = image.ByteCount() ? image.ByteCount() : 1;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // A large image is written once and read a few times: in 2 MB pages it
    // takes a handful of page faults rather than one every 4 KB.
    constexpr std::size_t kHugePage = std::size_t(2) << 20;
    if (bytes >= 2 * kHugePage) {
        // The size is rounded up to a multiple of the alignment, as aligned_alloc expects: 5 MB
        // becomes 6 MB.
        const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        image.pixels.reset(static_cast<std::uint8_t*>(std::aligned_alloc(kHugePage, rounded)));
        if (image.pixels)
            madvise(image.pixels.get(), rounded, MADV_HUGEPAGE);
    }
#endif
    // Serves small images, and large ones whose aligned allocation failed.
    if (!image.pixels)
        image.pixels.reset(static_cast<std::uint8_t*>(std::malloc(bytes)));
    if (!image.pixels)
        throw std::bad_alloc();
    return image;
}

void DiscardRows(RgbaImage& image, int firstRow, int endRow)
{
#if defined(__linux__)
    if (firstRow >= endRow)
        return;
    static const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(image.Row(firstRow));
    const auto end =
        reinterpret_cast<std::uintptr_t>(image.Row(0)) + std::size_t(endRow) * std::size_t(image.width) * 4;
    // Rounds inwards so that pages shared with neighbouring rows are kept. With 4096-byte pages,
    // bytes 5000 to 13000 discard only 8192 to 12288. What those pages held is lost.
    const std::uintptr_t first = (begin + page - 1) / page * page, last = end / page * page;
    if (first < last)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
#else
    (void)image, (void)firstRow, (void)endRow;
#endif
}

FloatImage FloatImage::Allocate(int width, int height)
{
    FloatImage image;
    image.width = width;
    image.height = height;
    // Widened before multiplying: 30000 x 30000 x 4 does not fit in an int.
    image.pixels.resize(std::size_t(width) * std::size_t(height) * 4);
    return image;
}

}  // namespace vtex
