// Time from picking a compiled texture to its picture on screen in the
// texture preview, against decoding its largest level with libsquish alone
// (one call, one thread); the goal is at most 1.5 times that.
//   bench_texture_preview [SIZE] [ROUNDS]       (default 4096, 9)
// Two pickings are timed: opening the .vtf in the preview, and picking the
// source image by name, as the main window's Base Texture box does, which
// loads the source image beside it at the same time. Then the longest pause of the GUI
// thread while an 8192 x 8192 texture and its source load and decode, and
// last the time from a new exposure to a SIZE x SIZE float texture's picture.
#include "preview/ImageMemory.h"
#include "preview/TexturePreview.h"
#include "startup/Startup.h"
#include "vtex/Compile.h"
#include "vtex/testsupport/TestTextures.h"
#include "vtex/testsupport/TgaEncoder.h"
#include "vtf/VtfFile.h"
#include "vtf/testsupport/HandMadeVtf.h"

#include <squish.h>

#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>

#ifdef Q_OS_UNIX
#include <ctime>
#endif
#include <vector>

namespace {

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Writes NAME.tga below materialsrc and compiles it; returns the .vtf's path.
QString MakeTexture(const QString& root, const QString& name, const vtex::RgbaImage& image)
{
    const QString tga = root + "/materialsrc/bench/" + name + ".tga";
    QDir().mkpath(QFileInfo(tga).path());
    const auto bytes = vtex::test::EncodeTga(image, {vtex::test::TgaPixels::Rgba32});
    QFile file(tga);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    file.close();
    std::ostringstream out, err;
    if (vtex::RunVtex({"-nopause", "-mkdir", QFile::encodeName(tga).toStdString()}, out, err) != 0) {
        std::fprintf(stderr, "%s", err.str().c_str());
        return QString();
    }
    return root + "/materials/bench/" + name + ".vtf";
}

// Milliseconds from `pick` to the preview's next compiled picture on screen.
template <class Pick>
double TimeToPicture(TexturePreview& preview, Pick pick)
{
    QEventLoop loop;
    QObject::connect(&preview, &TexturePreview::compiledShown, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    pick();
    loop.exec();
    return clock.nsecsElapsed() / 1e6;
}

// An 8192 x 8192 DXT5 texture with a full chain of arbitrary blocks, and a
// source image of that size beside it; returns the image's path.
QString MakeHugeTexture(const QString& root)
{
    constexpr int kSide = 8192;
    HandMadeVtf texture;
    texture.width = texture.height = kSide;
    texture.format = 15;  // DXT5
    texture.bytesPerPixel = 0;
    texture.blockBytes = 16;
    texture.mipCount = 14;
    texture.thumbnailFormat = 13;  // DXT1
    texture.thumbnailWidth = texture.thumbnailHeight = 16;
    texture.fill = [](std::uint32_t level, std::uint32_t, std::uint32_t, std::size_t i) {
        std::uint32_t hash = std::uint32_t(i) * 2654435761u + level * 40503u;
        hash ^= hash >> 15;
        return std::uint8_t(hash * 2246822519u >> 24);
    };
    const std::vector<std::uint8_t> bytes = texture.Bytes();
    QFile out(root + "/materials/bench/huge.vtf");
    if (!out.open(QIODevice::WriteOnly))
        return QString();
    out.write(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    const auto tga =
        vtex::test::EncodeTga(vtex::test::MakeSolid(kSide, kSide, 90, 60, 30, 200), {vtex::test::TgaPixels::Rgba32});
    QFile source(root + "/materialsrc/bench/huge.tga");
    if (!source.open(QIODevice::WriteOnly))
        return QString();
    source.write(reinterpret_cast<const char*>(tga.data()), qsizetype(tga.size()));
    return source.fileName();
}

// A SIZE x SIZE RGBA16161616F texture of arbitrary finite halves, as a
// compiled HDR image is stored; returns its path.
QString MakeFloatTexture(const QString& root, int size)
{
    HandMadeVtf texture;
    texture.width = texture.height = std::uint16_t(size);
    texture.format = 24;  // RGBA16161616F
    texture.bytesPerPixel = 8;
    texture.fill = [](std::uint32_t, std::uint32_t, std::uint32_t, std::size_t i) {
        // The high byte of each half below 0x3C: values from 0 to 1.
        return std::uint8_t(i % 2 ? (i >> 4) % 0x3C : i * 2654435761u >> 24);
    };
    const std::vector<std::uint8_t> bytes = texture.Bytes();
    QFile out(root + "/materials/bench/float.vtf");
    if (!out.open(QIODevice::WriteOnly))
        return QString();
    out.write(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    return out.fileName();
}

// Milliseconds of processor time the calling thread has used: unlike the
// clock on the wall, other programs on the machine do not add to it.
double ThreadMilliseconds()
{
#ifdef Q_OS_UNIX
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
#else
    return 0;
#endif
}

struct Pause {
    double wall = 0, busy = 0;
};

// The longest time the GUI thread went without serving its event loop from
// `pick` until `done`, on the wall clock and in its own processor time.
template <class Pick, class Done>
Pause LongestPause(Pick pick, Done done)
{
    QElapsedTimer clock, total;
    Pause longest;
    double busySince = ThreadMilliseconds();
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const double busy = ThreadMilliseconds();
        longest.wall = std::max(longest.wall, clock.nsecsElapsed() / 1e6);
        longest.busy = std::max(longest.busy, busy - busySince);
        clock.restart();
        busySince = busy;
    });
    total.start();
    clock.start();
    ticker.start();
    pick();
    while (!done() && total.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return longest;
}

// Lets the previous round's work end before the next starts: the source
// image loads on after the compiled picture shows.
void Settle(const TexturePreview& preview)
{
    QElapsedTimer clock;
    clock.start();
    while (!preview.Source().path.isEmpty() && preview.Source().picture.IsNull() && preview.Source().error.isEmpty() &&
           clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    PrepareApplication(app);
    const int size = argc > 1 ? std::max(4, std::atoi(argv[1])) : 4096;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;

    QTemporaryDir temp;
    std::printf("Making and compiling two %d x %d textures...\n", size, size);
    struct Case {
        const char* name;
        QString vtf;
    } cases[] = {
        {"opaque", MakeTexture(temp.path(), "opaque", vtex::test::MakeBrickTexture(size, size))},
        {"alpha", MakeTexture(temp.path(), "alpha", vtex::test::MakeDecalTexture(size, size))},
    };

    const QString folder = temp.filePath("materialsrc/bench");
    // One window for each way of picking, each kept in its own layout: a
    // texture file alone, or a source image beside its texture.
    TexturePreview viewer, preview;
    viewer.show();
    preview.show();
    auto pick = [&](const QString& name) { preview.FollowTexture(folder, name); };

    QStringList rows;
    std::printf("Picked to shown, %d x %d, median of %d, %d threads (provisional on a shared machine):\n", size, size,
                rounds, QThread::idealThreadCount());
    for (const Case& c : cases) {
        if (c.vtf.isEmpty())
            return 1;
        const vtf::File file = vtf::ReadFile(QFile::encodeName(c.vtf).toStdString());
        if (!file.Ok())
            return 1;
        const bool dxt5 = file.header.format == 15;
        const int flags = dxt5 ? squish::kDxt5 : squish::kDxt1;
        std::vector<std::uint8_t> reused(std::size_t(size) * size * 4);
        std::vector<double> squishNew, squishReused, opened, openedFresh, picked;
        for (int i = 0; i < rounds; ++i) {
            // A new texture decodes into new memory; the reused buffer shows
            // the decoding alone.
            QElapsedTimer clock;
            clock.start();
            {
                const std::unique_ptr<std::uint8_t[]> fresh(new std::uint8_t[std::size_t(size) * size * 4]);
                squish::DecompressImage(fresh.get(), size, size, file.Image(0).data(), flags);
                squishNew.push_back(clock.nsecsElapsed() / 1e6);
            }
            clock.restart();
            squish::DecompressImage(reused.data(), size, size, file.Image(0).data(), flags);
            squishReused.push_back(clock.nsecsElapsed() / 1e6);

            Settle(preview);
            opened.push_back(TimeToPicture(viewer, [&] { viewer.Open(c.vtf); }));
            // As the first picture after the window opened: no memory kept from earlier ones.
            Settle(preview);
            ReleaseKeptImageMemory();
            openedFresh.push_back(TimeToPicture(viewer, [&] { viewer.Open(c.vtf); }));
            pick(QString());
            Settle(preview);
            picked.push_back(TimeToPicture(preview, [&] { pick(QString::fromLatin1(c.name) + ".tga"); }));
        }
        const double n = Median(squishNew), r = Median(squishReused), o = Median(opened), f = Median(openedFresh),
                     p = Median(picked);
        const char* format = dxt5 ? "DXT5" : "DXT1";
        std::printf(
            "  %-6s %s: libsquish alone %5.1f ms into new memory, %5.1f ms into a reused buffer\n"
            "               opened as .vtf %5.1f ms (%.2fx, %.2fx); picked by name with its source %5.1f ms "
            "(%.2fx, %.2fx)\n"
            "               opened with no memory kept from earlier pictures %5.1f ms (%.2fx, %.2fx)\n",
            c.name, format, n, r, o, o / n, o / r, p, p / n, p / r, f, f / n, f / r);
        // A README row: how the picture was opened, its time, and libsquish's into new memory.
        auto row = [&](const QString& how, double ms, const QString& against) {
            rows.push_back(QStringLiteral("README| Texture preview: a %1 x %1 %2 .vtf %3, median of %4 | %5 ms | "
                                          "%6 ms: %7 | %8 | at most 1.50 |")
                               .arg(size)
                               .arg(QLatin1String(format), how)
                               .arg(rounds)
                               .arg(ms, 0, 'f', 1)
                               .arg(n, 0, 'f', 1)
                               .arg(against)
                               .arg(ms / n, 0, 'f', 2));
        };
        row(QStringLiteral("opened to its picture on screen"), o,
            QStringLiteral("libsquish alone, its largest level into new memory"));
        row(QStringLiteral("as the first picture, with no memory kept from earlier ones"), f,
            QStringLiteral("the same"));
    }

    const QString huge = MakeHugeTexture(temp.path());
    if (huge.isEmpty())
        return 1;
    pick(QString());
    Settle(preview);
    bool shown = false;
    QObject::connect(&preview, &TexturePreview::compiledShown, [&] { shown = true; });
    const Pause pause = LongestPause([&] { pick(QStringLiteral("huge.tga")); },
                                     [&] { return shown && !preview.Source().picture.IsNull(); });
    std::printf(
        "Longest pause of the GUI thread while an 8192 x 8192 texture and its source load: %.1f ms, "
        "%.1f ms of it busy\n",
        pause.wall, pause.busy);
    rows.push_back(QStringLiteral("README| Longest the GUI thread goes without serving its events while an 8192 x "
                                  "8192 texture and its source load | %1 ms (%2 ms of it its own work) | - | - | "
                                  "no freeze |")
                       .arg(pause.wall, 0, 'f', 1)
                       .arg(pause.busy, 0, 'f', 1));

    const QString floats = MakeFloatTexture(temp.path(), size);
    if (floats.isEmpty())
        return 1;
    TimeToPicture(viewer, [&] { viewer.Open(floats); });
    auto* exposure = viewer.findChild<QDoubleSpinBox*>(QStringLiteral("exposureBox"));
    std::vector<double> exposed;
    for (int i = 0; i < rounds; ++i)
        exposed.push_back(TimeToPicture(viewer, [&] { exposure->setValue(i % 2 ? 0.0 : 1.0); }));
    std::printf("A new exposure to the picture of a %d x %d RGBA16161616F texture on screen: %.1f ms (median of %d)\n",
                size, size, Median(exposed), rounds);

    // The same as rows of the README's table.
    for (const QString& row : rows)
        std::printf("%s\n", qPrintable(row));
    return 0;
}
