/*
 * Chooses at compile time who runs batch files: the system's own interpreter on Windows, the
 * emulation on other platforms.
 */
#include "cmdinterp/CommandInterpreter.h"

#ifdef _WIN32
#include "SystemCommandInterpreter.h"
#else
#include "cmdinterp/EmulatedCommandInterpreter.h"
#endif

std::unique_ptr<CommandInterpreter> MakeDefaultCommandInterpreter()
{
#ifdef _WIN32
    return std::make_unique<SystemCommandInterpreter>();
#else
    return std::make_unique<EmulatedCommandInterpreter>();
#endif
}
