#include "Startup.h"

#include "AppFonts.h"
#include "Artwork.h"
#include "WidgetLook.h"

#include <QApplication>
#include <QStyleFactory>

void PrepareApplication(QApplication& app)
{
#ifndef Q_OS_WIN
    // The window's controls sit at fixed pixel positions; desktop styles with
    // roomier metrics would cut their texts, so the compact built-in style is used.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
#endif
    InstallWindowFonts(DefaultWindowFontsFolder());
    // Message boxes, tooltips, the folder chooser and the compiler output
    // window draw in the main window's regular font, as one program.
    QApplication::setFont(Look::Tahoma(false));
    app.setApplicationName(QStringLiteral("Matwright"));
    app.setApplicationVersion(QStringLiteral("0.7"));
    app.setWindowIcon(Artwork::AppIcon());
}
