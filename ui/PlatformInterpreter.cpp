/*
 * Picks the interpreter at compile time; `owner` is used only off Windows, hence its maybe_unused
 * mark.
 */
#include "PlatformInterpreter.h"

#ifdef Q_OS_WIN
#include "CommandInterpreter.h"
#else
#include "OutputWindowInterpreter.h"
#endif

std::unique_ptr<CommandInterpreter> MakeWindowCommandInterpreter([[maybe_unused]] QWidget* owner)
{
#ifdef Q_OS_WIN
    return MakeDefaultCommandInterpreter();
#else
    return std::make_unique<OutputWindowInterpreter>(owner);
#endif
}
