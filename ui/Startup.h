#pragma once

class QApplication;

// Everything the application needs before its first window: the style the
// fixed pixel layout is drawn for, the window fonts (the regular one as every
// window's default) and the program icon.
void PrepareApplication(QApplication& app);
