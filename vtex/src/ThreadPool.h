#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vtex {

// The CPUs this process may run on (its affinity mask), at least 1.
unsigned UsableCpuCount();

// A fixed set of worker threads that run the items of one job at a time. The
// calling thread works on the job too and Run returns when every item is done.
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
    void WorkerLoop();
    void WorkOnCurrentJob();

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const std::function<void(std::size_t)>* item_ = nullptr;
    std::size_t count_ = 0;
    std::size_t next_ = 0;
    std::size_t finished_ = 0;
    unsigned busy_ = 0;
    unsigned long long generation_ = 0;
    bool stopping_ = false;
    std::exception_ptr failure_;
};

}  // namespace vtex
