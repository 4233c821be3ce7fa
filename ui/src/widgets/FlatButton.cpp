/*
 * Paints the whole button itself instead of leaving it to the style, in layers: fill, border,
 * focus frame, caption. Pressed and hover states are read afresh at each paint, and the fill
 * chosen from them is also the focus frame's background.
 */
#include "widgets/FlatButton.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

FlatButton::FlatButton(const QString& text, const QColor& background, QWidget* parent)
    : QPushButton(text, parent), background_(background)
{
    setFlat(true);
    setAttribute(Qt::WA_Hover);  // repaint when the mouse enters or leaves
}

void FlatButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor fill = background_;
    // Pressed is tested first, because the mouse is usually still over a button that is held down.
    if (isDown())
        fill = fill.darker(115);
    else if (underMouse() && isEnabled())
        fill = fill.lighter(106);
    painter.fillRect(rect(), fill);

    const QColor ink = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
    painter.setPen(ink);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(3, 3, -3, -3);
        focus.backgroundColor = fill;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
    const QPoint shift = isDown() ? QPoint(1, 1) : QPoint();
    painter.drawText(rect().translated(shift), Qt::AlignCenter | Qt::TextShowMnemonic, text());
}
