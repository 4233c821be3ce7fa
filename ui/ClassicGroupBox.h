#pragma once

#include <QGroupBox>

// A group box whose thin frame runs through the middle of its title, so that
// controls placed at a fixed offset below the title sit clear of the frame.
class ClassicGroupBox : public QGroupBox {
    Q_OBJECT
public:
    static inline const QColor FrameColour{176, 176, 176};

    ClassicGroupBox(const QString& title, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};
