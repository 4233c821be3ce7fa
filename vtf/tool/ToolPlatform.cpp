/*
 * Gives the rest of the tool one view of the system: text is UTF-8 on every platform, and Windows'
 * wide strings are converted here at the edge. Arguments come in through one function, paths go to
 * and from text through three others, and a CPU count sizes the worker pool. The functions share
 * no state, but reading the arguments on Windows also sets the console to UTF-8.
 */
#include "ToolPlatform.h"

#include <algorithm>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#elif defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <bit>
#include <shellapi.h>
#endif

namespace vtftool {

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
#ifdef _WIN32
    (void)argc;
    (void)argv;
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; wide && i < count; ++i) {
        // With length -1 the size counts the ending null: "é" gives 3, so the string gets 2 bytes.
        // An empty argument gives 1 and stays as an empty string.
        const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string text(size > 0 ? size - 1 : 0, '\0');
        if (size > 1)
            WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, text.data(), size, nullptr, nullptr);
        arguments.push_back(text);
    }
    LocalFree(wide);
    SetConsoleOutputCP(CP_UTF8);
    return arguments;
#else
    return std::vector<std::string>(argv + 1, argv + argc);
#endif
}

std::filesystem::path PathFromUtf8(const std::string& text)
{
#ifdef _WIN32
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
#else
    return std::filesystem::path(text);
#endif
}

std::string PathToUtf8(const std::filesystem::path& path)
{
#ifdef _WIN32
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
#else
    return path.string();
#endif
}

std::string PathToDisplay(const std::filesystem::path& path)
{
#ifdef _WIN32
    const std::u8string text = path.generic_u8string();
    return std::string(text.begin(), text.end());
#else
    return path.generic_string();
#endif
}

unsigned UsableCpuCount()
{
#if defined(__linux__)
    cpu_set_t set;
    // Counts the CPUs this process may run on, not those of the machine: pinned to 2 of 16, it
    // gives 2. If the call fails, the hardware count below is used, raised to 1 when unknown.
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return unsigned(std::max(1, CPU_COUNT(&set)));
#elif defined(_WIN32)
    DWORD_PTR process = 0, system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
        return unsigned(std::popcount(std::uint64_t(process)));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace vtftool
