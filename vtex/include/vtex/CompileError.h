#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace vtex {

// A failure that stops the compile, with the file it concerns (empty when none).
class CompileError : public std::runtime_error {
public:
    CompileError(std::filesystem::path file, const std::string& message)
        : std::runtime_error(message), file_(std::move(file))
    {
    }
    const std::filesystem::path& File() const { return file_; }

private:
    std::filesystem::path file_;
};

}  // namespace vtex
