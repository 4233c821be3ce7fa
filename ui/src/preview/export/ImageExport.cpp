/*
 * Names and saves an exported picture. SaveImage refuses a wrong extension or pixel format before
 * it opens anything, then scans the pixels to choose between output with and without alpha. Both
 * writers write into the same QSaveFile, so the target path changes at commit() and not earlier.
 */
#include "preview/export/ImageExport.h"

#include "preview/export/TgaWriter.h"
#include "vtf/ExportRules.h"

#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

namespace {

// Row by row: a row may be followed by padding.
bool IsOpaque(const QImage& rgba)
{
    for (int y = 0; y < rgba.height(); ++y) {
        if (!vtf::IsOpaque(rgba.constScanLine(y), std::size_t(rgba.width())))
            return false;
    }
    return true;
}

}  // namespace

QString ExportFileName(const QString& texturePath, const ImageChoice& image, bool volume)
{
    // completeBaseName() drops just the last extension: "wall.old.vtf" gives a name that starts
    // with "wall.old".
    return QFileInfo(texturePath).completeBaseName() +
           QString::fromStdString(vtf::ExportNameSuffix(image.level, image.frame, image.face, image.slice, volume)) +
           ".png";
}

QString SaveImage(const QImage& rgba, const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const QString kind = QFileInfo(path).suffix().toLower();
    if (kind != QLatin1String("png") && kind != QLatin1String("tga"))
        return name + ": name a .png or .tga file";
    // IsOpaque, WriteTga and the RGBX view below all count on four bytes a pixel, alpha last.
    if (rgba.isNull() || rgba.format() != QImage::Format_RGBA8888)
        return name + ": no image to save";
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return name + ": " + file.errorString();
    const bool opaque = IsOpaque(rgba);
    bool written = false;
    if (kind == QLatin1String("tga")) {
        written = WriteTga(rgba, !opaque, file);
    } else {
        // An opaque image's alpha bytes are all 255: the same memory read as
        // RGBX makes the writer leave the alpha channel out, without a copy.
        const QImage image =
            opaque ? QImage(rgba.constBits(), rgba.width(), rgba.height(), rgba.bytesPerLine(), QImage::Format_RGBX8888)
                   : rgba;
        QImageWriter writer(&file, "png");
        written = writer.write(image);
        if (!written)
            return name + ": " + writer.errorString();
    }
    // WriteTga returns no reason, so the device's error text is used. Leaving without commit()
    // discards the temporary file.
    if (!written || !file.commit())
        return name + ": " + file.errorString();
    return QString();
}
