#pragma once

#include <QColor>
#include <QFont>
#include <QSize>

class QWidget;

// The window's look: its fonts, colours and the sizes a control gets when the
// layout leaves its size open.
namespace Look {

inline const QColor WhiteSmoke{245, 245, 245};
inline const QColor LightGray{211, 211, 211};
inline const QColor Gainsboro{220, 220, 220};
inline const QColor White{255, 255, 255};

// The layout places field labels so that a 100 x 23 label ends just before
// its input box; check boxes and buttons follow the same classic defaults.
inline constexpr QSize DefaultLabelSize{100, 23};
inline constexpr QSize DefaultCheckBoxSize{104, 24};
inline constexpr QSize DefaultButtonSize{75, 23};

// 8.25 pt, the size every control of the window uses.
QFont Tahoma(bool bold);
QFont MicrosoftSansSerif(bool bold);
QFont Arial(bool bold);

// The compiler output's face, DejaVu Sans Mono by name, at the system's
// fixed-pitch size. Asked for by name because "monospace" may resolve to a
// face that fontconfig does not mark fixed-pitch; where it is missing, the
// toolkit picks a typewriter face instead.
QFont ConsoleFont();

// Fills the widget's own background with `colour`.
void SetBackground(QWidget* widget, const QColor& colour);

}  // namespace Look
