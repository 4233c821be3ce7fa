#include "base/ThreadPool.h"

#include <algorithm>
#include <cstdint>

#if defined(__linux__)
#include <cerrno>
#include <sched.h>
#elif defined(_WIN32)
#include "base/WindowsApi.h"
#include <bit>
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
    if (threadCount == 0)
        threadCount = 1;
    workers_.reserve(threadCount - 1);
    for (unsigned i = 1; i < threadCount; ++i)
        workers_.emplace_back([this] { WorkerLoop(); });
}

ThreadPool::~ThreadPool()
{
    {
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
    if (workers_.empty() || count == 1) {
        for (std::size_t i = 0; i < count; ++i)
            item(i);
        return;
    }
    Job job;
    job.item = &item;
    job.count = count;
    std::unique_lock lock(mutex_);
    open_.push_back(&job);
    lock.unlock();
    wake_.notify_all();
    lock.lock();
    while (job.next < job.count)
        RunItem(job, lock);
    // The job stays on this stack until no worker holds one of its items.
    done_.wait(lock, [&] { return job.finished == job.count; });
    if (job.failure)
        std::rethrow_exception(job.failure);
}

void ThreadPool::RunItem(Job& job, std::unique_lock<std::mutex>& lock)
{
    const std::size_t index = job.next++;
    if (job.next == job.count)
        open_.erase(std::find(open_.begin(), open_.end(), &job));
    const bool skip = job.failure != nullptr;  // after a failure the rest are only counted off
    lock.unlock();
    std::exception_ptr failure;
    try {
        if (!skip)
            (*job.item)(index);
    } catch (...) {
        failure = std::current_exception();
    }
    lock.lock();
    if (failure && !job.failure)
        job.failure = failure;
    if (++job.finished == job.count)
        done_.notify_all();
}

void ThreadPool::WorkerLoop()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !open_.empty(); });
        if (stopping_)
            return;
        RunItem(*open_.front(), lock);
    }
}

}  // namespace vtex
