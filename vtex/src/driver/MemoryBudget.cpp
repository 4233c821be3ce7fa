/*
 * Counts the bytes in use under a mutex and blocks Acquire until a share fits; Release must give
 * back the amount acquired.
 */
#include "driver/MemoryBudget.h"

#include <algorithm>

#ifdef _WIN32
#include "platform/WindowsApi.h"
#else
#include <unistd.h>
#endif

namespace vtex {
namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;

std::uint64_t PhysicalMemory()
{
#ifdef _WIN32
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    return GlobalMemoryStatusEx(&status) ? std::uint64_t(status.ullTotalPhys) : 0;
#else
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? std::uint64_t(pages) * std::uint64_t(pageSize) : 0;
#endif
}

}  // namespace

MemoryBudget::MemoryBudget(std::uint64_t bytes) : total_(bytes) {}

void MemoryBudget::Acquire(std::uint64_t bytes)
{
    std::unique_lock lock(mutex_);
    // With a total of 100 and 60 in use, a request for 50 waits; one for 150 waits until used_ is
    // 0.
    freed_.wait(lock, [&] { return used_ == 0 || used_ + bytes <= total_; });
    used_ += bytes;
}

void MemoryBudget::Release(std::uint64_t bytes)
{
    {
        std::lock_guard lock(mutex_);
        used_ -= std::min(used_, bytes);
    }
    // Waiters want different amounts, so waking just one might wake one that still does not fit.
    freed_.notify_all();
}

std::uint64_t DefaultMemoryBudget()
{
    // 4 GiB gives 1 GiB, 16 GiB is capped at 2 GiB, and an unknown size (0) gives 256 MiB.
    return std::clamp<std::uint64_t>(PhysicalMemory() / 4, 256 * kMiB, 2048 * kMiB);
}

}  // namespace vtex
