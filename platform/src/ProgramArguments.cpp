/*
 * Returns the arguments without the program name; on Windows they come from the wide command line,
 * and argv is not used.
 */
#include "platform/ProgramArguments.h"

#ifdef _WIN32
#include "platform/WindowsApi.h"

#include <shellapi.h>
#endif

namespace platform {

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
#ifdef _WIN32
    (void)argc;
    (void)argv;
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; wide && i < count; ++i) {
        // The size includes the closing NUL, so the string gets one character less.
        const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string text(size > 0 ? size - 1 : 0, '\0');
        if (size > 1)
            WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, text.data(), size, nullptr, nullptr);
        arguments.push_back(text);
    }
    // The array and its strings are one block, freed by one call.
    LocalFree(wide);
    SetConsoleOutputCP(CP_UTF8);
    return arguments;
#else
    return std::vector<std::string>(argv + 1, argv + argc);
#endif
}

}  // namespace platform
