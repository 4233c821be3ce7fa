#include "preview/PreviewPaths.h"

#include "vtex/OutputPlacement.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

QString SourceImagePath(const QString& materialFolder, const QString& baseTexture)
{
    if (baseTexture.isEmpty())
        return QString();
    // The batch changes into the material folder and names the texture from there.
    return QDir::cleanPath(QDir(materialFolder).absoluteFilePath(baseTexture));
}

QStringList CompiledTextureCandidates(const QString& sourceImage)
{
    if (sourceImage.isEmpty())
        return {};
    QStringList candidates;
    try {
        const vtex::OutputPlace place = vtex::PlaceOutputs(QFileInfo(sourceImage).filesystemFilePath());
        candidates << QDir::cleanPath(QFileInfo(place.vtf).filePath());
    } catch (const std::exception&) {
        return {};  // no name before the first "." to name a texture after
    }
    const QFileInfo image(sourceImage);
    const QString beside = image.dir().filePath(image.fileName().section(QLatin1Char('.'), 0, 0) + ".vtf");
    if (!candidates.contains(beside))
        candidates << beside;
    return candidates;
}
