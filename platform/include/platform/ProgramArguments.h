#pragma once

#include <string>
#include <vector>

namespace platform {

// A command-line program's arguments after its name, as UTF-8 text. Windows
// hands them over in the console's code page unless asked for the wide form;
// there the console's output is set to UTF-8 too.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace platform
