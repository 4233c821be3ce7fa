#pragma once

#include <QProcessEnvironment>
#include <QString>

// The batch files run "%sourcesdk%\bin\vtex". An installed Matwright has its
// own compiler beside it in a folder named bin (/usr/bin/vtex from the Debian
// package, Matwright-VERSION\bin\vtex.exe from the Windows zip), so the
// folder above that one serves as sourcesdk when the user has set none.

// The folder that sourcesdk should name for this process: the parent of
// `programFolder` when that folder is named bin (in any letter case on
// Windows) and holds the compiler, vtex (vtex.exe on Windows), as an
// executable file. Empty, leaving the environment as it is, when there is no
// such compiler or when `environment` already has a sourcesdk that is not
// empty, in any letter case (the command interpreter matches names so).
QString BundledSdkFolder(const QProcessEnvironment& environment, const QString& programFolder);

// Sets sourcesdk for this process and the compilers it starts to
// BundledSdkFolder(the process's environment, programFolder), where that
// names a folder.
void UseBundledCompilerWhereNoSdkIsSet(const QString& programFolder);
