#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace vtex {

// What tells one state of a file from another without reading it: the file
// itself (device and file number) and its size and last write time, at the
// full precision the system keeps.
struct FileIdentity {
    enum class State { Present, Missing, Unknown };  // Unknown: it could not be looked at
    State state = State::Unknown;
    std::uint64_t device = 0;
    std::uint64_t number = 0;  // the inode, or Windows' file index
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // in kTicksPerSecond since the system's epoch for file times

    bool operator==(const FileIdentity&) const = default;
    // "present DEVICE NUMBER SIZE MODIFIED", "missing" or "unknown".
    std::string Text() const;
};

// The file's identity, following links. A file that is not there (nor a
// folder on the way) is Missing; one that cannot be looked at is Unknown.
FileIdentity IdentityOf(const std::filesystem::path& file);

// The units of FileIdentity::modified, and the system's time now in them.
extern const std::int64_t kTicksPerSecond;
std::int64_t FileTimeNow();

}  // namespace vtex
