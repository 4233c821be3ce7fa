#pragma once

// On Windows, where the program is built as a window program and so starts
// without a console: points standard output at the console of the program
// that started it (cmd, for `matwright.exe --version`), when it has one and
// output was not redirected already. Elsewhere standard output is the
// terminal's or the caller's as it is, and this does nothing.
void UseParentConsoleForOutput();
