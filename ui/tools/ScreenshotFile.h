#pragma once

#include <QString>

class QWidget;

// Lets the window system and the event loop catch up, so that a shot shows
// what has just been asked for.
void Settle();

// Saves a shot of a window as PNG, as the X server shows it where there is
// one (frame and all), else as the widget draws itself; says what it wrote.
bool Save(QWidget* widget, const QString& path);
