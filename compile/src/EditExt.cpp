/*
 * Cuts a name at its first dot: "wall.old.tga" becomes "wall".
 */
#include "EditExt.h"

QString EditExt::RemoveExtension(const QString& FileName) const
{
    const qsizetype dot = FileName.indexOf(u'.');
    return dot < 0 ? FileName : FileName.left(dot);
}
