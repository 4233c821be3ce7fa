// Start-up: the application, its fonts and icon, the main window, and the
// message loop until the window closes.
#include "startup/BundledCompiler.h"
#include "startup/ProgramVersion.h"
#include "startup/Startup.h"
#include "window/Form1.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    if (AsksForVersion(argc, argv)) {
        std::printf("%s\n", qPrintable(VersionLine()));
        return 0;
    }
    // On Windows the toolkit marks this thread as a single-threaded apartment
    // (it initialises OLE) when the application object is made.
    QApplication app(argc, argv);
    // An installed Matwright compiles with the compiler installed beside it,
    // unless sourcesdk names another.
    UseBundledCompilerWhereNoSdkIsSet(QCoreApplication::applicationDirPath());
    PrepareApplication(app);

    Form1 window;
    window.show();
    // Once the window is up: a compile that ended with an earlier Matwright
    // gets the user's files put back.
    QTimer::singleShot(0, &window, &Form1::PutRightWhatEndedRunsLeft);
    app.exec();
    return 0;
}
