#include "SystemCommandInterpreter.h"

#ifdef _WIN32

#include <cstdlib>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

int SystemCommandInterpreter::RunBatch(const QString& batchFile)
{
    // In quotes, so that a path with blanks still names one file: cmd /c keeps
    // them when they hold a blank and strips them (harmlessly) when not.
    const QString command = u'"' + batchFile + u'"';
    return _wsystem(reinterpret_cast<const wchar_t*>(command.utf16()));
}

unsigned SystemCommandInterpreter::BatchCodePage() const
{
    return GetOEMCP();
}

#endif
