#pragma once

#include <QPixmap>
#include <QWidget>

// Shows an image at its top-left corner, cut at the box's edges, over an
// optional background colour and under an optional one-pixel border.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent);
    void SetImage(const QPixmap& image);
    const QPixmap& Image() const { return image_; }
    void SetBorder(bool border);
    bool HasBorder() const { return border_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap image_;
    bool border_ = false;
};
