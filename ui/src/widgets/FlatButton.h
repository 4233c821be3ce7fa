#pragma once

#include <QPushButton>

// A flat push button: a plain rectangle in its background colour with a thin
// border, a little lighter under the mouse and darker while pressed.
class FlatButton : public QPushButton {
    Q_OBJECT
public:
    FlatButton(const QString& text, const QColor& background, QWidget* parent);
    QColor Background() const { return background_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor background_;
};
