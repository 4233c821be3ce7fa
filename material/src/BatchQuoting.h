#pragma once

#include <QString>

// How a value is written on a batch line so that cmd.exe, and then the
// program's argument rules, hand it on exactly as typed: every "%" doubled,
// and the whole value in double quotes when it holds a blank or one of cmd's
// special characters. Values without any of those stay as they are.

// For a program argument: trailing backslashes are doubled inside the quotes,
// as the Windows argument rules need to keep the closing quote.
QString BatchArgument(const QString& value);

// For the folder of a "cd" line: quoted the same way, backslashes untouched.
QString BatchFolder(const QString& value);
