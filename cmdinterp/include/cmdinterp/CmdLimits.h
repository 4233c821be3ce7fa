#pragma once

#include <QtGlobal>

// The longest line that cmd.exe reads, in characters; it refuses a longer
// one, as written in a batch file or once its variables are expanded.
constexpr qsizetype kLongestCmdLine = 8191;
