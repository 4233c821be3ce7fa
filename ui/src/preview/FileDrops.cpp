/*
 * Sorts out what the preview may open, from a drag's contents or a name's ending; one list of
 * source kinds serves both the name check and the dialog filter.
 */
#include "preview/FileDrops.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QUrl>

namespace {

// Lower case and without dots, because suffixes are lowered before the look-up.
const QStringList kSourceImageKinds{"tga", "png", "bmp", "psd", "pfm"};

QString Patterns(const QStringList& kinds)
{
    QStringList patterns;
    for (const QString& kind : kinds)
        patterns << "*." + kind;
    return patterns.join(QLatin1Char(' '));
}

}  // namespace

QString DroppedLocalFile(const QMimeData* mime)
{
    // The size test must come before front(), which needs a non-empty list.
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1 || !mime->urls().front().isLocalFile())
        return QString();
    const QString path = mime->urls().front().toLocalFile();
    return QFileInfo(path).isFile() ? path : QString();
}

bool IsSourceImageName(const QString& path)
{
    // Only the part after the last dot counts: "wall.old.TGA" gives "tga".
    return kSourceImageKinds.contains(QFileInfo(path).suffix().toLower());
}

bool IsTextureFileName(const QString& path)
{
    return path.endsWith(QLatin1String(".vtf"), Qt::CaseInsensitive);
}

QString OpenDialogFilter()
{
    QStringList images = kSourceImageKinds;
    for (const QByteArray& kind : QImageReader::supportedImageFormats()) {
        const QString name = QString::fromLatin1(kind).toLower();
        // Qt's readers may repeat kinds already listed, such as png.
        if (!images.contains(name))
            images << name;
    }
    return QStringLiteral("Textures and images (*.vtf %1);;Texture files (*.vtf);;Source images (%2);;All files (*)")
        .arg(Patterns(images), Patterns(kSourceImageKinds));
}
