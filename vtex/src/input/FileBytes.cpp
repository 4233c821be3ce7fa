/*
 * Loads a whole regular file into one malloc'd block, and compares a file with a text by loading
 * it the same way. The checks go from path to kind to size to opening, so that a refusal can say
 * which step failed. Refusals leave ReadFileBytes as a CompileError carrying the file, a failed
 * allocation as std::bad_alloc; the comparison turns only the first of these into false.
 */
#include "input/FileBytes.h"

#include "base/FileError.h"
#include "vtex/CompileError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>

namespace vtex {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};

std::FILE* OpenForReading(const std::filesystem::path& file)
{
#ifdef _WIN32
    return _wfopen(file.c_str(), L"rb");
#else
    return std::fopen(file.c_str(), "rb");
#endif
}

}  // namespace

FileBytes ReadFileBytes(const std::filesystem::path& file, std::uintmax_t maxSize)
{
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    if (IsPathTooLong(file, error))
        throw CompileError(file, FileErrorText(file, error));
    // A folder on the way that this user may not enter is no missing file.
    if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory)
        throw CompileError(file, "cannot read the file: " + FileErrorText(file, error));
    if (error || !std::filesystem::exists(status))
        throw CompileError(file, "the file does not exist");
    if (!std::filesystem::is_regular_file(status))
        throw CompileError(file, "not a regular file");
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error)
        throw CompileError(file, "cannot read the file's size: " + FileErrorText(file, error));
    if (size > maxSize)
        throw CompileError(file, "the file is too large (" + std::to_string(size) + " bytes)");

    // Cleared so that a value left by an earlier call is not reported as the reason for a failed
    // open.
    errno = 0;
    const std::unique_ptr<std::FILE, FileCloser> in(OpenForReading(file));
    if (!in)
        throw CompileError(
            file, "cannot open the file for reading" + (errno ? ": " + FileErrorText(file, errno) : std::string()));
    FileBytes bytes;
    bytes.size = std::size_t(size);
    // malloc(0) may return null, which the check below would take for lack of memory, so an empty
    // file gets one byte while its size stays 0.
    bytes.data.reset(static_cast<std::uint8_t*>(std::malloc(bytes.size ? bytes.size : 1)));
    if (!bytes.data)
        throw std::bad_alloc();
    // A file that shrank after its size was taken gives fewer bytes and is refused here.
    if (std::fread(bytes.data.get(), 1, bytes.size, in.get()) != bytes.size)
        throw CompileError(file, "cannot read the whole file");
    return bytes;
}

bool FileHoldsExactly(const std::filesystem::path& file, std::string_view text)
{
    try {
        const FileBytes bytes = ReadFileBytes(file, text.size());
        // The sizes are compared first: a file shorter than text passes the limit above, and
        // memcmp would then run past its block.
        return bytes.size == text.size() && std::memcmp(bytes.data.get(), text.data(), text.size()) == 0;
    } catch (const CompileError&) {
        return false;
    }
}

}  // namespace vtex
