#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace vtex {

// Bounds the memory of textures compiled side by side: each takes its
// estimated share before it starts and gives it back when done. A texture
// larger than the whole budget runs once nothing else holds any.
class MemoryBudget {
public:
    explicit MemoryBudget(std::uint64_t bytes);

    void Acquire(std::uint64_t bytes);
    void Release(std::uint64_t bytes);

    std::uint64_t Total() const { return total_; }

private:
    const std::uint64_t total_;
    std::uint64_t used_ = 0;
    std::mutex mutex_;
    std::condition_variable freed_;
};

// A quarter of the machine's memory, from 256 MiB to 2 GiB.
std::uint64_t DefaultMemoryBudget();

}  // namespace vtex
