#include "running/PlatformInterpreter.h"

#ifdef Q_OS_WIN
#include "cmdinterp/CommandInterpreter.h"
#else
#include "running/OutputWindowInterpreter.h"
#endif

std::unique_ptr<CommandInterpreter> MakeWindowCommandInterpreter([[maybe_unused]] QWidget* owner)
{
#ifdef Q_OS_WIN
    return MakeDefaultCommandInterpreter();
#else
    return std::make_unique<OutputWindowInterpreter>(owner);
#endif
}
