// Start-up: the application, its fonts and icon, the main window, and the
// message loop until the window closes.
#include "Form1.h"
#include "Startup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // On Windows the toolkit marks this thread as a single-threaded apartment
    // (it initialises OLE) when the application object is made.
    QApplication app(argc, argv);
    PrepareApplication(app);

    Form1 window;
    window.show();
    app.exec();
    return 0;
}
