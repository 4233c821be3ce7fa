/*
 * Builds folder and texture names by text alone, without looking at the disk.
 */
#include "NameRules.h"

#include "FindChar.h"

#include <QDir>

QString MaterialFolderName(const QString& materialPath)
{
    // Without a separator both searches give -1, so mid(0) returns the whole path.
    const qsizetype cut = std::max(materialPath.lastIndexOf(u'\\'), materialPath.lastIndexOf(u'/'));
    return materialPath.mid(cut + 1);
}

QString FolderQualifiedName(const QString& name, const QString& materialFolderName)
{
    if (FindChar().DoesCharExist(name, QStringLiteral("/")) == 1)
        return name;
    return materialFolderName + u'/' + name;
}

QString JoinPath(const QString& folder, const QString& name)
{
    return folder + QDir::separator() + name;
}
