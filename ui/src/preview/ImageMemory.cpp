#include "preview/ImageMemory.h"

#include <cstdlib>

#ifdef __linux__
#include <sys/mman.h>

#include <algorithm>
#include <deque>
#include <mutex>
#endif

#ifdef __linux__
namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

// Memory of images let go of, kept for the next ones. The first writes into
// memory the process has not used yet cost more than decoding a texture into
// it (the system zeroes and maps every page); written again, it costs
// nothing. Kept memory is marked free to the system, which takes it back
// when it runs short (then it is zeroed on the next write, as new memory
// is), so keeping it costs the machine nothing it needs.
class Recycler {
public:
    static Recycler& Instance()
    {
        static Recycler* recycler = new Recycler;  // never destroyed: images may outlive static destructors
        return *recycler;
    }

    // A kept block of at least `bytes`, not more than twice that; null if none.
    void* Take(std::size_t bytes, std::size_t& blockBytes)
    {
        const std::lock_guard lock(mutex_);
        auto best = blocks_.end();
        for (auto it = blocks_.begin(); it != blocks_.end(); ++it) {
            if (it->bytes >= bytes && it->bytes <= 2 * bytes && (best == blocks_.end() || it->bytes < best->bytes))
                best = it;
        }
        if (best == blocks_.end())
            return nullptr;
        void* memory = best->memory;
        blockBytes = best->bytes;
        kept_ -= best->bytes;
        blocks_.erase(best);
        return memory;
    }

    // Keeps a block, letting go of the oldest beyond the limit.
    void Give(void* memory, std::size_t bytes)
    {
        if (bytes > kMostKept) {
            std::free(memory);
            return;
        }
#ifdef MADV_FREE
        madvise(memory, bytes, MADV_FREE);
#endif
        const std::lock_guard lock(mutex_);
        while (!blocks_.empty() && kept_ + bytes > kMostKept) {
            std::free(blocks_.front().memory);
            kept_ -= blocks_.front().bytes;
            blocks_.pop_front();
        }
        blocks_.push_back({memory, bytes});
        kept_ += bytes;
    }

    void Release()
    {
        const std::lock_guard lock(mutex_);
        for (const Block& block : blocks_)
            std::free(block.memory);
        blocks_.clear();
        kept_ = 0;
    }

    std::size_t Kept()
    {
        const std::lock_guard lock(mutex_);
        return kept_;
    }

private:
    // Enough for a few pictures of 8192 x 8192 textures and their copies.
    static constexpr std::size_t kMostKept = std::size_t(768) << 20;

    struct Block {
        void* memory;
        std::size_t bytes;
    };
    std::mutex mutex_;
    std::deque<Block> blocks_;  // oldest first
    std::size_t kept_ = 0;
};

struct Allocation {
    void* memory;
    std::size_t bytes;
};

void GiveBack(void* info)
{
    const Allocation* allocation = static_cast<Allocation*>(info);
    Recycler::Instance().Give(allocation->memory, allocation->bytes);
    delete allocation;
}

}  // namespace
#endif

QImage NewRgbaImage(int width, int height)
{
#ifdef __linux__
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
    if (bytes >= 2 * kHugePage) {
        const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        std::size_t blockBytes = rounded;
        void* memory = Recycler::Instance().Take(rounded, blockBytes);
        if (!memory) {
            memory = std::aligned_alloc(kHugePage, rounded);
            if (!memory)
                return QImage();
            madvise(memory, rounded, MADV_HUGEPAGE);  // only advice: without it the image works all the same
        }
        auto* allocation = new Allocation{memory, blockBytes};
        QImage image(static_cast<uchar*>(memory), width, height, qsizetype(width) * 4, QImage::Format_RGBA8888,
                     GiveBack, allocation);
        if (image.isNull())
            GiveBack(allocation);
        return image;
    }
#endif
    return QImage(width, height, QImage::Format_RGBA8888);
}

void ReleaseKeptImageMemory()
{
#ifdef __linux__
    Recycler::Instance().Release();
#endif
}

std::size_t KeptImageMemory()
{
#ifdef __linux__
    return Recycler::Instance().Kept();
#else
    return 0;
#endif
}
