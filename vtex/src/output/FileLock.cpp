#include "output/FileLock.h"

#include "base/FileError.h"
#include "base/PathText.h"
#include "vtex/CompileError.h"

#include <cerrno>
#include <mutex>
#include <set>
#include <system_error>

#ifdef _WIN32
#include "platform/WindowsApi.h"
#include <chrono>
#include <thread>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vtex {

// Whoever lets the lock go removes its file first, so a waiter that gets the
// lock may hold it on a file already gone (and maybe made anew by another
// process): it then starts over on the file that the name now names.

#ifdef _WIN32

FileLock::FileLock(std::filesystem::path lockFile, const std::function<void()>& waiting) : file_(std::move(lockFile))
{
    // A file being removed cannot be opened until its last handle is closed,
    // which a waiter does as soon as it sees that.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool told = false;
    for (;;) {
        HANDLE handle = CreateFileW(file_.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (error == ERROR_ACCESS_DENIED && std::chrono::steady_clock::now() < giveUp) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            throw CompileError(file_, "cannot make the lock file: " +
                                          FileErrorText(file_, std::error_code(int(error), std::system_category())));
        }
        OVERLAPPED whole{};
        if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) {
            if (!told && waiting)
                waiting();
            told = true;
            whole = OVERLAPPED{};
            if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &whole)) {
                const DWORD error = GetLastError();
                CloseHandle(handle);
                throw CompileError(
                    file_, "cannot lock the file: " + std::error_code(int(error), std::system_category()).message());
            }
        }
        FILE_STANDARD_INFO info{};
        if (GetFileInformationByHandleEx(handle, FileStandardInfo, &info, sizeof info) && info.DeletePending) {
            CloseHandle(handle);
            continue;
        }
        handle_ = handle;
        return;
    }
}

namespace {

void RemoveAndLetGo(HANDLE handle)
{
    FILE_DISPOSITION_INFO remove{};
    remove.DeleteFile = TRUE;
    SetFileInformationByHandle(handle, FileDispositionInfo, &remove, sizeof remove);
    CloseHandle(handle);  // lets the lock go
}

}  // namespace

FileLock::~FileLock()
{
    RemoveAndLetGo(handle_);
}

void RemoveAbandonedLock(const std::filesystem::path& lockFile)
{
    HANDLE handle = CreateFileW(lockFile.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return;
    OVERLAPPED whole{};
    FILE_STANDARD_INFO info{};
    if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole) &&
        GetFileInformationByHandleEx(handle, FileStandardInfo, &info, sizeof info) && !info.DeletePending) {
        RemoveAndLetGo(handle);
        return;
    }
    CloseHandle(handle);
}

#else

namespace {

bool SameFile(int descriptor, const std::filesystem::path& path)
{
    struct stat held {
    }, named{};
    return fstat(descriptor, &held) == 0 && stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

int Flock(int descriptor, int operation)
{
    int result = 0;
    do
        result = flock(descriptor, operation);
    while (result != 0 && errno == EINTR);
    return result;
}

}  // namespace

FileLock::FileLock(std::filesystem::path lockFile, const std::function<void()>& waiting) : file_(std::move(lockFile))
{
    bool told = false;
    for (;;) {
        // Separate opens, so that threads of one process exclude each other too.
        const int descriptor = open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (descriptor < 0)
            throw CompileError(file_, "cannot make the lock file: " + FileErrorText(file_, errno));
        if (Flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            const bool busy = errno == EWOULDBLOCK;
            if (busy && !told && waiting)
                waiting();
            told = told || busy;
            if (!busy || Flock(descriptor, LOCK_EX) != 0) {
                // A file system without locks: go on unlocked, as before locks were taken.
                descriptor_ = descriptor;
                return;
            }
        }
        if (SameFile(descriptor, file_)) {
            descriptor_ = descriptor;
            return;
        }
        close(descriptor);
    }
}

FileLock::~FileLock()
{
    unlink(file_.c_str());
    close(descriptor_);  // lets the lock go
}

void RemoveAbandonedLock(const std::filesystem::path& lockFile)
{
    const int descriptor = open(lockFile.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
        return;
    // Held, it is a live run's; no longer the file of that name, it is gone already.
    if (Flock(descriptor, LOCK_EX | LOCK_NB) == 0 && SameFile(descriptor, lockFile))
        unlink(lockFile.c_str());
    close(descriptor);
}

#endif

void RemoveAbandonedLocks(const std::filesystem::path& folder)
{
    static std::mutex mutex;
    static std::set<std::filesystem::path> listed;
    {
        const std::lock_guard lock(mutex);
        if (!listed.insert(folder).second)
            return;
    }
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = PathToUtf8(it->path().filename());
        if (name.size() > kLockFileSuffix.size() && name.front() == '.' && name.ends_with(kLockFileSuffix))
            RemoveAbandonedLock(it->path());
    }
}

}  // namespace vtex
