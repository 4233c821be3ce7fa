// vtex: compiles a texture image into a .vtf file and, on request, a .vmt
// material that names it. See UsageText for the command line.
#include "driver/CommandLine.h"
#include "driver/CompileRun.h"
#include "output/AtomicFile.h"

#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include "base/WindowsApi.h"
#include <shellapi.h>
#endif

namespace {

// The arguments as UTF-8 text. Windows hands them over in the console's code
// page unless asked for the wide form.
std::vector<std::string> Arguments(int argc, char** argv)
{
    std::vector<std::string> arguments;
#ifdef _WIN32
    (void)argc;
    (void)argv;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; wide && i < count; ++i) {
        const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string text(size > 0 ? size - 1 : 0, '\0');
        if (size > 1)
            WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, text.data(), size, nullptr, nullptr);
        arguments.push_back(text);
    }
    LocalFree(wide);
    SetConsoleOutputCP(CP_UTF8);
#else
    arguments.assign(argv + 1, argv + argc);
#endif
    return arguments;
}

// Ends as a console program run by double-click would: the window stays until
// the user has read it.
void WaitForEnter()
{
    std::cout << "Press Enter to continue..." << std::endl;
    std::string line;
    std::getline(std::cin, line);
}

}  // namespace

int main(int argc, char** argv)
{
    vtex::InstallInterruptCleanup();
    const vtex::CommandLineResult parsed = vtex::ParseCommandLine(Arguments(argc, argv));
    const vtex::CommandLine& command = parsed.command;

    const int status = vtex::RunParsedCommandLine(parsed, std::cout, std::cerr);
    // The version is asked for by scripts and installers: no one to press Enter.
    if (!command.noPause && !command.version)
        WaitForEnter();
    return status;
}
