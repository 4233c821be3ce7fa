/*
 * Formats the steady clock's time since the start with two decimals: 1500 ms becomes "1.50 s".
 */
#include "platform/ElapsedText.h"

#include <cstdio>

namespace platform {

std::string SecondsSince(std::chrono::steady_clock::time_point started)
{
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", seconds);
    return text;
}

}  // namespace platform
