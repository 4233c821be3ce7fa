#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <thread>

namespace vtex {

// Writes a file whole or not at all: the bytes go to a new temporary file in
// the target's folder, which Commit renames over the target. Until then the
// target keeps its old content; a writer dropped without Commit, or a run
// interrupted by a signal (see InstallInterruptCleanup), removes the temporary.
// A run killed outright leaves it behind for RemoveStaleTemporaries.
class AtomicFile {
public:
    // Whether Commit flushes the content to disk first: a file whose loss in
    // a crash of the system costs nothing may skip it.
    enum class Durability { Flushed, Unflushed };

    explicit AtomicFile(std::filesystem::path target,
                        Durability durability = Durability::Flushed);  // throws CompileError naming the target
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void Write(const void* data, std::size_t size);  // throws CompileError

    // Writes at `offset`, leaving the file position where it was. Throws CompileError.
    void WriteAt(std::uint64_t offset, const void* data, std::size_t size);

    // Starts flushing what is written so far to disk in the background (where
    // the system allows), so that Commit, which waits for it, has little left
    // to flush: space that later writes only overwrite is then on record
    // already, and Commit's flush need not record it.
    void FlushSoFar();

    // Throws CompileError when Commit could not replace the target, or should
    // not: a folder has its name, or the file is read-only.
    void CheckReplaceable() const;

    // Flushes the content to disk (unless Unflushed) and puts it in the
    // target's place, with the old file's permissions; a new file gets the
    // default ones. Throws CompileError.
    void Commit();

    const std::filesystem::path& Target() const { return target_; }

private:
    void Discard() noexcept;
    int FinishEarlyFlush() noexcept;  // the error it met, or 0

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    int descriptor_ = -1;
    int cleanupSlot_ = -1;
    bool committed_ = false;
    Durability durability_;
    std::thread earlyFlush_;
    int earlyFlushError_ = 0;
};

// Removes the temporary files of AtomicFiles for `target` whose process has
// ended: what runs killed before they could clean up left behind. Each
// folder is listed once per run (its first call), so a run finds those that
// were there when it first wrote into the folder.
void RemoveStaleTemporaries(const std::filesystem::path& target);

// Makes the renames done in a folder last through a crash of the system.
void FlushFolder(const std::filesystem::path& folder);

// A hidden file of the compiler's own beside `file`: "." + its name + suffix
// (of at most 31 bytes), the name cut short where the whole would pass the
// limit on a name's length.
std::filesystem::path HiddenFileBeside(const std::filesystem::path& file, std::string_view suffix);

// Makes SIGINT, SIGTERM and SIGHUP remove the temporary files in progress
// before the process ends.
void InstallInterruptCleanup();

}  // namespace vtex
