#include "Startup.h"

#include "AppFonts.h"
#include "Artwork.h"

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
    app.setApplicationName(QStringLiteral("Matwright"));
    app.setApplicationVersion(QStringLiteral("0.7"));
    app.setWindowIcon(Artwork::AppIcon());
}
