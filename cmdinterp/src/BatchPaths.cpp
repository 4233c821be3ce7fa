/*
 * Turns paths as a batch line writes them into absolute local paths and checks them against the
 * file system. Both resolvers build the path in the same way and report a failure as a clause,
 * with the path in the platform's own separators.
 */
#include "BatchPaths.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString Absolute(const QString& path, const QString& base)
{
    // An absolute path ignores the base. From /w/game, "..\bin\vtex" gives /w/bin/vtex.
    return QDir::cleanPath(QDir(base).absoluteFilePath(BatchPathToLocal(path)));
}

QString Shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

}  // namespace

QString BatchPathToLocal(const QString& path)
{
    QString local = path;
    return local.replace(u'\\', u'/');
}

ResolvedPath ResolveFolder(const QString& folder, const QString& base)
{
    const QString path = Absolute(folder, base);
    const QFileInfo info(path);
    if (!info.exists())
        return ResolvedPath{path, QStringLiteral("the folder \"%1\" does not exist").arg(Shown(path))};
    if (!info.isDir())
        return ResolvedPath{path, QStringLiteral("\"%1\" is not a folder").arg(Shown(path))};
    return ResolvedPath{path, QString()};
}

ResolvedPath ResolveProgram(const QString& program, const QString& workingDirectory)
{
    const QString path = Absolute(program, workingDirectory);
    const QString candidates[] = {path, path + QStringLiteral(".exe")};
    // A folder or a non-executable file named "vtex" is passed over here, so "vtex.exe" beside it
    // is still found.
    for (const QString& candidate : candidates) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable())
            return ResolvedPath{candidate, QString()};
    }
    // Nothing can be run; this pass only tells something of that name that is no executable file
    // from nothing at all.
    for (const QString& candidate : candidates) {
        if (QFileInfo::exists(candidate))
            return ResolvedPath{candidate, QStringLiteral("\"%1\" is not an executable file").arg(Shown(candidate))};
    }
    return ResolvedPath{path, QStringLiteral("there is no program \"%1\" (nor \"%1.exe\")").arg(Shown(path))};
}
