// Renders the artwork's SVG sources into the PNG files the program loads
// (plain PNGs start faster than SVGs drawn at every start):
//   matwright_render_artwork RESOURCES_FOLDER
// Run it again after changing an SVG file, and commit the PNG files.
#include "AppFonts.h"

#include <QGuiApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace {

bool Render(const QDir& folder, const QString& svg, QSize size, const QString& png)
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
    const bool saved = image.save(folder.filePath(png));
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(folder.filePath(png)));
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
    InstallWindowFonts(DefaultWindowFontsFolder());   // the texts are drawn in the window's font
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    bool ok = true;
    const struct {
        const char* name;
        QSize size;
    } pictures[] = {{"banner", {704, 50}}, {"logo", {256, 50}}, {"about", {424, 88}}};
    for (const auto& picture : pictures) {
        const QString name = QString::fromLatin1(picture.name);
        ok &= Render(folder, name + ".svg", picture.size, name + ".png");
        ok &= Render(folder, name + ".svg", picture.size * 2, name + "@2x.png");
    }
    for (int side : {16, 24, 32, 48, 64, 128, 256})
        ok &= Render(folder, QStringLiteral("icon.svg"), QSize(side, side), QStringLiteral("icon-%1.png").arg(side));
    return ok ? 0 : 1;
}
