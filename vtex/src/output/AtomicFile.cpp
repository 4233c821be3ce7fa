#include "output/AtomicFile.h"

#include "base/FileError.h"
#include "base/PathText.h"
#include "vtex/CompileError.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include "platform/WindowsApi.h"
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vtex {
namespace {

// Temporary files a signal handler must remove: fixed slots of plain
// characters, so that the handler needs nothing but unlink. Textures compiled
// side by side each hold up to two. A slot is taken (1) before its path is
// written and marked ready (2) after, so that neither another thread nor the
// handler reads a path half written.
constexpr int kCleanupSlots = 128;
#ifndef _WIN32
constexpr std::size_t kCleanupPathMax = 4096;
char cleanupPaths[kCleanupSlots][kCleanupPathMax];
#endif
std::atomic<int> cleanupUsed[kCleanupSlots];
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the slots");
std::atomic<unsigned> temporaryCounter{0};

int RegisterForCleanup(const std::filesystem::path& path)
{
#ifdef _WIN32
    (void)path;
    return -1;
#else
    const std::string text = path.string();
    if (text.size() >= kCleanupPathMax)
        return -1;
    for (int slot = 0; slot < kCleanupSlots; ++slot) {
        int expected = 0;
        if (cleanupUsed[slot].compare_exchange_strong(expected, 1)) {
            std::memcpy(cleanupPaths[slot], text.c_str(), text.size() + 1);
            cleanupUsed[slot].store(2);
            return slot;
        }
    }
    return -1;
#endif
}

void ReleaseCleanup(int slot)
{
    if (slot >= 0)
        cleanupUsed[slot].store(0);
}

#ifndef _WIN32
extern "C" void RemoveTemporariesAndDie(int signalNumber)
{
    for (int slot = 0; slot < kCleanupSlots; ++slot) {
        if (cleanupUsed[slot].load() == 2)
            unlink(cleanupPaths[slot]);
    }
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}
#endif

std::string ErrorText(int error)
{
    return std::generic_category().message(error);
}

int CurrentProcessId()
{
#ifdef _WIN32
    return _getpid();
#else
    return int(getpid());
#endif
}

int CreateExclusive(const std::filesystem::path& path)
{
#ifdef _WIN32
    return _wopen(path.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
#else
    return open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
#endif
}

int CloseDescriptor(int descriptor)
{
#ifdef _WIN32
    return _close(descriptor);
#else
    return close(descriptor);
#endif
}

bool FlushDescriptor(int descriptor)
{
#ifdef _WIN32
    return _commit(descriptor) == 0;
#else
    // Some file systems cannot flush a file and say so; that loses nothing.
    return fsync(descriptor) == 0 || errno == EINVAL || errno == ENOTSUP;
#endif
}

// Hidden names keep this much room for their suffix within the limit on a
// name: ".vtex-", a process id and a counter of up to ten digits each, ".tmp".
constexpr std::size_t kHiddenSuffixRoom = 31;

// "." and the name, cut to leave room for a suffix; never inside a UTF-8 character.
std::string HiddenPrefix(std::string name)
{
    const std::size_t room = kMaxNameBytes - 1 - kHiddenSuffixRoom;
    if (name.size() > room) {
        std::size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xc0) == 0x80)
            --cut;
        name.resize(cut);
    }
    return "." + name;
}

constexpr std::string_view kTemporaryMark = ".vtex-";
constexpr std::string_view kTemporaryEnd = ".tmp";

// The process id in a temporary file name of this form: the hidden prefix,
// the mark, process id, "-", counter, the end. Anything else is not ours.
std::optional<std::uint64_t> TemporaryOwner(std::string_view name, std::string_view prefix)
{
    if (name.substr(0, prefix.size()) != prefix)
        return std::nullopt;
    name.remove_prefix(prefix.size());
    if (name.substr(0, kTemporaryMark.size()) != kTemporaryMark || name.size() < kTemporaryEnd.size() ||
        name.substr(name.size() - kTemporaryEnd.size()) != kTemporaryEnd)
        return std::nullopt;
    name = name.substr(kTemporaryMark.size(), name.size() - kTemporaryMark.size() - kTemporaryEnd.size());
    const std::size_t dash = name.find('-');
    const auto allDigits = [](std::string_view digits) {
        return !digits.empty() && digits.size() <= 10 &&
               digits.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (dash == std::string_view::npos || !allDigits(name.substr(0, dash)) || !allDigits(name.substr(dash + 1)))
        return std::nullopt;
    std::uint64_t process = 0;
    for (const char digit : name.substr(0, dash))
        process = process * 10 + std::uint64_t(digit - '0');
    return process;
}

// Whether a process of that id may still run. Where in doubt (no right to
// ask, an id no process can have), it may.
bool ProcessMayRun(std::uint64_t process)
{
#ifdef _WIN32
    if (process == 0 || process > 0xffffffffu)
        return true;
    HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(process));
    if (!handle)
        return GetLastError() != ERROR_INVALID_PARAMETER;  // no such process
    DWORD exitCode = 0;
    const bool running = !GetExitCodeProcess(handle, &exitCode) || exitCode == STILL_ACTIVE;
    CloseHandle(handle);
    return running;
#else
    if (process == 0 || process > std::uint64_t(INT32_MAX))
        return true;
    return kill(pid_t(process), 0) == 0 || errno != ESRCH;
#endif
}

bool IsReadOnly(const std::filesystem::path& file)
{
#ifdef _WIN32
    const DWORD attributes = GetFileAttributesW(file.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
#else
    // No write bit counts even where the system would let this user write
    // (root): the owner has marked the file as not to be changed.
    struct stat status {};
    return stat(file.c_str(), &status) == 0 && ((status.st_mode & 0222) == 0 || access(file.c_str(), W_OK) != 0);
#endif
}

}  // namespace

std::filesystem::path HiddenFileBeside(const std::filesystem::path& file, std::string_view suffix)
{
    return file.parent_path() / PathFromUtf8(HiddenPrefix(PathToUtf8(file.filename())) + std::string(suffix));
}

AtomicFile::AtomicFile(std::filesystem::path target, Durability durability)
    : target_(std::move(target)), durability_(durability)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary_ = HiddenFileBeside(target_, std::string(kTemporaryMark) + std::to_string(CurrentProcessId()) + "-" +
                                                   std::to_string(temporaryCounter++) + std::string(kTemporaryEnd));
        descriptor_ = CreateExclusive(temporary_);
        if (descriptor_ >= 0)
            break;
        if (errno != EEXIST)
            throw CompileError(target_, "cannot create a file in its folder: " + FileErrorText(temporary_, errno));
    }
    if (descriptor_ < 0)
        throw CompileError(target_, "cannot find a free temporary file name beside it");
    cleanupSlot_ = RegisterForCleanup(temporary_);
}

AtomicFile::~AtomicFile()
{
    if (!committed_)
        Discard();
}

void AtomicFile::Discard() noexcept
{
    FinishEarlyFlush();
    if (descriptor_ >= 0)
        CloseDescriptor(descriptor_);
    descriptor_ = -1;
    std::error_code ignored;
    std::filesystem::remove(temporary_, ignored);
    ReleaseCleanup(cleanupSlot_);
    cleanupSlot_ = -1;
}

void AtomicFile::Write(const void* data, std::size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const unsigned chunk = unsigned(size < (1u << 30) ? size : (1u << 30));
#ifdef _WIN32
        const int written = _write(descriptor_, bytes, chunk);
#else
        const ssize_t written = write(descriptor_, bytes, chunk);
#endif
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            throw CompileError(target_, "cannot write the file: " + ErrorText(written < 0 ? errno : ENOSPC));
        bytes += written;
        size -= std::size_t(written);
    }
}

void AtomicFile::WriteAt(std::uint64_t offset, const void* data, std::size_t size)
{
#ifdef _WIN32
    const long long position = _telli64(descriptor_);
    if (position < 0 || _lseeki64(descriptor_, static_cast<long long>(offset), SEEK_SET) < 0)
        throw CompileError(target_, "cannot write the file: " + ErrorText(errno));
    Write(data, size);
    if (_lseeki64(descriptor_, position, SEEK_SET) < 0)
        throw CompileError(target_, "cannot write the file: " + ErrorText(errno));
#else
    const char* bytes = static_cast<const char*>(data);
    for (std::size_t done = 0; done < size;) {
        const std::size_t chunk = std::min<std::size_t>(size - done, std::size_t(1) << 30);
        const ssize_t written = pwrite(descriptor_, bytes + done, chunk, off_t(offset + done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            throw CompileError(target_, "cannot write the file: " + ErrorText(written < 0 ? errno : ENOSPC));
        done += std::size_t(written);
    }
#endif
}

void AtomicFile::FlushSoFar()
{
#ifndef _WIN32
    if (earlyFlush_.joinable())
        return;  // Commit flushes the rest
    try {
        earlyFlush_ = std::thread([this] {
            if (!FlushDescriptor(descriptor_))
                earlyFlushError_ = errno;
        });
    } catch (const std::system_error&) {
        // No thread to spare: Commit flushes it all, as it would anyway.
    }
#endif
}

int AtomicFile::FinishEarlyFlush() noexcept
{
    if (earlyFlush_.joinable())
        earlyFlush_.join();
    return earlyFlushError_;
}

void AtomicFile::CheckReplaceable() const
{
    std::error_code error;
    const auto status = std::filesystem::symlink_status(target_, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return;
    if (error)
        throw CompileError(target_, "cannot replace the file: " + FileErrorText(target_, error));
    if (std::filesystem::is_directory(status))
        throw CompileError(target_, "cannot replace the file: a folder has its name");
    if (std::filesystem::is_regular_file(status) && IsReadOnly(target_))
        throw CompileError(target_, "cannot replace the file: it is read-only");
}

void AtomicFile::Commit()
{
#ifndef _WIN32
    struct stat old {};
    if (lstat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        (void)fchmod(descriptor_, old.st_mode & 0777);  // a file system without modes keeps its own
#endif
    // An error the early flush met is not reported again by the next one.
    const int earlyError = FinishEarlyFlush();
    const bool flushed = earlyError == 0 && (durability_ == Durability::Unflushed || FlushDescriptor(descriptor_));
    const int flushError = earlyError != 0 ? earlyError : errno;
    const int closed = CloseDescriptor(descriptor_);
    descriptor_ = -1;
    if (!flushed)
        throw CompileError(target_, "cannot write the file to disk: " + ErrorText(flushError));
    if (closed != 0)
        throw CompileError(target_, "cannot finish writing the file: " + ErrorText(errno));
#ifdef _WIN32
    if (!MoveFileExW(temporary_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const std::error_code error(int(GetLastError()), std::system_category());
        throw CompileError(target_, "cannot replace the file: " + FileErrorText(target_, error));
    }
#else
    if (rename(temporary_.c_str(), target_.c_str()) != 0)
        throw CompileError(target_, "cannot replace the file: " + FileErrorText(target_, errno));
#endif
    committed_ = true;
    ReleaseCleanup(cleanupSlot_);
    cleanupSlot_ = -1;
}

namespace {

// The temporaries found in each output folder, listed once per run: a tree
// run commits thousands of files into one folder, and listing it again on
// every commit would make the run quadratic in the folder's size. Files of
// runs that die after the listing are removed by the next run.
class TemporaryListing {
public:
    // Removes the temporaries of dead runs whose names start with prefix.
    void RemoveStale(const std::filesystem::path& folder, std::string_view prefix)
    {
        std::lock_guard lock(mutex_);
        auto [found, unlisted] = byFolder_.try_emplace(folder);
        std::vector<std::filesystem::path>& temporaries = found->second;
        if (unlisted)
            temporaries = List(folder);
        std::erase_if(temporaries, [&](const std::filesystem::path& file) {
            const auto owner = TemporaryOwner(PathToUtf8(file.filename()), prefix);
            if (!owner || ProcessMayRun(*owner))
                return false;
            std::error_code ignored;
            std::filesystem::remove(file, ignored);
            return true;
        });
    }

private:
    static std::vector<std::filesystem::path> List(const std::filesystem::path& folder)
    {
        std::vector<std::filesystem::path> temporaries;
        std::error_code error;
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            const std::string name = PathToUtf8(it->path().filename());
            std::error_code ignored;
            if (name.find(kTemporaryMark) != std::string::npos && name.ends_with(kTemporaryEnd) &&
                it->symlink_status(ignored).type() == std::filesystem::file_type::regular)
                temporaries.push_back(it->path());
        }
        return temporaries;
    }

    std::mutex mutex_;
    std::map<std::filesystem::path, std::vector<std::filesystem::path>> byFolder_;
};

}  // namespace

void RemoveStaleTemporaries(const std::filesystem::path& target)
{
    static TemporaryListing listing;
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    listing.RemoveStale(folder, HiddenPrefix(PathToUtf8(target.filename())));
}

void FlushFolder(const std::filesystem::path& folder)
{
#ifdef _WIN32
    (void)folder;  // the renames were written through
#else
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        (void)fsync(descriptor);
        close(descriptor);
    }
#endif
}

void InstallInterruptCleanup()
{
#ifndef _WIN32
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction action {};
        action.sa_handler = RemoveTemporariesAndDie;
        sigemptyset(&action.sa_mask);
        sigaction(signalNumber, &action, nullptr);
    }
#endif
}

}  // namespace vtex
