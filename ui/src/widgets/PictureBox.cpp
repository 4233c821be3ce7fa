/*
 * Stores the image and the border flag, asks for a repaint after each change, and draws the border
 * last so that it covers the image's edge.
 */
#include "widgets/PictureBox.h"

#include <QPainter>

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {}

void PictureBox::SetImage(const QPixmap& image)
{
    image_ = image;
    update();
}

void PictureBox::SetBorder(bool border)
{
    border_ = border;
    update();
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, image_);
    if (border_) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}
