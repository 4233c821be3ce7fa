/*
 * Paints the frame first and then the title over a strip filled with the window colour, so that
 * the line seems to break around the text.
 */
#include "widgets/ClassicGroupBox.h"

#include <QPainter>

ClassicGroupBox::ClassicGroupBox(const QString& title, const QFont& titleFont, QWidget* parent)
    : QGroupBox(title, parent), titleFont_(titleFont)
{
}

void ClassicGroupBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics metrics(titleFont_);
    // A title font 14 pixels high puts the frame's top line at y = 7, level with the middle of the
    // caption.
    const int frameTop = metrics.height() / 2;
    painter.setPen(FrameColour);
    painter.drawRect(QRect(0, frameTop, width() - 1, height() - frameTop - 1));
    if (title().isEmpty())
        return;
    const QRect caption(6, 0, metrics.horizontalAdvance(title()) + 4, metrics.height());
    painter.fillRect(caption, palette().color(QPalette::Window));
    painter.setFont(titleFont_);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(caption, Qt::AlignCenter | Qt::TextShowMnemonic, title());
}
