#pragma once

#include <QIcon>
#include <QPixmap>

// The program's artwork, drawn from the SVG files built into it, sharp on
// screens of any pixel density.
namespace Artwork {

QPixmap Banner();      // 704 x 50, across the top of the main window
QPixmap Logo();        // 256 x 50, at the top of the About dialog
QPixmap AboutImage();  // 424 x 88, along the bottom of the About dialog
QIcon AppIcon();       // window and tray icon, 16 to 256 pixels

}  // namespace Artwork
