/*
 * Predicts where the compiler will put its files and tells from the disk which of them a run
 * really wrote. The constructor works out the paths, NoteBefore stamps them ahead of the run, and
 * Written and Missing compare those stamps with the disk afresh at each call. The stamps in
 * before_ match files_ index by index.
 */
#include "CompilerOutputs.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kSourceFolder = QStringLiteral("materialsrc");
const QString kOutputFolder = QStringLiteral("materials");

// The "materials" folder in `root`; one that exists under another letter case
// (on a file system that tells them apart) is the one the compiler uses.
QString MaterialsFolderIn(const QString& root)
{
    const QDir folder(root);
    if (!folder.exists(kOutputFolder)) {
        for (const QString& name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
            if (name.compare(kOutputFolder, Qt::CaseInsensitive) == 0)
                return folder.filePath(name);
        }
    }
    // Also the answer when no such folder exists yet, so the expected paths are known before the
    // folder is made.
    return folder.filePath(kOutputFolder);
}

}  // namespace

CompilerOutputs::CompilerOutputs(const QString& materialPath, const QString& texture, bool withMaterial)
{
    // The compiler starts in the material folder and sees it as the system
    // names it once links are followed, as the folder it works from.
    const QString canonical = QFileInfo(materialPath).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist; the typed path then serves.
    const QDir materials(canonical.isEmpty() ? QDir::fromNativeSeparators(materialPath) : canonical);
    const QFileInfo source(QDir::cleanPath(materials.absoluteFilePath(QDir::fromNativeSeparators(texture))));
    const QString name = source.fileName();
    // "wall.v2.tga" gives "wall"; without a dot indexOf returns -1, and left(-1) keeps the whole
    // name.
    const QString stem = name.left(name.indexOf(u'.'));

    const QStringList folders = source.path().split(u'/');
    QString folder = source.path();
    // Going backwards finds the innermost match. For /g/materialsrc/brick that is i = 2:
    // shownFrom_ becomes /g and folder becomes /g/materials/brick.
    for (qsizetype i = folders.size() - 1; i > 0; --i) {
        if (folders[i].compare(kSourceFolder, Qt::CaseInsensitive) == 0) {
            shownFrom_ = QDir::cleanPath(folders.mid(0, i).join(u'/') + u'/');
            folder = QDir::cleanPath(MaterialsFolderIn(shownFrom_) + u'/' + folders.mid(i + 1).join(u'/'));
            break;
        }
    }
    files_.append(folder + u'/' + stem + QStringLiteral(".vtf"));
    if (withMaterial)
        files_.append(folder + u'/' + stem + QStringLiteral(".vmt"));
}

CompilerOutputs::Stamp CompilerOutputs::StampOf(const QString& file)
{
    const QFileInfo info(file);
    if (!info.exists())
        return Stamp{};
    return Stamp{true, info.size(), info.lastModified(), info.metadataChangeTime(), info.birthTime()};
}

void CompilerOutputs::NoteBefore()
{
    before_.clear();
    for (const QString& file : files_)
        before_.append(StampOf(file));
}

QStringList CompilerOutputs::Written() const
{
    QStringList written;
    for (qsizetype i = 0; i < files_.size(); ++i) {
        const Stamp now = StampOf(files_[i]);
        // Without a NoteBefore call, value(i) yields a default stamp and each existing file would
        // count as written.
        if (now.exists && now != before_.value(i))
            written.append(files_[i]);
    }
    return written;
}

QStringList CompilerOutputs::Missing() const
{
    const QStringList written = Written();
    QStringList missing;
    for (const QString& file : files_) {
        if (!written.contains(file))
            missing.append(file);
    }
    return missing;
}

QString CompilerOutputs::Shown(const QString& file) const
{
    return QDir::toNativeSeparators(shownFrom_.isEmpty() ? file : QDir(shownFrom_).relativeFilePath(file));
}
