#pragma once

#include <chrono>
#include <string>

namespace platform {

// The time since started as the programs report it, e.g. "1.25 s".
std::string SecondsSince(std::chrono::steady_clock::time_point started);

}  // namespace platform
