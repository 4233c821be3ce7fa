/*
 * Draws the program's pictures from built-in SVG resources through one shared renderer, which
 * yields a transparent pixmap if a drawing cannot be loaded. Window pictures follow the
 * application's pixel ratio; the icon holds several fixed sizes.
 */
#include "Artwork.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

// Stays outside the namespace, where Q_INIT_RESOURCE cannot be used.
static void LoadArtworkResources()
{
    // The resources live in a static library: make sure they are registered.
    Q_INIT_RESOURCE(matwright);
}

namespace Artwork {

namespace {

QPixmap Render(const QString& name, QSize size, qreal pixelRatio)
{
    LoadArtworkResources();
    QSvgRenderer renderer(QStringLiteral(":/matwright/") + name);
    QPixmap pixmap(size * pixelRatio);
    pixmap.fill(Qt::transparent);
    if (renderer.isValid()) {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
    }
    // Set after painting, so the drawing fills the real pixels: at ratio 2 the banner has 1408 x
    // 100.
    pixmap.setDevicePixelRatio(pixelRatio);
    return pixmap;
}

qreal ScreenRatio()
{
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

}  // namespace

QPixmap Banner()
{
    return Render(QStringLiteral("banner.svg"), QSize(704, 50), ScreenRatio());
}

QPixmap Logo()
{
    return Render(QStringLiteral("logo.svg"), QSize(256, 50), ScreenRatio());
}

QPixmap AboutImage()
{
    return Render(QStringLiteral("about.svg"), QSize(424, 88), ScreenRatio());
}

QIcon AppIcon()
{
    QIcon icon;
    for (int side : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(Render(QStringLiteral("icon.svg"), QSize(side, side), 1.0));
    return icon;
}

}  // namespace Artwork
