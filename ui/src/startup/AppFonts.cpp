#include "startup/AppFonts.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>

#ifndef MATWRIGHT_WINE_FONTS_DIR
#define MATWRIGHT_WINE_FONTS_DIR ""
#endif

namespace {

bool AddFontFile(const QString& folder, const char* file)
{
    const QString path = QDir(folder).filePath(QString::fromLatin1(file));
    return QFile::exists(path) && QFontDatabase::addApplicationFont(path) >= 0;
}

// Points `family` at the first of `standIns` that the system has, unless it
// has `family` itself. Leaves the toolkit's own choice when it has none.
void MapWhereMissing(const QStringList& families, const QString& family, const QStringList& standIns)
{
    if (families.contains(family, Qt::CaseInsensitive))
        return;
    for (const QString& standIn : standIns) {
        if (families.contains(standIn, Qt::CaseInsensitive)) {
            QFont::insertSubstitution(family, standIn);
            return;
        }
    }
}

}  // namespace

void InstallWindowFonts(const QString& fontsFolder)
{
    QStringList families = QFontDatabase::families();
    if (!families.contains(QStringLiteral("Tahoma"), Qt::CaseInsensitive) && !fontsFolder.isEmpty()) {
        // Only the regular face: the free bold one is drawn wider but no
        // heavier, so bold text looked regular; the toolkit emboldens the
        // regular face instead, which looks like the real bold.
        if (AddFontFile(fontsFolder, "tahoma.ttf"))
            families.append(QStringLiteral("Tahoma"));
    }
    // Tahoma grew out of the same design and keeps its metrics at 8 pt; the
    // free MS Sans Serif has a single medium face that never turns bold.
    MapWhereMissing(families, QStringLiteral("Microsoft Sans Serif"), {QStringLiteral("Tahoma")});
    // Both are drawn to Arial's widths, so the About dialog's lines fit as laid out.
    MapWhereMissing(families, QStringLiteral("Arial"), {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")});
}

QString DefaultWindowFontsFolder()
{
    return QStringLiteral(MATWRIGHT_WINE_FONTS_DIR);
}
