#pragma once

#include <QString>
#include <QStringList>

// Splits the argument part of a Windows command line the way the Microsoft C
// runtime (since 2008) and CommandLineToArgvW do for everything after the
// program's name: blanks (space, tab) separate arguments outside quotes; "
// toggles quoting and is dropped; 2n backslashes before a " give n backslashes
// and the " acts as above, 2n+1 give n and a literal "; backslashes elsewhere
// are literal; inside quotes "" gives one literal " and quoting goes on.
QStringList SplitWindowsArguments(const QString& tail);
