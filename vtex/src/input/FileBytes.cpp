#include "input/FileBytes.h"

#include "base/FileError.h"
#include "vtex/CompileError.h"

#include <cstdio>
#include <fstream>
#include <new>
#include <system_error>

namespace vtex {

FileBytes ReadFileBytes(const std::filesystem::path& file, std::uintmax_t maxSize)
{
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    if (IsPathTooLong(file, error))
        throw CompileError(file, FileErrorText(file, error));
    if (error || !std::filesystem::exists(status))
        throw CompileError(file, "the file does not exist");
    if (!std::filesystem::is_regular_file(status))
        throw CompileError(file, "not a regular file");
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error)
        throw CompileError(file, "cannot read the file's size: " + error.message());
    if (size > maxSize)
        throw CompileError(file, "the file is too large (" + std::to_string(size) + " bytes)");

    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw CompileError(file, "cannot open the file for reading");
    FileBytes bytes;
    bytes.size = std::size_t(size);
    bytes.data.reset(static_cast<std::uint8_t*>(std::malloc(bytes.size ? bytes.size : 1)));
    if (!bytes.data)
        throw std::bad_alloc();
    in.read(reinterpret_cast<char*>(bytes.data.get()), std::streamsize(bytes.size));
    if (std::size_t(in.gcount()) != bytes.size)
        throw CompileError(file, "cannot read the whole file");
    return bytes;
}

}  // namespace vtex
