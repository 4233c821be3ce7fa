#pragma once

// What the tool needs of the system: its arguments and paths as UTF-8 text,
// and the number of CPUs it may use.

#include <filesystem>
#include <string>
#include <vector>

namespace vtftool {

// The arguments after the program's name. Windows hands them over in the
// console's code page unless asked for the wide form; this also sets the
// console's output to UTF-8 there.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// On Windows a path is wide text; elsewhere the bytes pass unchanged.
std::filesystem::path PathFromUtf8(const std::string& text);
std::string PathToUtf8(const std::filesystem::path& path);
// With "/" between folders, as messages show paths on every system.
std::string PathToDisplay(const std::filesystem::path& path);

// The CPUs this process may run on.
unsigned UsableCpuCount();

}  // namespace vtftool
