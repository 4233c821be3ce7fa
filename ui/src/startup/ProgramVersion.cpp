#include "startup/ProgramVersion.h"

#include <cstring>

// The build sets it from the project's version; a compile outside the build
// (the Windows syntax check) has none.
#ifndef MATWRIGHT_VERSION
#define MATWRIGHT_VERSION "unknown"
#endif

QString ProgramVersion()
{
    return QStringLiteral(MATWRIGHT_VERSION);
}

QString VersionLine()
{
    return QStringLiteral("Matwright ") + ProgramVersion();
}

bool AsksForVersion(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0)
            return true;
    }
    return false;
}
