#include "ThreadPool.h"

namespace vtex {

ThreadPool::ThreadPool(unsigned threadCount)
{
    if (threadCount == 0)
        threadCount = std::thread::hardware_concurrency();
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
