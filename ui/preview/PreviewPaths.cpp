/*
 * Converts between Qt and standard library paths, and works out where a material's source image
 * and its compiled texture may lie.
 */
#include "PreviewPaths.h"

#include "OutputPlacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

// Windows paths go through wide characters; elsewhere they become the bytes Qt itself uses for
// file names. FromFsPath does the reverse.
std::filesystem::path ToFsPath(const QString& path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

QString FromFsPath(const std::filesystem::path& path)
{
#ifdef Q_OS_WIN
    return QString::fromStdWString(path.wstring());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
#endif
}

// From /m/wood, "../tex/a.png" gives /m/tex/a.png; an absolute texture path ignores the folder.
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
        candidates << QDir::cleanPath(FromFsPath(vtex::PlaceOutputs(ToFsPath(sourceImage)).vtf));
    } catch (const std::exception&) {
        return {};  // no name before the first "." to name a texture after
    }
    const QFileInfo image(sourceImage);
    // Cut at the first dot, so wall.old.png looks for wall.vtf beside the image.
    const QString beside = image.dir().filePath(image.fileName().section(QLatin1Char('.'), 0, 0) + ".vtf");
    if (!candidates.contains(beside))
        candidates << beside;
    return candidates;
}
