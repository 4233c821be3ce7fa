/*
 * Takes a snapshot of a file's identity from its metadata, with one implementation for Windows and
 * one for POSIX systems. IdentityOf starts from Unknown and moves to Missing or Present only on a
 * clear answer from the system. Times keep the system's own epoch and unit, so a modified time
 * means something only beside one from the same kind of system. FileTimeNow reads the clock in
 * that same unit, so the two can be compared.
 */
#include "base/FileIdentity.h"

#include <cerrno>

#ifdef _WIN32
#include "platform/WindowsApi.h"
#else
#include <sys/stat.h>
#include <time.h>
#endif

namespace vtex {

std::string FileIdentity::Text() const
{
    switch (state) {
    case State::Present:
        return "present " + std::to_string(device) + " " + std::to_string(number) + " " + std::to_string(size) + " " +
               std::to_string(modified);
    case State::Missing: return "missing";
    case State::Unknown: break;
    }
    return "unknown";
}

#ifdef _WIN32

// The extern declaration in the header gives this constant external linkage; a plain const here
// would be local to the file.
const std::int64_t kTicksPerSecond = 10'000'000;  // FILETIME: 100 ns since 1601

namespace {

std::int64_t Ticks(const FILETIME& time)
{
    // The high half is widened before the shift, as a 32-bit value cannot be shifted by 32. High 1
    // and low 5 give 4294967301.
    return std::int64_t((std::uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

}  // namespace

FileIdentity IdentityOf(const std::filesystem::path& file)
{
    // FILE_FLAG_BACKUP_SEMANTICS in the call below lets a folder be opened as well as a file.
    FileIdentity identity;
    // Attributes only, shared with every other use: a file being written
    // elsewhere is looked at all the same.
    HANDLE handle =
        CreateFileW(file.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // Read at once, before another system call can replace it. Errors such as a refused access
        // do not tell whether the file exists, so they leave the state Unknown.
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            identity.state = FileIdentity::State::Missing;
        return identity;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(handle, &info)) {
        identity.state = FileIdentity::State::Present;
        identity.device = info.dwVolumeSerialNumber;
        identity.number = (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
        identity.size = (std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
        identity.modified = Ticks(info.ftLastWriteTime);
    }
    // Reached when the query failed too, so the handle does not leak; the state is then still
    // Unknown.
    CloseHandle(handle);
    return identity;
}

std::int64_t FileTimeNow()
{
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    return Ticks(now);
}

#else

const std::int64_t kTicksPerSecond = 1'000'000'000;  // nanoseconds since 1970

FileIdentity IdentityOf(const std::filesystem::path& file)
{
    FileIdentity identity;
    struct stat status {};
    // stat follows links, so a link whose target is gone counts as Missing. ENOTDIR means that a
    // name on the way is not a folder.
    if (stat(file.c_str(), &status) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            identity.state = FileIdentity::State::Missing;
        return identity;
    }
    identity.state = FileIdentity::State::Present;
    identity.device = std::uint64_t(status.st_dev);
    identity.number = std::uint64_t(status.st_ino);
    identity.size = std::uint64_t(status.st_size);
    // Seconds are widened first so that the product is 64-bit: 2 s and 5 ns give 2000000005.
    identity.modified = std::int64_t(status.st_mtim.tv_sec) * kTicksPerSecond + status.st_mtim.tv_nsec;
    return identity;
}

std::int64_t FileTimeNow()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return std::int64_t(now.tv_sec) * kTicksPerSecond + now.tv_nsec;
}

#endif

}  // namespace vtex
