/*
 * Remembers the tab under the mouse as one index, -1 for none, and recolours captions only when
 * that index changes.
 */
#include "widgets/HotTrackTabWidget.h"

#include <QMouseEvent>

HotTrackTabBar::HotTrackTabBar(QWidget* parent) : QTabBar(parent)
{
    // Without tracking, move events arrive only while a mouse button is held.
    setMouseTracking(true);
}

void HotTrackTabBar::mouseMoveEvent(QMouseEvent* event)
{
    SetHotTab(tabAt(event->position().toPoint()));
    QTabBar::mouseMoveEvent(event);
}

void HotTrackTabBar::leaveEvent(QEvent* event)
{
    SetHotTab(-1);
    QTabBar::leaveEvent(event);
}

void HotTrackTabBar::SetHotTab(int index)
{
    if (index == hot_)
        return;
    // Tabs may have been removed since, so the old index is checked first.
    if (hot_ >= 0 && hot_ < count())
        setTabTextColor(hot_, QColor());  // back to the palette's colour
    hot_ = index;
    if (hot_ >= 0)
        setTabTextColor(hot_, HotColour);
}

HotTrackTabWidget::HotTrackTabWidget(QWidget* parent) : QTabWidget(parent), bar_(new HotTrackTabBar(this))
{
    setTabBar(bar_);
}
