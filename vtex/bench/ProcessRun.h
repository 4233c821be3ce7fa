#pragma once

#include <string>
#include <vector>

namespace vtex::bench {

struct ProcessResult {
    bool started = false;
    int exitStatus = -1;
    double seconds = 0;     // wall time from start to exit
    double peakMiB = 0;     // the child's peak resident set
};

// Runs a program (looked up in PATH) in a folder with its output discarded,
// and waits for it.
ProcessResult RunProcess(const std::vector<std::string>& command, const std::string& folder);

// The first of the names that PATH finds, or empty.
std::string FindProgram(const std::vector<std::string>& names);

}  // namespace vtex::bench
