#pragma once

#include <QString>

// The version of this build ("0.7"), from the project's one version setting.
QString ProgramVersion();

// What `matwright --version` prints: "Matwright 0.7".
QString VersionLine();

// True when one of the arguments after the program's name is --version.
// Answered before the application object is made, so that asking needs no
// display.
bool AsksForVersion(int argc, const char* const* argv);
