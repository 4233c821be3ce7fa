#pragma once

#include <string>
#include <vector>

namespace vtex::bench {

struct ProcessResult {
    bool started = false;
    int exitStatus = -1;
    double seconds = 0;     // wall time from start to exit
    double peakMiB = 0;     // the child's peak resident set
    double cpuSeconds = 0;  // the child's user and system time
};

// Runs a program (looked up in PATH) in a folder with its output discarded,
// and waits for it. A child's peak memory counts the memory of the process it
// was forked from, so the run goes through a fresh, small copy of this
// program (see MeasureChildMain), which forks the tool and reports on it.
ProcessResult RunProcess(const std::vector<std::string>& command, const std::string& folder);

// The small copy's entry point: vtex_bench --measure-child FOLDER COMMAND...
// Prints "status seconds peak-KiB cpu-seconds" on standard output.
int MeasureChildMain(int argc, char** argv);

// The first of the names that PATH finds, or empty.
std::string FindProgram(const std::vector<std::string>& names);

}  // namespace vtex::bench
