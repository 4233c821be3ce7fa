#include "preview/FileDrops.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

QString DroppedLocalFile(const QMimeData* mime)
{
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1 || !mime->urls().front().isLocalFile())
        return QString();
    const QString path = mime->urls().front().toLocalFile();
    return QFileInfo(path).isFile() ? path : QString();
}

bool IsSourceImageName(const QString& path)
{
    static const QStringList kinds{"tga", "png", "bmp", "psd", "pfm"};
    return kinds.contains(QFileInfo(path).suffix().toLower());
}

bool IsTextureFileName(const QString& path)
{
    return path.endsWith(QLatin1String(".vtf"), Qt::CaseInsensitive);
}
