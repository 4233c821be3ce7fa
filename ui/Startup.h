#pragma once

class QApplication;

// Everything the application needs before its first window: the style the
// fixed pixel layout is drawn for, the window fonts and the program icon.
void PrepareApplication(QApplication& app);
