#pragma once

#include <QProxyStyle>

// Fusion, the compact built-in style the fixed pixel layout is drawn for,
// with the menu bar's overflow chevron drawn in code: the style's own is a
// picture file, and reading it while the menu bar is made loads every
// image-format plug-in before the window can show. Dialog buttons carry
// plain captions, as on the desktop the layout was made for.
class WindowStyle : public QProxyStyle {
    Q_OBJECT
public:
    WindowStyle();

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};
