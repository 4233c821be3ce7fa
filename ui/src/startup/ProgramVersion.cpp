#include "startup/ProgramVersion.h"

#include <cstring>

// MATWRIGHT_VERSION: set by the build from the project's version.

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
