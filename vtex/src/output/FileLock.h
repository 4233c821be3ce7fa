#pragma once

#include <filesystem>
#include <functional>

namespace vtex {

// An exclusive lock that processes and threads take in turn, on a hidden lock
// file that exists only while the lock is held or awaited. The system lets it
// go when its holder dies. A thread holds one at a time, so none can wait on
// another that waits on it.
class FileLock {
public:
    // Blocks until the lock is held; calls `waiting` once first when another
    // holder has it. Throws CompileError naming the lock file when it cannot
    // be made.
    FileLock(std::filesystem::path lockFile, const std::function<void()>& waiting);
    ~FileLock();  // removes the lock file, then lets the next holder in
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    std::filesystem::path file_;
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int descriptor_ = -1;
#endif
};

}  // namespace vtex
