#pragma once

#include <QString>

// Makes the window's fonts available: where the system has no Tahoma, the
// free one from `fontsFolder` (tahoma.ttf) is registered with
// the application, and "Microsoft Sans Serif" is mapped to its nearest match,
// Tahoma. A missing file is skipped quietly: the toolkit then picks its usual
// substitute.
void InstallWindowFonts(const QString& fontsFolder);

// The folder the build was told to look in.
QString DefaultWindowFontsFolder();
