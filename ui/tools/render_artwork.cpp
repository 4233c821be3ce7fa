// Renders the artwork's SVG sources into the PNG files the program loads
// (plain PNGs start faster than SVGs drawn at every start), and the banner,
// which every start shows at once, also into raw premultiplied RGBA pixels
// (.rgba), which need no decoding at all:
//   matwright_render_artwork RESOURCES_FOLDER
// Run it again after changing an SVG file, and commit the files it writes.
#include "startup/AppFonts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace {

bool SaveRaw(const QImage& image, const QString& path)
{
    const QImage pixels = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    QFile file(path);
    bool saved = file.open(QIODevice::WriteOnly);
    for (int y = 0; saved && y < pixels.height(); ++y)
        saved = file.write(reinterpret_cast<const char*>(pixels.constScanLine(y)), pixels.width() * 4) ==
                pixels.width() * 4;
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    return saved;
}

bool Render(const QDir& folder, const QString& svg, QSize size, const QString& png, bool raw = false)
{
    QSvgRenderer renderer(folder.filePath(svg));
    if (!renderer.isValid())
        return false;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    bool saved = image.save(folder.filePath(png));
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(folder.filePath(png)));
    if (raw)
        saved = SaveRaw(image, folder.filePath(QFileInfo(png).completeBaseName() + QStringLiteral(".rgba"))) && saved;
    return saved;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: matwright_render_artwork RESOURCES_FOLDER\n");
        return 2;
    }
    InstallWindowFonts(DefaultWindowFontsFolder());  // the texts are drawn in the window's font
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    bool ok = true;
    const struct {
        const char* name;
        QSize size;
    } pictures[] = {{"banner", {704, 50}}, {"logo", {256, 50}}, {"about", {424, 88}}};
    for (const auto& picture : pictures) {
        const QString name = QString::fromLatin1(picture.name);
        const bool raw = name == QLatin1String("banner");
        ok &= Render(folder, name + ".svg", picture.size, name + ".png", raw);
        ok &= Render(folder, name + ".svg", picture.size * 2, name + "@2x.png", raw);
    }
    for (int side : {16, 24, 32, 48, 64, 128, 256})
        ok &= Render(folder, QStringLiteral("icon.svg"), QSize(side, side), QStringLiteral("icon-%1.png").arg(side));
    return ok ? 0 : 1;
}
