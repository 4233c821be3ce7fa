#pragma once

#include <cstddef>
#include <filesystem>

namespace vtex {

// Writes a file whole or not at all: the bytes go to a new temporary file in
// the target's folder, which Commit renames over the target. Until then the
// target keeps its old content; a writer dropped without Commit, or a run
// interrupted by a signal (see InstallInterruptCleanup), removes the temporary.
class AtomicFile {
public:
    explicit AtomicFile(std::filesystem::path target);  // throws CompileError naming the target
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void Write(const void* data, std::size_t size);  // throws CompileError
    void Commit();                                   // throws CompileError

    const std::filesystem::path& Target() const { return target_; }

private:
    void Discard() noexcept;

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    int descriptor_ = -1;
    int cleanupSlot_ = -1;
    bool committed_ = false;
};

// Makes SIGINT, SIGTERM and SIGHUP remove the temporary files in progress
// before the process ends.
void InstallInterruptCleanup();

}  // namespace vtex
