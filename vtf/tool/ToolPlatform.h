#pragma once

// What the tool needs of the system: its arguments and paths as UTF-8 text,
// paths shown and names matched in any letter case, elapsed time as text, and
// the number of CPUs it may use.

#include "platform/CpuCount.h"
#include "platform/ElapsedText.h"
#include "platform/PathText.h"
#include "platform/ProgramArguments.h"

namespace vtftool {

using platform::IsHidden;
using platform::LowerAscii;
using platform::PathFromUtf8;
using platform::PathToDisplay;
using platform::PathToUtf8;
using platform::ProgramArguments;
using platform::SecondsSince;
using platform::ShownFromCurrentFolder;
using platform::UsableCpuCount;

}  // namespace vtftool
