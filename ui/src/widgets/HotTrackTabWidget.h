#pragma once

#include <QTabBar>
#include <QTabWidget>

// A tab bar whose captions light up under the mouse.
class HotTrackTabBar : public QTabBar {
    Q_OBJECT
public:
    static inline const QColor HotColour{0, 51, 204};

    explicit HotTrackTabBar(QWidget* parent = nullptr);
    int HotTab() const { return hot_; }

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void SetHotTab(int index);
    int hot_ = -1;
};

// A tab control with hot-tracked captions.
class HotTrackTabWidget : public QTabWidget {
    Q_OBJECT
public:
    explicit HotTrackTabWidget(QWidget* parent = nullptr);
    HotTrackTabBar* HotTrackBar() const { return bar_; }

private:
    HotTrackTabBar* bar_;
};
