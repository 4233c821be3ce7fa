/*
 * Wraps the Fusion style and gives its own answer to two questions: which icon marks hidden
 * entries, and whether dialog buttons carry icons. For the first it hands out an icon whose engine
 * strokes the chevrons as lines, at whatever size is asked for. Other icons and hints come from
 * the wrapped style.
 */
#include "startup/WindowStyle.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>

namespace {

// Two chevrons pointing the way the hidden entries lie.
class ChevronEngine : public QIconEngine {
public:
    explicit ChevronEngine(bool down) : down_(down) {}

    QIconEngine* clone() const override { return new ChevronEngine(*this); }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        const qreal side = std::min(rect.width(), rect.height());
        // Centres the largest square that fits, so that a wide or tall rectangle does not stretch
        // the chevrons.
        const QPointF origin = QRectF(rect).center() - QPointF(side / 2, side / 2);
        QPainterPath path;
        // Coordinates are fractions of the square: the first chevron spans 0.2 to 0.45, the second
        // 0.5 to 0.75.
        for (qreal shift : {0.2, 0.5}) {
            const QPointF points[] = {{shift, 0.25}, {shift + 0.25, 0.5}, {shift, 0.75}};
            path.moveTo(At(points[0], side, origin));
            path.lineTo(At(points[1], side, origin));
            path.lineTo(At(points[2], side, origin));
        }
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The line grows with the square, 2 pixels at a side of 20, but never gets thinner than 1.
        painter->setPen(QPen(mode == QIcon::Disabled ? Qt::gray : Qt::black, std::max<qreal>(1.0, side / 10)));
        painter->drawPath(path);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        // A new pixmap starts with undefined content, so it is cleared before the lines are drawn.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return pixmap;
    }

private:
    // A point of the unit square, turned downwards for a vertical bar.
    QPointF At(QPointF point, qreal side, QPointF origin) const
    {
        // Swapping x and y moves the first tip from (0.45, 0.5) to (0.5, 0.45), now the lowest
        // point of its chevron.
        if (down_)
            point = QPointF(point.y(), point.x());
        return origin + point * side;
    }

    bool down_;
};

}  // namespace

WindowStyle::WindowStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

QIcon WindowStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    if (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton)
        return QIcon(new ChevronEngine(icon == SP_ToolBarVerticalExtensionButton));
    return QProxyStyle::standardIcon(icon, option, widget);
}

int WindowStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                           QStyleHintReturn* returnData) const
{
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
