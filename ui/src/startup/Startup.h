#pragma once

class QApplication;

// Everything the application needs before its first window: the style the
// fixed pixel layout is drawn for and the window fonts (the regular one as
// every window's default). The icon comes with the main window; the dialogs
// take it from there.
void PrepareApplication(QApplication& app);
