// Takes screenshots of the texture preview for the documentation and for
// checking it by eye: a decal with 8-bit alpha beside its compiled texture,
// over a checkerboard, then one of its smaller mip levels enlarged, and last
// a float volume texture of version 7.5 opened on its own, at a slice and an
// exposure, with its resources listed.
//   matwright_preview_screenshot OUTPUT_FOLDER WORK_FOLDER
// The decal is written to WORK_FOLDER/materialsrc/matwright/decal.tga and
// compiled there with the bundled compiler's code; the volume texture is
// WORK_FOLDER/volume.vtf. Run it under a display (xvfb-run) to capture what
// the X server shows.
#include "ScreenshotFile.h"
#include "preview/PictureView.h"
#include "preview/TexturePreview.h"
#include "startup/Startup.h"
#include "vtex/ColorSpace.h"
#include "vtex/Compile.h"
#include "vtex/testsupport/TestTextures.h"
#include "vtex/testsupport/TgaEncoder.h"
#include "vtf/testsupport/HandMadeVtf.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QScreen>
#include <QSpinBox>
#include <QThread>

#include <cstdio>
#include <cstring>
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

// A 128 x 128 x 4 RGBA32323232F volume texture of version 7.5, the brick
// wall in linear light, each slice twice as bright as the one before; with a
// CRC, a LOD clamp and key values among its resources.
bool WriteVolume(const QString& path)
{
    constexpr int kSide = 128;
    const vtex::RgbaImage brick = vtex::test::MakeBrickTexture(kSide, kSide);
    HandMadeVtf vtf;
    vtf.width = vtf.height = kSide;
    vtf.depth = 4;
    vtf.format = 29;  // RGBA32323232F
    vtf.bytesPerPixel = 16;
    vtf.UseResources(5);
    vtf.sliceFill = [&](std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t slice, std::size_t i) {
        const std::size_t channel = i / 4 % 4, pixel = i / 16;
        const std::uint8_t stored = brick.pixels[pixel * 4 + channel];
        const float value = channel == 3 ? 1.0f : vtex::SrgbToLinear(stored) * float(1 << slice);
        std::uint8_t bytes[4];
        std::memcpy(bytes, &value, 4);
        return bytes[i % 4];
    };
    const char text[] =
        "\"Information\"\n{\n\t\"Author\" \"Matwright\"\n\t\"Description\" \"Brick wall, brighter in "
        "each slice\"\n}\n";
    vtf.resources.push_back(HandMadeVtf::ValueEntry({'C', 'R', 'C'}, 0x5EED1234));
    vtf.resources.push_back(HandMadeVtf::ValueEntry({'L', 'O', 'D'}, 0x0707));
    vtf.resources.push_back(
        HandMadeVtf::BlobEntry({'K', 'V', 'D'}, std::vector<std::uint8_t>(text, text + sizeof text - 1)));
    const std::vector<std::uint8_t> bytes = vtf.Bytes();
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())) == qsizetype(bytes.size());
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

    // The third of four slices (four times as bright as the first) one stop down.
    const QString volume = QDir(QString::fromLocal8Bit(argv[2])).absoluteFilePath("volume.vtf");
    ok &= WriteVolume(volume);
    preview.findChild<QComboBox*>(QStringLiteral("zoomBox"))->setCurrentIndex(0);
    preview.Open(volume);
    auto textureShown = [&] {
        return preview.Compiled().texture && !compiled->CurrentPicture().IsNull() && !compiled->Busy();
    };
    ok &= Wait(textureShown);
    preview.findChild<QSpinBox*>(QStringLiteral("sliceBox"))->setValue(3);
    preview.findChild<QDoubleSpinBox*>(QStringLiteral("exposureBox"))->setValue(-1);
    ok &= Wait(textureShown) && Save(&preview, out.filePath(QStringLiteral("preview-volume.png")));
    return ok ? 0 : 1;
}
