#pragma once

#include "platform/CpuCount.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vtex {

using platform::UsableCpuCount;

// A fixed set of worker threads that run the items of jobs. The calling thread
// works on its job too and Run returns when every item is done. Several
// threads may run jobs at once (textures compiled side by side): the workers
// then take items from the oldest job that has some left.
class ThreadPool {
public:
    explicit ThreadPool(unsigned threadCount = 0);  // 0: one per usable CPU
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    unsigned ThreadCount() const { return unsigned(workers_.size()) + 1; }

    // Calls item(i) once for every i in [0, count), from any of the threads.
    // The first exception thrown by an item is rethrown here once all have stopped.
    void Run(std::size_t count, const std::function<void(std::size_t)>& item);

private:
    struct Job {
        const std::function<void(std::size_t)>* item = nullptr;
        std::size_t count = 0;
        std::size_t next = 0;      // the next item to hand out
        std::size_t finished = 0;  // items done (run, failed or skipped)
        std::exception_ptr failure;
    };

    void WorkerLoop();
    // Runs one item of the job; called and returning with the lock held.
    void RunItem(Job& job, std::unique_lock<std::mutex>& lock);

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<Job*> open_;  // jobs with items not yet handed out, oldest first
    bool stopping_ = false;
};

}  // namespace vtex
