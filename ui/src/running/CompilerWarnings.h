#pragma once

#include <QString>

// Whether a line of the compiler's output is one of its warnings: the word
// "warning" (any letter case, not "warnings" or "warning.tga") opening the
// line or right after one leading "name:" part (a program or file name, a
// Windows path with its drive included), as compilers put it: "vtex: warning:
// wall.txt: line 2: unknown key", "C:\sdk\bin\vtex.exe: warning: ...",
// "Warning: ...", "WARNING! ...". A file or key named "warning" later in a
// line does not make it one.
bool IsCompilerWarning(const QString& line);
