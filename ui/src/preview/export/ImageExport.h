#pragma once

#include "preview/ImageChoice.h"

#include <QString>

class QImage;

// Saving the picture shown to an image file.

// "wall_level0_frame0_face0.png": the texture's name and which image it is,
// with "_slice2" in a volume texture, as vtftool names the images it exports.
QString ExportFileName(const QString& texturePath, const ImageChoice& image, bool volume);

// Writes a straight-alpha RGBA8888 image as PNG or TGA, by the path's
// extension, without an alpha channel when every pixel is opaque; the whole
// file or none (an existing one is replaced only once the new one is
// written). Returns why it failed ("wall.jpg: ...") or an empty string.
QString SaveImage(const QImage& rgba, const QString& path);
