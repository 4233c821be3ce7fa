#pragma once

#include <QString>

// Makes the windows' fonts available on any machine, so that every caption
// keeps the width the fixed layout was drawn for:
// - where the system has no Tahoma, the free one from `fontsFolder`
//   (tahoma.ttf) is registered with the application;
// - "Microsoft Sans Serif" is mapped to its nearest match, Tahoma;
// - "Arial" is mapped to a free face with Arial's metrics (Liberation Sans,
//   else Arimo).
// A missing file or face is skipped quietly: the toolkit then picks its usual
// substitute, which may be wider.
void InstallWindowFonts(const QString& fontsFolder);

// The folder the build was told to look in.
QString DefaultWindowFontsFolder();
