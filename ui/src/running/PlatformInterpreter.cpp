#include "running/PlatformInterpreter.h"

#ifndef Q_OS_WIN
#include "running/OutputWindowInterpreter.h"
#endif

std::unique_ptr<CommandInterpreter> MakeWindowCommandInterpreter([[maybe_unused]] QWidget* owner)
{
#ifdef Q_OS_WIN
    // cmd.exe through the system call: the console window shows the
    // compiler's output, which this process never sees.
    return MakeDefaultCommandInterpreter();
#else
    return std::make_unique<OutputWindowInterpreter>(owner);
#endif
}
