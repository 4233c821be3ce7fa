/*
 * Shares the items of jobs between the workers and the threads that call Run. Run queues a job
 * that lives on its own stack and takes items from it, while workers take theirs from the front of
 * the queue. One mutex guards the queue and the jobs' counters, and it is released while an item
 * runs.
 */
#include "base/ThreadPool.h"

#include <algorithm>
#include <cstdint>

namespace vtex {

ThreadPool::ThreadPool(unsigned threadCount)
{
    if (threadCount == 0)
        threadCount = UsableCpuCount();
    if (threadCount == 0)
        threadCount = 1;
    // The calling thread makes up the number: 8 threads mean 7 workers.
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
    // Handing out the last item removes the job, so that a worker never picks one with nothing
    // left. It is searched for, as older jobs may stand before it.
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
    // This is the last use of the job: once the lock is free, Run may return and end its life. All
    // waiters are woken because callers of different jobs share done_.
    if (++job.finished == job.count)
        done_.notify_all();
}

void ThreadPool::WorkerLoop()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !open_.empty(); });
        // Stopping comes before open jobs, so the pool must not be destroyed while a Run is under
        // way.
        if (stopping_)
            return;
        RunItem(*open_.front(), lock);
    }
}

}  // namespace vtex
