#pragma once

#include <QString>

// A folder or program found from a path on a batch line, or why not.
struct ResolvedPath {
    QString path;     // absolute and clean
    QString problem;  // empty when found
};

// Backslashes on a batch line are folder separators, whatever the platform.
QString BatchPathToLocal(const QString& path);

// The folder a "cd" line names, relative paths taken from `base`.
ResolvedPath ResolveFolder(const QString& folder, const QString& base);

// The program a batch line names: the path as it stands, then with ".exe",
// relative paths taken from the working folder. Only an executable regular
// file counts; the program search path is never looked at.
ResolvedPath ResolveProgram(const QString& program, const QString& workingDirectory);
