#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace vtex {

// Lock files are hidden files ".NAME" + this.
inline constexpr std::string_view kLockFileSuffix = ".vtex.lock";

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

// Removes a lock file that no one holds or awaits: what a killed run left.
// Takes the lock as a holder would, but neither waits nor makes the file, and
// lets it go as a holder does, so that a run that opened the file meanwhile
// starts over on a new one.
void RemoveAbandonedLock(const std::filesystem::path& lockFile);

// The same for every lock file (".NAME.vtex.lock") in a folder, each folder
// listed once per run: a run that writes into a folder clears what killed
// runs left there, for textures it does not write too.
void RemoveAbandonedLocks(const std::filesystem::path& folder);

}  // namespace vtex
