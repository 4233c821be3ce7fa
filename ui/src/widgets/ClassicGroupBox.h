#pragma once

#include <QGroupBox>

// A group box whose thin frame runs through the middle of its title, so that
// controls placed at a fixed offset below the title sit clear of the frame.
// The title has a font of its own, so that the controls inside inherit the
// group's font, not the title's.
class ClassicGroupBox : public QGroupBox {
    Q_OBJECT
public:
    static inline const QColor FrameColour{176, 176, 176};

    ClassicGroupBox(const QString& title, const QFont& titleFont, QWidget* parent);
    const QFont& TitleFont() const { return titleFont_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont titleFont_;
};
