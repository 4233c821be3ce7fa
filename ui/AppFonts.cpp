#include "AppFonts.h"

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

}  // namespace

void InstallWindowFonts(const QString& fontsFolder)
{
    const QStringList families = QFontDatabase::families();
    if (!families.contains(QStringLiteral("Tahoma"), Qt::CaseInsensitive) && !fontsFolder.isEmpty()) {
        // Only the regular face: the free bold one is drawn wider but no
        // heavier, so bold text looked regular; the toolkit emboldens the
        // regular face instead, which looks like the real bold.
        AddFontFile(fontsFolder, "tahoma.ttf");
    }
    // Tahoma grew out of the same design and keeps its metrics at 8 pt; the
    // free MS Sans Serif has a single medium face that never turns bold.
    if (!families.contains(QStringLiteral("Microsoft Sans Serif"), Qt::CaseInsensitive))
        QFont::insertSubstitution(QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Tahoma"));
}

QString DefaultWindowFontsFolder()
{
    return QStringLiteral(MATWRIGHT_WINE_FONTS_DIR);
}
