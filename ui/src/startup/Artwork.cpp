#include "startup/Artwork.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QResource>

#include <map>

static void LoadArtworkResources()
{
    // The resources live in a static library: make sure they are registered.
    Q_INIT_RESOURCE(matwright);
}

namespace Artwork {

namespace {

bool DenseScreen()
{
    return qGuiApp && qGuiApp->devicePixelRatio() > 1.0;
}

QString PathOf(const char* name, bool dense, const char* type)
{
    return QStringLiteral(":/matwright/%1%2.%3").arg(QLatin1String(name), dense ? "@2x" : "", QLatin1String(type));
}

// The picture drawn for this screen's pixel density: the double-size one
// on high-density screens.
QPixmap Picture(const char* name)
{
    LoadArtworkResources();
    const bool dense = DenseScreen();
    QPixmap pixmap(PathOf(name, dense, "png"));
    pixmap.setDevicePixelRatio(dense ? 2.0 : 1.0);
    return pixmap;
}

// The same from raw premultiplied RGBA pixels of `size` (at single density).
QPixmap RawPicture(const char* name, QSize size)
{
    LoadArtworkResources();
    const bool dense = DenseScreen();
    if (dense)
        size *= 2;
    const QResource raw(PathOf(name, dense, "rgba"));
    if (raw.compressionAlgorithm() != QResource::NoCompression ||
        raw.size() != qint64(size.width()) * size.height() * 4)
        return QPixmap();
    const QImage image(raw.data(), size.width(), size.height(), size.width() * 4,
                       QImage::Format_RGBA8888_Premultiplied);
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(dense ? 2.0 : 1.0);
    return pixmap;
}

// The program icon, drawn at several sizes; each size is read only when
// something asks for it, so that start-up does not decode all of them.
class IconEngine : public QIconEngine {
public:
    static inline const int kSides[] = {16, 24, 32, 48, 64, 128, 256};

    QIconEngine* clone() const override { return new IconEngine(*this); }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (int side : kSides)
            sizes.append(QSize(side, side));
        return sizes;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        return QSize(side, side);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int wanted = std::max(1, std::min(size.width(), size.height()));
        int side = kSides[std::size(kSides) - 1];
        for (int candidate : kSides) {
            if (candidate >= wanted) {
                side = candidate;
                break;
            }
        }
        QPixmap& drawn = drawn_[side];
        if (drawn.isNull())
            drawn.load(QStringLiteral(":/matwright/icon-%1.png").arg(side));
        return side == wanted ? drawn : drawn.scaled(wanted, wanted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }

private:
    std::map<int, QPixmap> drawn_;
};

}  // namespace

QPixmap Banner()
{
    return RawPicture("banner", QSize(704, 50));
}

QPixmap Logo()
{
    return Picture("logo");
}

QPixmap AboutImage()
{
    return Picture("about");
}

QIcon AppIcon()
{
    LoadArtworkResources();
    return QIcon(new IconEngine);
}

}  // namespace Artwork
