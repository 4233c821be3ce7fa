/*
 * Runs the items of one job on a fixed set of threads plus the caller. Run publishes the job under
 * the mutex, raises the generation and wakes the workers; then caller and workers take indices
 * from the same counter until none are left. Run returns only when all items are counted and no
 * thread is still inside one, which keeps the caller's function alive for as long as it is used.
 */
#include "ThreadPool.h"

#include <algorithm>
#include <cstdint>

#if defined(__linux__)
#include <cerrno>
#include <sched.h>
#elif defined(_WIN32)
#include <bit>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace vtex {

unsigned UsableCpuCount()
{
#if defined(__linux__)
    // The mask may be larger than the default set on machines with very many CPUs.
    for (int cpus = CPU_SETSIZE; cpus <= (1 << 16); cpus *= 2) {
        cpu_set_t* set = CPU_ALLOC(cpus);
        if (!set)
            break;
        const std::size_t size = CPU_ALLOC_SIZE(cpus);
        const int result = sched_getaffinity(0, size, set);
        const int count = result == 0 ? CPU_COUNT_S(size, set) : 0;
        CPU_FREE(set);
        if (result == 0)
            return unsigned(count);
        // EINVAL means the mask was too small for this kernel, so the size is doubled; other
        // errors give up and use the fallback.
        if (errno != EINVAL)
            break;
    }
#elif defined(_WIN32)
    DWORD_PTR process = 0, system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
        return unsigned(std::popcount(std::uint64_t(process)));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

ThreadPool::ThreadPool(unsigned threadCount)
{
    if (threadCount == 0)
        threadCount = UsableCpuCount();
    // Without this, threadCount - 1 below would wrap round to a huge number.
    if (threadCount == 0)
        threadCount = 1;
    workers_.reserve(threadCount - 1);
    for (unsigned i = 1; i < threadCount; ++i)
        workers_.emplace_back([this] { WorkerLoop(); });
}

ThreadPool::~ThreadPool()
{
    {
        // Set under the mutex so that a worker about to sleep cannot miss the wake-up.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& worker : workers_)
        worker.join();
}

void ThreadPool::Run(std::size_t count, const std::function<void(std::size_t)>& item)
{
    if (count == 0)
        return;
    // Run directly, an exception leaves at once and the remaining items are not called.
    if (workers_.empty() || count == 1) {
        for (std::size_t i = 0; i < count; ++i)
            item(i);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        item_ = &item;
        count_ = count;
        next_ = 0;
        finished_ = 0;
        failure_ = nullptr;
        ++generation_;
    }
    wake_.notify_all();
    WorkOnCurrentJob();
    std::unique_lock lock(mutex_);
    // Wait until every item has run and no worker still holds the job.
    done_.wait(lock, [this] { return finished_ == count_ && busy_ == 0; });
    // A worker that wakes late finds no job and goes back to waiting.
    item_ = nullptr;
    if (failure_)
        std::rethrow_exception(failure_);
}

void ThreadPool::WorkOnCurrentJob()
{
    std::unique_lock lock(mutex_);
    while (item_ && next_ < count_) {
        const std::size_t index = next_++;
        const auto* item = item_;
        const bool skip = failure_ != nullptr;  // after a failure the rest are only counted off
        ++busy_;
        lock.unlock();
        // An exception must not leave a worker thread, which would end the program, nor skip the
        // counting below that Run waits for.
        std::exception_ptr failure;
        try {
            if (!skip)
                (*item)(index);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        --busy_;
        ++finished_;
        if (failure && !failure_)
            failure_ = failure;
        if (finished_ == count_ && busy_ == 0)
            done_.notify_all();
    }
}

void ThreadPool::WorkerLoop()
{
    // Starts at the pool's initial generation, so a worker that gets going only after the first
    // Run was published still joins it.
    unsigned long long seen = 0;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_)
                return;
            seen = generation_;
        }
        WorkOnCurrentJob();
    }
}

}  // namespace vtex
