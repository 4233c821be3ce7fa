/*
 * Save first calls Settle, then grabs the window from the screen under X11 and otherwise has the
 * widget render itself.
 */
#include "ScreenshotFile.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QWidget>

#include <cstdio>

void Settle()
{
    // Ten rounds with 20 ms sleeps take at least 200 ms.
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
}

bool Save(QWidget* widget, const QString& path)
{
    Settle();
    QPixmap shot;
    if (QGuiApplication::platformName() == QLatin1String("xcb") && widget->windowHandle())
        shot = widget->screen()->grabWindow(widget->winId());
    // Also catches a screen grab that came back empty.
    if (shot.isNull())
        shot = widget->grab();
    const bool saved = shot.save(path);
    std::printf("%s %s (%dx%d)\n", saved ? "wrote" : "could not write", qPrintable(path), shot.width(), shot.height());
    return saved;
}
