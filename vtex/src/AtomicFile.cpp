/*
 * Writes a file under a temporary name in the target's folder and renames it onto the target at
 * the end, so that the target never holds half-written content from here. The constructor creates
 * the temporary, Write appends to it, and one Commit closes and renames it; destruction without a
 * successful Commit removes it. Outside Windows, a small static table also lists the open
 * temporaries, from which a signal handler deletes them before the process dies.
 */
#include "AtomicFile.h"

#include "CompileError.h"
#include "PathText.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <fcntl.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vtex {
namespace {

// Temporary files a signal handler must remove: fixed slots of plain
// characters, so that the handler needs nothing but unlink.
constexpr int kCleanupSlots = 4;
#ifndef _WIN32
constexpr std::size_t kCleanupPathMax = 4096;
char cleanupPaths[kCleanupSlots][kCleanupPathMax];
#endif
volatile std::sig_atomic_t cleanupUsed[kCleanupSlots];
std::atomic<unsigned> temporaryCounter{0};

// Returns the slot taken, or -1 when the path is too long, all slots are in use, or on Windows.
// The file is then written as usual, but a signal leaves its temporary behind.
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
        if (!cleanupUsed[slot]) {
            std::memcpy(cleanupPaths[slot], text.c_str(), text.size() + 1);
            std::atomic_signal_fence(std::memory_order_seq_cst);  // the path is whole before the handler may see it
            cleanupUsed[slot] = 1;
            return slot;
        }
    }
    return -1;
#endif
}

void ReleaseCleanup(int slot)
{
    if (slot >= 0)
        cleanupUsed[slot] = 0;
}

#ifndef _WIN32
// Restoring the default action and raising the signal again makes the process end by that signal,
// as its parent expects.
extern "C" void RemoveTemporariesAndDie(int signalNumber)
{
    for (int slot = 0; slot < kCleanupSlots; ++slot) {
        if (cleanupUsed[slot])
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

}  // namespace

AtomicFile::AtomicFile(std::filesystem::path target) : target_(std::move(target))
{
    const std::string name = PathToUtf8(target_.filename());
    for (int attempt = 0; attempt < 100; ++attempt) {
        // For wall.vtf in process 1234 the first name is ".wall.vtf.vtex-1234-0.tmp"; the counter
        // keeps apart files written by one process.
        const std::string temporaryName = "." + name + ".vtex-" + std::to_string(CurrentProcessId()) + "-" +
                                          std::to_string(temporaryCounter++) + ".tmp";
        temporary_ = target_.parent_path() / PathFromUtf8(temporaryName);
        descriptor_ = CreateExclusive(temporary_);
        if (descriptor_ >= 0)
            break;
        // Only a name already taken is worth another try; any other error would meet the next name
        // too.
        if (errno != EEXIST)
            throw CompileError(target_, "cannot create a file in its folder: " + ErrorText(errno));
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

// Closes before removing, since Windows may refuse to delete an open file, and frees the slot
// last, so that a signal in between still finds the path.
void AtomicFile::Discard() noexcept
{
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
        // At most 1 GiB a call, which fits the int that _write returns: 2.5 GiB takes at least
        // three calls.
        const unsigned chunk = unsigned(size < (1u << 30) ? size : (1u << 30));
#ifdef _WIN32
        const int written = _write(descriptor_, bytes, chunk);
#else
        const ssize_t written = write(descriptor_, bytes, chunk);
#endif
        if (written < 0 && errno == EINTR)
            continue;
        // Zero bytes written sets no errno, so it is reported as a full disk instead of looping
        // forever.
        if (written <= 0)
            throw CompileError(target_, "cannot write the file: " + ErrorText(written < 0 ? errno : ENOSPC));
        bytes += written;
        size -= std::size_t(written);
    }
}

void AtomicFile::Commit()
{
    const int closed = CloseDescriptor(descriptor_);
    // Cleared before the check, so that Discard does not close the descriptor again after a
    // failure.
    descriptor_ = -1;
    if (closed != 0)
        throw CompileError(target_, "cannot finish writing the file: " + ErrorText(errno));
    std::error_code error;
    std::filesystem::rename(temporary_, target_, error);
    if (error)
        throw CompileError(target_, "cannot replace the file: " + error.message());
    committed_ = true;
    ReleaseCleanup(cleanupSlot_);
    cleanupSlot_ = -1;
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
