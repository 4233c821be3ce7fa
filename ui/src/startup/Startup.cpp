#include "startup/Startup.h"

#include "startup/AppFonts.h"
#include "startup/ProgramVersion.h"
#include "startup/WidgetLook.h"
#include "startup/WindowStyle.h"

#include <QApplication>

void PrepareApplication(QApplication& app)
{
#ifndef Q_OS_WIN
    // The window's controls sit at fixed pixel positions; desktop styles with
    // roomier metrics would cut their texts, so the compact built-in style is used.
    QApplication::setStyle(new WindowStyle);
#endif
    InstallWindowFonts(DefaultWindowFontsFolder());
    // Message boxes, tooltips, the folder chooser and the compiler output
    // window draw in the main window's regular font, as one program.
    QApplication::setFont(Look::Tahoma(false));
    app.setApplicationName(QStringLiteral("Matwright"));
    app.setApplicationVersion(ProgramVersion());
}
