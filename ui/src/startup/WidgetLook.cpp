#include "startup/WidgetLook.h"

#include <QFontDatabase>
#include <QPalette>
#include <QWidget>

namespace Look {

namespace {

QFont EightPointTwoFive(const QString& family, bool bold)
{
    QFont font(family);
    font.setPointSizeF(8.25);
    font.setBold(bold);
#ifdef Q_OS_WIN
    // Vertical-only hinting makes Qt draw through DirectWrite, which keeps
    // the face's own widths, as on Linux. Qt's default GDI engine rounds
    // each glyph's advance to whole pixels, which made long captions wider
    // than the fixed layout and cut them.
    font.setHintingPreference(QFont::PreferVerticalHinting);
#endif
    return font;
}

}  // namespace

QFont Tahoma(bool bold)
{
    return EightPointTwoFive(QStringLiteral("Tahoma"), bold);
}

QFont MicrosoftSansSerif(bool bold)
{
    return EightPointTwoFive(QStringLiteral("Microsoft Sans Serif"), bold);
}

QFont Arial(bool bold)
{
    return EightPointTwoFive(QStringLiteral("Arial"), bold);
}

QFont ConsoleFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setFamily(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

void SetBackground(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

}  // namespace Look
