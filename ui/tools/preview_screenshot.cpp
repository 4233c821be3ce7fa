// Takes screenshots of the texture preview for the documentation and for
// checking it by eye: a decal with 8-bit alpha beside its compiled texture,
// over a checkerboard, and then one of its smaller mip levels enlarged.
//   matwright_preview_screenshot OUTPUT_FOLDER WORK_FOLDER
// The decal is written to WORK_FOLDER/materialsrc/matwright/decal.tga and
// compiled there with the bundled compiler's code. Run it under a display
// (xvfb-run) to capture what the X server shows.
#include "ScreenshotFile.h"
#include "preview/PictureView.h"
#include "preview/TexturePreview.h"
#include "startup/Startup.h"
#include "vtex/Compile.h"
#include "vtex/testsupport/TestTextures.h"
#include "vtex/testsupport/TgaEncoder.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScreen>
#include <QThread>

#include <cstdio>
#include <sstream>

namespace {

bool WriteDecal(const QString& folder)
{
    QDir().mkpath(folder);
    const auto tga = vtex::test::EncodeTga(vtex::test::MakeDecalTexture(256, 256), {vtex::test::TgaPixels::Rgba32});
    QFile file(folder + "/decal.tga");
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(reinterpret_cast<const char*>(tga.data()), qsizetype(tga.size()));
    file.close();
    std::ostringstream out, err;
    const int status =
        vtex::RunVtex({"-nopause", "-mkdir", QFile::encodeName(folder + "/decal.tga").toStdString()}, out, err);
    if (status != 0)
        std::fprintf(stderr, "%s", err.str().c_str());
    return status == 0;
}

// Runs the event loop until `ready` holds or 10 s pass.
template <class Ready>
bool Wait(Ready ready)
{
    QElapsedTimer timer;
    timer.start();
    while (!ready() && timer.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return ready();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: matwright_preview_screenshot OUTPUT_FOLDER WORK_FOLDER\n");
        return 2;
    }
    PrepareApplication(app);
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QString folder = QDir(QString::fromLocal8Bit(argv[2])).absoluteFilePath("materialsrc/matwright");
    if (!WriteDecal(folder))
        return 1;

    // As picking the decal in the main window's Base Texture box shows it.
    TexturePreview preview;
    preview.show();
    preview.FollowTexture(folder, QStringLiteral("decal.tga"));
    auto* compiled = preview.findChild<PictureView*>(QStringLiteral("compiledView"));
    auto* source = preview.findChild<PictureView*>(QStringLiteral("sourceView"));
    auto shown = [&] {
        return !compiled->CurrentPicture().IsNull() && !source->CurrentPicture().IsNull() && !compiled->Busy();
    };

    bool ok = Wait(shown);
    preview.findChild<QComboBox*>(QStringLiteral("channelBox"))->setCurrentIndex(2);
    ok &= Wait(shown) && Save(&preview, out.filePath(QStringLiteral("preview-alpha.png")));

    // The 32 x 32 level at 400 %, colour alone: the block edges show.
    auto* levels = preview.findChild<QComboBox*>(QStringLiteral("levelBox"));
    levels->setCurrentIndex(levels->findText(QStringLiteral("32 × 32")));
    preview.findChild<QComboBox*>(QStringLiteral("zoomBox"))->setCurrentIndex(3);
    preview.findChild<QComboBox*>(QStringLiteral("channelBox"))->setCurrentIndex(0);
    ok &= Wait([&] { return shown() && compiled->CurrentPicture().Size() == QSize(32, 32); }) &&
          Save(&preview, out.filePath(QStringLiteral("preview-mip.png")));
    return ok ? 0 : 1;
}
