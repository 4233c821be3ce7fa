/*
 * Runs a command in two hops and measures it. RunProcess starts /proc/self/exe again with
 * --measure-child, MeasureChildMain passes the command on to RunDirectly, and the figures return
 * through a pipe as one line of text. A program that calls RunProcess must therefore send
 * --measure-child to MeasureChildMain before it reads other options. FindProgram stands apart from
 * this and only searches PATH.
 */
#include "ProcessRun.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vtex::bench {

namespace {

// Returns the default result (not started, exit status -1) when fork or wait4 fails.
ProcessResult RunDirectly(const std::vector<std::string>& command, const std::string& folder)
{
    ProcessResult result;
    std::vector<char*> argv;
    for (const auto& part : command)
        argv.push_back(const_cast<char*>(part.c_str()));
    // execvp finds the end of the arguments by this null. The other pointers borrow from
    // `command`.
    argv.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0)
        return result;
    if (child == 0) {
        // Done in the child, so the caller's own folder stays as it was. A failure shows up as
        // exit status 126 of a started run.
        if (chdir(folder.c_str()) != 0)
            _exit(126);
        // The helper's standard output is the report pipe, so the tool's text must not reach it.
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        execvp(argv[0], argv.data());
        // _exit leaves the stdio buffers copied by fork unflushed. The parent reads 127 as "did
        // not start".
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        return result;
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.started = !(WIFEXITED(status) && WEXITSTATUS(status) == 127);
    // A child killed by a signal gets -1, but still counts as started.
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.peakMiB = double(usage.ru_maxrss) / 1024.0;  // reported in KiB
    result.cpuSeconds = double(usage.ru_utime.tv_sec) + double(usage.ru_utime.tv_usec) * 1e-6 +
                        double(usage.ru_stime.tv_sec) + double(usage.ru_stime.tv_usec) * 1e-6;
    return result;
}

}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& command, const std::string& folder)
{
    ProcessResult result;
    int channel[2];
    if (pipe(channel) != 0)
        return result;
    std::vector<std::string> helper = {"/proc/self/exe", "--measure-child", folder};
    helper.insert(helper.end(), command.begin(), command.end());
    std::vector<char*> argv;
    for (const auto& part : helper)
        argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return result;
    if (child == 0) {
        close(channel[0]);
        dup2(channel[1], 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // While this end stays open, the read loop below never sees the end of the pipe.
    close(channel[1]);
    std::string report;
    char buffer[256];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, std::size_t(n));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    std::istringstream in(report);
    int started = 0;
    double peakKiB = 0;
    // Same five fields in the same order as MeasureChildMain prints. An empty report leaves
    // `started` false.
    if (in >> started >> result.exitStatus >> result.seconds >> peakKiB >> result.cpuSeconds) {
        result.started = started != 0;
        result.peakMiB = peakKiB / 1024.0;
    }
    return result;
}

int MeasureChildMain(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    const std::vector<std::string> command(argv + 3, argv + argc);
    const ProcessResult result = RunDirectly(command, argv[2]);
    std::printf("%d %d %.6f %.0f %.6f\n", result.started ? 1 : 0, result.exitStatus, result.seconds,
                result.peakMiB * 1024.0, result.cpuSeconds);
    return 0;
}

std::string FindProgram(const std::vector<std::string>& names)
{
    const char* path = std::getenv("PATH");
    if (!path)
        return {};
    // The order of names outranks the order of folders: the first name in PATH's last folder beats
    // the second name in its first.
    for (const auto& name : names) {
        std::stringstream folders(path);
        std::string folder;
        while (std::getline(folders, folder, ':')) {
            const std::filesystem::path candidate = std::filesystem::path(folder) / name;
            if (access(candidate.c_str(), X_OK) == 0)
                return candidate.string();
        }
    }
    return {};
}

}  // namespace vtex::bench
