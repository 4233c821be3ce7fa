// The texture preview: it follows the Base Texture box, shows the source and
// the compiled texture after each compile, switches levels, frames, faces,
// channels, zoom and views, refuses broken files in one line, and the main
// window takes dropped files.
#include "UiTestSupport.h"
#include "files/FolderWatch.h"
#include "preview/Picture.h"
#include "preview/PictureView.h"
#include "preview/TexturePreview.h"
#include "testsupport/TestFiles.h"
#include "vtex/Compile.h"
#include "vtex/testsupport/TestTextures.h"
#include "vtex/testsupport/TgaEncoder.h"
#include "vtf/testsupport/HandMadeVtf.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QUrl>

#include <sstream>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif
#include <vector>

namespace {

// Writes small images and textures into one temporary folder, then gives each test a fresh main
// window on that folder and drives the preview through its boxes, its menu item and dropped files.
// Pictures, messages and counts arrive some time after a choice, so the tests first wait for one
// sign of the new state and then compare the rest at once. The pixel values tell which level,
// frame or face was read. The folder is shared, and what one test compiles stays there for later
// ones, so tests that expect an uncompiled texture depend on the order of the slots or on a file
// name of their own.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    // Makes missing parent folders, so callers can name a folder that nobody has created yet.
    QDir().mkpath(QFileInfo(path).path());
    // QVERIFY returns from this helper only: the failure is recorded, but the calling test goes
    // on.
    QVERIFY(WriteFile(path, bytes));
}

// Writes 32-bit pixels so that alpha reaches the file; the alpha facts expected in
// followsTheBaseTextureBox rest on it.
void WriteTga(const QString& path, const vtex::RgbaImage& image)
{
    const auto bytes = vtex::test::EncodeTga(image, {vtex::test::TgaPixels::Rgba32});
    WriteBytes(path, QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
}

// Takes the brick texture and replaces its alpha with the two extremes only: pixel 0 gets 0,
// pixels 1 and 2 get 255, pixel 3 gets 0 again. One value in between would make the preview call
// it 8-bit.
vtex::RgbaImage OneBitAlpha(int w, int h)
{
    vtex::RgbaImage image = vtex::test::MakeBrickTexture(w, h);
    for (int i = 0; i < w * h; ++i)
        image.pixels[std::size_t(i) * 4 + 3] = i % 3 ? 255 : 0;
    return image;
}

// An 8 x 8 cube map with two frames and four levels, each image one colour
// that tells where it lies: red 50 a level, green 20 + 100 a frame, blue 40 a
// face, alpha 200.
QByteArray CubeMapFile()
{
    // Width, height and pixel format stay at the defaults of HandMadeVtf, and the sizes expected
    // in the tests depend on those defaults.
    HandMadeVtf vtf;
    vtf.flags = 0x4000;  // ENVMAP
    vtf.firstFrame = 0xFFFF;
    vtf.faces = 6;
    vtf.frames = 2;
    vtf.mipCount = 4;
    // Called for single bytes: i is the byte's place in its image, and i % 4 picks the channel.
    // Level 0 is the largest, 8 x 8, so the 2 x 2 level is level 2 with red 100. The highest
    // values, 150, 120 and 200, still fit a byte.
    vtf.fill = [](std::uint32_t level, std::uint32_t frame, std::uint32_t face, std::size_t i) {
        const std::uint8_t channel[4] = {std::uint8_t(50 * level), std::uint8_t(20 + 100 * frame),
                                         std::uint8_t(40 * face), 200};
        return channel[i % 4];
    };
    const std::vector<std::uint8_t> bytes = vtf.Bytes();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// Compiles a texture with the bundled compiler's code, in this process.
bool CompileInProcess(const QString& texture)
{
    // Collects the compiler's output, and passes on its error text only when the compile fails, so
    // the reason stands in the log beside the failed check.
    std::ostringstream out, err;
    const bool done = vtex::RunVtex({"-nopause", "-mkdir", QFile::encodeName(texture).toStdString()}, out, err) == 0;
    if (!done)
        qWarning("%s", err.str().c_str());
    return done;
}

// A portable float map of one linear colour, little-endian.
QByteArray Pfm(int width, int height, float r, float g, float b)
{
    // The negative scale in the third line marks the floats as little-endian. They are appended in
    // the machine's own byte order, so the two agree on a little-endian machine.
    QByteArray bytes = QStringLiteral("PF\n%1 %2\n-1.0\n").arg(width).arg(height).toLatin1();
    for (int i = 0; i < width * height; ++i) {
        for (float value : {r, g, b})
            bytes.append(reinterpret_cast<const char*>(&value), 4);
    }
    return bytes;
}

// The caller owns the result. It carries a file URL and no text, so a target has to read URLs to
// take it.
QMimeData* FileDrag(const QString& path)
{
    auto* mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(path)});
    return mime;
}

// Drags a file over a widget and drops it there; whether the widget took it.
bool DropFile(QWidget* target, const QString& path)
{
    // The events hold only a pointer to this, so it must outlive both of them.
    std::unique_ptr<QMimeData> mime(FileDrag(path));
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A refused drag gets no drop event, as with a real drag: the target must accept the entry
    // before it can see the drop.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

// The colour the view shows at the middle of its picture.
QColor ShownColour(PictureView* view)
{
    // Grabs what is painted, with channel, zoom and backdrop applied, and not the picture's own
    // pixels. PictureRect is in viewport coordinates, which match the grab's pixels at a device
    // pixel ratio of 1.
    const QImage shot = view->viewport()->grab().toImage();
    return shot.pixelColor(view->PictureRect().center().toPoint());
}

}  // namespace

class TexturePreviewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        PrepareTestApplication();
        // Set before the first window is made, so the compiles that the windows start inherit it.
        qputenv("sourcesdk", QByteArray(MATWRIGHT_SDK_DIR));
        QVERIFY(temp.isValid());
        QVERIFY(QDir::setCurrent(temp.path()));  // where the compiles leave their batch files
        // The materialsrc part matters: the texture of materialsrc/brick/decal.tga is expected at
        // materials/brick/decal.vtf.
        folder = temp.filePath("materialsrc/brick");
        WriteTga(folder + "/decal.tga", vtex::test::MakeDecalTexture(64, 64));
        WriteTga(folder + "/wall.tga", vtex::test::MakeBrickTexture(32, 16));
        WriteTga(folder + "/fence.tga", OneBitAlpha(16, 16));
        // Neither 30 nor 20 is a power of two, so the compiler refuses this image while Qt can
        // still read it.
        QImage odd(30, 20, QImage::Format_RGB32);
        odd.fill(Qt::darkCyan);
        QVERIFY(odd.save(folder + "/odd.png"));
        // This text is 19 bytes long, and the "not an image" row expects that number in the info.
        WriteBytes(folder + "/broken.tga", "not an image at all");
        WriteBytes(temp.filePath("cube.vtf"), CubeMapFile());
    }

    // Runs before each test and each data row, so choices made in one window do not reach the
    // next. The folder is picked first, then button2_Click fills the lists from it.
    void init()
    {
        ui = std::make_unique<TestWindow>(MakeDefaultCommandInterpreter());
        ui->window->show();
        ui->browseFolder->Pick(folder);
        ui->window->button2_Click();
    }

    // Destroys the window, and with it a preview still open as its child, before the next init().
    void cleanup() { ui.reset(); }

    void viewMenuOpensOneModelessPreview()
    {
        const QList<QAction*> menus = ui->window->menuBar()->actions();
        QCOMPARE(menus.size(), 3);
        QCOMPARE(menus[1]->text(), QStringLiteral("&View"));
        QCOMPARE(menus[2]->text(), QStringLiteral("&Help"));
        auto* item = ui->window->findChild<QAction*>(QStringLiteral("texturePreviewMenuItem"));
        QCOMPARE(item->text(), QStringLiteral("&Texture Preview"));
        QCOMPARE(item->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
        // Taken before the preview opens, to show that opening it leaves the main window's size
        // alone.
        const QSize mainSize = ui->window->size();

        TexturePreview* preview = Open();
        QVERIFY(preview->isVisible());
        QCOMPARE(preview->windowTitle(), QStringLiteral("Texture Preview"));
        QVERIFY(!preview->isModal());
        QVERIFY(preview->isWindow());
        QCOMPARE(ui->window->size(), mainSize);
        QCOMPARE(Open(), preview);  // the one already open comes to the front
        QCOMPARE(ui->window->findChildren<TexturePreview*>().size(), 1);

        // Closed, it is gone; opened again, a new one follows the box as it is now.
        ui->Get<QComboBox>("baseTextureBox")->setEditText(QStringLiteral("wall.tga"));
        // Turns null when the preview is really deleted, which comes some time after close().
        // Without the wait below, Open() could find the old window, since it searches the
        // children.
        QPointer<TexturePreview> closed = preview;
        preview->close();
        QTRY_VERIFY(!closed);
        preview = Open();
        QTRY_COMPARE(preview->Source().picture.Size(), QSize(32, 16));
    }

    // Each row gives a name for the box and what the source side must then show: a picture with
    // its facts, or an error line without a picture.
    void followsTheBaseTextureBox_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QStringList>("facts");  // in the source's info
        QTest::addColumn<QString>("error");      // the source view's line instead of a picture
        // 64 × 64 pixels of 4 bytes are 16384 bytes, 16.0 KiB; the file's few header bytes vanish
        // in the rounding.
        QTest::newRow("8-bit alpha") << "decal.tga" << QSize(64, 64)
                                     << QStringList{"64 × 64, TGA", "8-bit (values in between)", "16.0 KiB"} << "";
        QTest::newRow("1-bit alpha") << "fence.tga" << QSize(16, 16)
                                     << QStringList{"16 × 16, TGA", "1-bit (only 0 and 255)"} << "";
        QTest::newRow("opaque") << "wall.tga" << QSize(32, 16) << QStringList{"32 × 16, TGA", "none (opaque)"} << "";
        // A refusal is no error for the view: the picture is shown, and the reason stands in the
        // info.
        QTest::newRow("refused by the compiler, shown by Qt")
            << "odd.png" << QSize(30, 20)
            << QStringList{"30 × 20, PNG",
                           "The compiler refuses it: the image is 30 x 20; width and height must each be a power of "
                           "two"}
            << "";
        // QSize() is -1 × -1, so a view without a picture must report that size and not 0 × 0.
        QTest::newRow("missing") << "missing.tga" << QSize() << QStringList() << "missing.tga: the file does not exist";
        QTest::newRow("not an image") << "broken.tga" << QSize() << QStringList{"19 bytes"}
                                      << "broken.tga: not an image that can be read";
    }
    void followsTheBaseTextureBox()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(QStringList, facts);
        QFETCH(QString, error);
        TexturePreview* preview = Open();
        auto* box = ui->Get<QComboBox>("baseTextureBox");
        auto* source = Child<PictureView>(preview, "sourceView");
        auto* compiled = Child<PictureView>(preview, "compiledView");
        // Picked from the list where it is there, typed where it is not.
        if (box->findText(name) >= 0)
            box->setCurrentIndex(box->findText(name));
        else
            box->setEditText(name);
        // Waits for the reading to end and not for a size, since the error rows never get a
        // picture. This holds only if the view is busy from the moment the box changes.
        QTRY_VERIFY(!source->Busy());
        QCOMPARE(source->CurrentPicture().Size(), size);
        const QString info = Child<QLabel>(preview, "sourceInfo")->text();
        for (const QString& fact : facts)
            QVERIFY2(info.contains(fact), qPrintable(info));
        if (error.isEmpty())
            QVERIFY(source->Message().isEmpty());
        else
            QVERIFY2(source->Message().startsWith(error), qPrintable(source->Message()));
        QVERIFY(!source->Message().contains('\n'));
        // The name up to its first dot, as the texture is named after the image: fence.tga gives
        // fence.vtf.
        const QString stem = name.section('.', 0, 0);
        // Holds only while decal, fence and wall have no texture yet. Qt Test runs the slots in
        // the order they are declared, so this test must stay above those that compile these
        // images into the shared folder.
        QTRY_COMPARE(compiled->Message(),
                     QStringLiteral("Not compiled yet: no %1")
                         .arg(QDir::toNativeSeparators(temp.filePath("materials/brick/" + stem + ".vtf"))));

        // Emptied, it shows nothing.
        box->setEditText(QString());
        QTRY_VERIFY(source->CurrentPicture().IsNull());
        QVERIFY(compiled->Message().isEmpty());
    }

    void showsTheCompiledTextureAfterEachCompile()
    {
        TexturePreview* preview = Open();
        auto* box = ui->Get<QComboBox>("baseTextureBox");
        box->setCurrentIndex(box->findText(QStringLiteral("decal.tga")));
        auto* compiled = Child<PictureView>(preview, "compiledView");
        auto* levels = Child<QComboBox>(preview, "levelBox");
        auto* info = Child<QLabel>(preview, "compiledInfo");
        // Proves that no texture is there before the button is clicked, so the picture below can
        // only come from this compile.
        QTRY_VERIFY(compiled->Message().startsWith("Not compiled yet"));

        ui->Get<QPushButton>("button1")->click();
        QTRY_COMPARE(compiled->CurrentPicture().Size(), QSize(64, 64));
        QVERIFY(info->text().contains("64 × 64, DXT5 (15)"));
        QVERIFY(info->text().contains("EIGHTBITALPHA"));
        // 64, 32, 16, 8, 4, 2 and 1 make seven levels.
        QVERIFY(info->text().contains("7 mip levels, 1 frame, 1 face"));
        QVERIFY(info->text().contains(QDir::toNativeSeparators(temp.filePath("materials/brick/decal.vtf"))));
        QCOMPARE(levels->count(), 7);
        // The list runs from the smallest level to the largest, yet the largest is the one chosen
        // at first.
        QCOMPARE(levels->itemText(0), QStringLiteral("1 × 1"));
        QCOMPARE(levels->currentText(), QStringLiteral("64 × 64"));
        // The decoded texture is the source, up to the compression.
        const QImage shown = compiled->CurrentPicture().Full();
        const QImage original = preview->Source().picture.Full();
        // Sums the differences in alpha and green over the picture. Two a pixel make 64 × 64 × 2 =
        // 8192 differences, whose mean must stay below 6 of 255. DXT5 is lossy, so comparing for
        // equality would fail.
        double error = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x)
                error += std::abs(qAlpha(shown.pixel(x, y)) - qAlpha(original.pixel(x, y))) +
                         std::abs(qGreen(shown.pixel(x, y)) - qGreen(original.pixel(x, y)));
        }
        QVERIFY2(error / (64 * 64 * 2) < 6, qPrintable(QString::number(error / (64 * 64 * 2))));

        // Compiled again with other options: the new texture shows.
        ui->Get<QCheckBox>("nomipBox")->setChecked(true);
        ui->Get<QCheckBox>("clampsBox")->setChecked(true);
        ui->Get<QPushButton>("button1")->click();
        // Waits for the info text, because the picture is 64 × 64 before and after and its size
        // cannot tell the old texture from the new.
        QTRY_VERIFY(info->text().contains("1 mip level, 1 frame"));
        QVERIFY(info->text().contains("CLAMPS, NOMIP, EIGHTBITALPHA"));
        QCOMPARE(levels->count(), 1);
        // With a single level there is nothing to choose.
        QVERIFY(!levels->isEnabled());
        QTRY_COMPARE(compiled->CurrentPicture().Size(), QSize(64, 64));
    }

    // The new result shows while the completion message is up, not only
    // after its OK.
    void showsTheNewResultWhileTheCompletionMessageIsUp()
    {
        // A name used nowhere else, so no earlier test can have left a texture for it.
        WriteTga(folder + "/fresh.tga", vtex::test::MakeBrickTexture(16, 8));
        TexturePreview* preview = Open();
        auto* compiled = Child<PictureView>(preview, "compiledView");
        ui->Get<QComboBox>("baseTextureBox")->setEditText(QStringLiteral("fresh.tga"));
        QTRY_VERIFY(compiled->Message().startsWith("Not compiled yet"));
        // The options file coming and going refills the lists, which follows
        // the texture again as a side effect: kept out of this test.
        ui->window->findChild<FolderWatch*>()->blockSignals(true);
        // Set only from inside the callback, so a picture that arrives after the message is closed
        // does not count.
        bool shownDuringMessage = false;
        // Runs while the message is up. qWaitFor keeps events going, so the preview can load the
        // texture during that time; other captions are ignored.
        ui->messages->whileShown = [&](const QString&, const QString& caption) {
            if (caption == QLatin1String("Completed"))
                shownDuringMessage = QTest::qWaitFor([&] { return compiled->CurrentPicture().Size() == QSize(16, 8); });
        };
        // The click returns only after the message has been answered, so the checks below need no
        // wait.
        ui->Get<QPushButton>("button1")->click();
        QCOMPARE(ui->messages->messages.size(), 1);
        QVERIFY(shownDuringMessage);
    }

    void switchesLevelsFramesFacesAndChannels()
    {
        TexturePreview* preview = Open();
        // This is the preview's own Open, which takes a path; the test's Open() without arguments
        // goes through the menu.
        preview->Open(temp.filePath("cube.vtf"));
        auto* compiled = Child<PictureView>(preview, "compiledView");
        auto* levels = Child<QComboBox>(preview, "levelBox");
        auto* frames = Child<QSpinBox>(preview, "frameBox");
        auto* faces = Child<QComboBox>(preview, "faceBox");
        QTRY_COMPARE(compiled->CurrentPicture().Size(), QSize(8, 8));
        // The largest level, first frame and first face: red 50 × 0, green 20 + 100 × 0, blue 40 ×
        // 0.
        QCOMPARE(compiled->CurrentPicture().Full().pixelColor(0, 0), QColor(0, 20, 0, 200));
        QVERIFY(Child<QLabel>(preview, "compiledInfo")->text().contains("6 faces (cube map)"));
        QCOMPARE(faces->count(), 6);
        QCOMPARE(faces->itemText(5), QStringLiteral("down"));
        // The box counts frames from 1, so its 2 is frame 1 in CubeMapFile, with green 120.
        QCOMPARE(frames->maximum(), 2);

        struct Step {
            const char* what;
            std::function<void()> select;
            QSize size;
            QColor colour;
        };
        // The steps build on each other, each changing one choice and keeping the rest. "face
        // down" still shows the 2 x 2 level of frame 2, hence red 50 × 2, green 20 + 100 and blue
        // 40 × 5. Their order is therefore part of the expected colours.
        const Step steps[] = {
            {"level 2 x 2", [&] { levels->setCurrentIndex(1); }, QSize(2, 2), QColor(100, 20, 0, 200)},
            {"frame 2", [&] { frames->setValue(2); }, QSize(2, 2), QColor(100, 120, 0, 200)},
            {"face down", [&] { faces->setCurrentIndex(5); }, QSize(2, 2), QColor(100, 120, 200, 200)},
            {"largest level", [&] { levels->setCurrentIndex(3); }, QSize(8, 8), QColor(0, 120, 200, 200)},
        };
        for (const Step& step : steps) {
            step.select();
            // The colour is waited for and the size is not: each step's colour differs from the
            // one before, so a stale picture cannot pass, and once the colour is right the size
            // must be too.
            QTRY_COMPARE_WITH_TIMEOUT(compiled->CurrentPicture().Full().pixelColor(0, 0), step.colour, 5000);
            QVERIFY2(compiled->CurrentPicture().Size() == step.size, step.what);
        }
        // A burst of choices ends on the last one, whatever finished first.
        for (int i = 0; i < 4; ++i) {
            levels->setCurrentIndex(i % 4);
            faces->setCurrentIndex(i);
        }
        // The last choices were index 3, the largest level, and face 3, with the frame still at 2:
        // red 0, green 120, blue 40 × 3 = 120.
        QTRY_COMPARE(compiled->CurrentPicture().Full().pixelColor(0, 0), QColor(0, 120, 120, 200));
        // Once nothing is pending, the size is checked again, so a late result of an earlier
        // choice would show.
        QTRY_VERIFY(!compiled->Busy());
        QCOMPARE(compiled->CurrentPicture().Size(), QSize(8, 8));
    }

    void channelsZoomAndViews()
    {
        TexturePreview* preview = Open();
        // Makes room for the 64 × 64 picture of the 800% step, whatever size the window opens at.
        preview->resize(800, 600);
        preview->Open(temp.filePath("cube.vtf"));
        auto* compiled = Child<PictureView>(preview, "compiledView");
        auto* source = Child<PictureView>(preview, "sourceView");
        auto* channels = Child<QComboBox>(preview, "channelBox");
        auto* zoom = Child<QComboBox>(preview, "zoomBox");
        QTRY_COMPARE(compiled->CurrentPicture().Size(), QSize(8, 8));
        QTRY_VERIFY(compiled->isVisible());
        // A texture file on its own has nothing beside it.
        QVERIFY(!source->isVisible());

        // The first entry shows the colour alone: the alpha of 200 does not darken or lighten it.
        QCOMPARE(ShownColour(compiled), QColor(0, 20, 0));
        // The second entry shows alpha as grey, so 200 appears in all three channels.
        channels->setCurrentIndex(1);
        QCOMPARE(ShownColour(compiled), QColor(200, 200, 200));
        channels->setCurrentIndex(2);  // 200/255 of the colour over white or light grey
        // Over white, red is 55 (0 plus 55/255 of 255) and green about 71, since 20 × 200/255 adds
        // 16. A darker square of the backdrop lowers both, and the lower limits leave room for a
        // grey down to about 190.
        const QColor over = ShownColour(compiled);
        QVERIFY2(over.red() >= 40 && over.red() <= 56 && over.green() > 56 && over.green() < 72,
                 qPrintable(over.name()));

        zoom->setCurrentIndex(zoom->findText("800%"));
        // 8 × 8 pixels, eight times as large.
        QCOMPARE(compiled->PictureRect().size(), QSizeF(64, 64));
        zoom->setCurrentIndex(zoom->findText("Fit"));
        const QSize view = compiled->viewport()->size();
        // The picture is square, so Fit enlarges it until it fills the viewport's shorter side.
        QCOMPARE(compiled->PictureRect().width(), double(std::min(view.width(), view.height())));

        // Side by side, toggled to either.
        auto* show = Child<QComboBox>(preview, "showBox");
        auto* toggle = Child<QPushButton>(preview, "toggleButton");
        // Shows the source side alone, even where there is no image for it; each click on the
        // toggle then swaps the two sides.
        show->setCurrentIndex(1);
        QVERIFY(source->isVisible() && !compiled->isVisible());
        QCOMPARE(source->Message(), QStringLiteral("No source image"));
        toggle->click();
        QVERIFY(!source->isVisible() && compiled->isVisible());
        toggle->click();
        QVERIFY(source->isVisible() && !compiled->isVisible());

        // An image with its texture: both side by side, at the same size.
        ui->Get<QComboBox>("baseTextureBox")->setEditText(QStringLiteral("wall.tga"));
        ui->Get<QPushButton>("button1")->click();
        show->setCurrentIndex(0);
        QTRY_COMPARE(compiled->CurrentPicture().Size(), QSize(32, 16));
        QTRY_COMPARE(source->CurrentPicture().Size(), QSize(32, 16));
        QVERIFY(source->isVisible() && compiled->isVisible());
        // Equal rectangles put the same detail at the same place in both views.
        QCOMPARE(source->PictureRect(), compiled->PictureRect());
        // At a smaller level the source shrinks with it.
        auto* levels = Child<QComboBox>(preview, "levelBox");
        levels->setCurrentIndex(levels->findText(QStringLiteral("8 × 4")));
        zoom->setCurrentIndex(zoom->findText("100%"));
        QTRY_COMPARE(compiled->CurrentPicture().Size(), QSize(8, 4));
        // At 100% the 32 × 16 source is drawn as 8 × 4: its scale goes by the level shown beside
        // it and not by its own size.
        QCOMPARE(source->PictureRect().size(), QSizeF(8, 4));

        // Compiled again, the texture keeps the level shown; another starts at its largest.
        QSignalSpy shown(preview, &TexturePreview::compiledShown);
        ui->Get<QPushButton>("button1")->click();
        // Waits for the signal, because the same level of the same image looks no different after
        // the second compile.
        QTRY_COMPARE(shown.count(), 1);
        QCOMPARE(levels->currentText(), QStringLiteral("8 × 4"));
        QCOMPARE(compiled->CurrentPicture().Size(), QSize(8, 4));
        ui->Get<QComboBox>("baseTextureBox")->setEditText(QStringLiteral("fence.tga"));
        ui->Get<QPushButton>("button1")->click();
        // fence has not been compiled before, so its texture is new to the preview, and the 8 × 4
        // choice does not carry over.
        QTRY_COMPARE(compiled->CurrentPicture().Size(), QSize(16, 16));
        QCOMPARE(levels->currentText(), QStringLiteral("16 × 16"));
    }

    void malformedFilesGiveOneLine_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("line");
        const QByteArray sound = CubeMapFile();
        // The 8, 4, 2 and 1 pixel levels hold 85 pixels, 340 bytes at 4 bytes each. Twelve images
        // (2 frames × 6 faces) make 4080 bytes, which leaves 80 of the 4160 for what comes before
        // them. Changing CubeMapFile changes these numbers.
        QTest::newRow("cut short") << sound.left(sound.size() - 1)
                                   << "bad.vtf: the file is cut short: its header describes 4160 bytes, the file has "
                                      "4159";
        QTest::newRow("not a texture") << QByteArray("PNG\r\n")
                                       << "bad.vtf: not a VTF file: it does not begin with \"VTF\"";
        QByteArray later = sound;
        // The byte at offset 8 is the low byte of the minor version, so only that number changes
        // and the rest stays sound.
        later[8] = 7;
        QTest::newRow("version 7.7") << later
                                     << "bad.vtf: version 7.7 is not supported; this reader reads versions 7.0 to 7.6";
        QTest::newRow("empty") << QByteArray() << "bad.vtf: the file is empty";
    }
    void malformedFilesGiveOneLine()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, line);
        WriteBytes(temp.filePath("bad.vtf"), bytes);
        TexturePreview* preview = Open();
        // A sound texture is shown first, so the checks below prove that the failure removes the
        // old picture and disables the boxes that belonged to it.
        preview->Open(temp.filePath("cube.vtf"));
        auto* compiled = Child<PictureView>(preview, "compiledView");
        QTRY_VERIFY(!compiled->CurrentPicture().IsNull());
        preview->Open(temp.filePath("bad.vtf"));
        QTRY_COMPARE(compiled->Message(), line);
        QVERIFY(compiled->CurrentPicture().IsNull());
        QVERIFY(!Child<QComboBox>(preview, "levelBox")->isEnabled());
        QVERIFY(!Child<QSpinBox>(preview, "frameBox")->isEnabled());
        // mid(9) drops "bad.vtf: ", which is nine characters long. The label holds rich text, so
        // the quotes in one of the messages appear there escaped.
        QVERIFY(Child<QLabel>(preview, "compiledInfo")->text().contains(line.mid(9).toHtmlEscaped()));
    }

    void takesDroppedFiles()
    {
        const QString elsewhere = temp.filePath("elsewhere");
        WriteTga(elsewhere + "/rust.tga", vtex::test::MakeDecalTexture(8, 8));
        WriteBytes(elsewhere + "/notes.txt", "text");

        // On the window or on a text box of it: the folder and the name.
        for (QWidget* target :
             {static_cast<QWidget*>(ui->window.get()), static_cast<QWidget*>(ui->Get<QLineEdit>("keyWordBox"))}) {
            // Emptied before each drop, so the second target cannot pass on the path left by the
            // first.
            ui->Get<QLineEdit>("texturePathBox")->clear();
            QVERIFY(DropFile(target, elsewhere + "/rust.tga"));
            QTRY_COMPARE(ui->Get<QLineEdit>("texturePathBox")->text(), QDir::toNativeSeparators(elsewhere));
            QCOMPARE(ui->Get<QComboBox>("baseTextureBox")->currentText(), QStringLiteral("rust.tga"));
            QCOMPARE(ui->Get<QComboBox>("bumpMapBox")->count(), 2);
            QCOMPARE(ui->window->StatusText(), QStringLiteral("Material Path has been set."));
            // A text box takes drops by itself and would insert the file's address as text; the
            // window has to get the drop first.
            QVERIFY(ui->Get<QLineEdit>("keyWordBox")->text().isEmpty());
        }
        // Anything else is not taken.
        QVERIFY(!DropFile(ui->window.get(), elsewhere + "/notes.txt"));
        QVERIFY(!DropFile(ui->window.get(), elsewhere));
        // Gives work put off until after the drop a chance to run before checking that the path
        // stayed the same.
        QTest::qWait(20);
        QCOMPARE(ui->Get<QLineEdit>("texturePathBox")->text(), QDir::toNativeSeparators(elsewhere));

        // A texture file opens the preview with it; so does a drop on the preview.
        QVERIFY(DropFile(ui->window.get(), temp.filePath("cube.vtf")));
        QTRY_VERIFY(ui->window->findChild<TexturePreview*>());
        auto* preview = ui->window->findChild<TexturePreview*>();
        QVERIFY(preview->isVisible());
        QTRY_COMPARE(preview->Compiled().path, QFileInfo(temp.filePath("cube.vtf")).absoluteFilePath());
        QVERIFY(DropFile(preview, elsewhere + "/rust.tga"));
        QTRY_COMPARE(preview->Source().picture.Size(), QSize(8, 8));
        // The preview takes any file, and says in one line what it cannot show.
        QVERIFY(DropFile(preview, elsewhere + "/notes.txt"));
        QTRY_VERIFY(preview->Source().error.startsWith("notes.txt: "));
        QVERIFY(preview->Source().picture.IsNull());
        QVERIFY(!preview->Source().error.contains('\n'));
    }

    // An animation named by its NAME.txt shows, beside each compiled frame,
    // the image it was made from; an HDR image shows as the screen can, at
    // the exposure chosen; a cube map shows each face's image, and beside the
    // sphere map, which the compiler made, none.
    void sourcesOfEveryKind()
    {
        // A folder of its own, so the files here do not change the lists that the other tests use.
        const QString anim = temp.filePath("materialsrc/kinds");
        WriteTga(anim + "/flag000.tga", vtex::test::MakeSolid(8, 8, 200, 0, 0));
        WriteTga(anim + "/flag001.tga", vtex::test::MakeSolid(8, 8, 0, 0, 200));
        WriteBytes(anim + "/flag.txt", "startframe 0\nendframe 1\n");
        WriteBytes(anim + "/sky.pfm", Pfm(4, 2, 0.5f, 0.25f, 2.0f));
        // Compiled beforehand in this process, so the textures are there as soon as a name is
        // typed, without the button and its message.
        QVERIFY(CompileInProcess(anim + "/flag.txt"));
        QVERIFY(CompileInProcess(anim + "/sky.pfm"));
        ui->browseFolder->Pick(anim);
        ui->window->button2_Click();

        TexturePreview* preview = Open();
        auto* source = Child<PictureView>(preview, "sourceView");
        auto* compiled = Child<PictureView>(preview, "compiledView");
        ui->Get<QComboBox>("baseTextureBox")->setEditText(QStringLiteral("flag.txt"));
        QTRY_COMPARE(compiled->CurrentPicture().Size(), QSize(8, 8));
        QTRY_COMPARE(source->CurrentPicture().Size(), QSize(8, 8));
        // The source must match exactly, since a TGA file keeps its colours; the compiled frame
        // further down may differ by 8 because of its compression.
        QCOMPARE(source->CurrentPicture().Full().pixelColor(2, 2), QColor(200, 0, 0));
        // The info counts frames from 1, while the file names here start at 000.
        QVERIFY(Child<QLabel>(preview, "sourceInfo")->text().contains("flag000.tga, frame 1 of 2"));
        Child<QSpinBox>(preview, "frameBox")->setValue(2);
        QTRY_COMPARE(source->CurrentPicture().Full().pixelColor(2, 2), QColor(0, 0, 200));
        QTRY_VERIFY(qAbs(compiled->CurrentPicture().Full().pixelColor(2, 2).blue() - 200) <= 8);
        QVERIFY(Child<QLabel>(preview, "sourceInfo")->text().contains("flag001.tga, frame 2 of 2"));
        auto* exposure = Child<QDoubleSpinBox>(preview, "exposureBox");
        // The images of this animation are not HDR, so there is no exposure to choose.
        QVERIFY(!exposure->isEnabled());

        ui->Get<QComboBox>("baseTextureBox")->setEditText(QStringLiteral("sky.pfm"));
        QTRY_COMPARE(source->CurrentPicture().Size(), QSize(4, 2));
        QTRY_COMPARE(compiled->CurrentPicture().Size(), QSize(4, 2));
        QVERIFY(Child<QLabel>(preview, "sourceInfo")->text().contains("4 × 2, PFM"));
        QVERIFY(Child<QLabel>(preview, "compiledInfo")->text().contains("RGBA16161616F (24)"));
        // 0.5 and 0.25 in linear light are 188 and 137 in sRGB; 2.0 is brighter than the screen.
        for (PictureView* view : {source, compiled})
            QCOMPARE(view->CurrentPicture().Full().pixelColor(1, 1), QColor(188, 137, 255));
        // One stop down: 0.25, 0.125 and 1.0.
        QVERIFY(exposure->isEnabled());
        // One stop halves the light: 0.25 gives 137, the value green had before, and 2.0 comes
        // down to 1.0, which is still 255.
        exposure->setValue(-1);
        for (PictureView* view : {source, compiled})
            QTRY_COMPARE(view->CurrentPicture().Full().pixelColor(1, 1), QColor(137, 99, 255));
        exposure->setValue(0);

        // Listed in the order of the face box: the face at index i has red 40 × i, so index 5 is
        // dn with 200 and index 1 is lf with 40.
        const QString sides[] = {"rt", "lf", "bk", "ft", "up", "dn"};
        for (int face = 0; face < 6; ++face)
            WriteTga(anim + "/room" + sides[face] + ".tga", vtex::test::MakeSolid(8, 8, 40 * face, 100, 0));
        // The file may be empty; the six images are found by its name plus a side's two letters.
        WriteBytes(anim + "/room.txt", "");
        QVERIFY(CompileInProcess(anim + "/room.txt"));
        ui->Get<QComboBox>("baseTextureBox")->setEditText(QStringLiteral("room.txt"));
        auto* faces = Child<QComboBox>(preview, "faceBox");
        // Six faces and the sphere map, which comes last at index 6.
        QTRY_COMPARE(faces->count(), 7);
        faces->setCurrentIndex(5);
        QTRY_COMPARE(source->CurrentPicture().Full().pixelColor(2, 2), QColor(200, 100, 0));
        faces->setCurrentIndex(6);
        QTRY_COMPARE(source->Message(),
                     QStringLiteral("No source image: the compiler made the sphere map from the six faces."));
        QVERIFY(source->CurrentPicture().IsNull());
        QTRY_VERIFY(!compiled->Busy());
        faces->setCurrentIndex(5);  // back to the image at hand
        // The message has to give way again to the picture of a face shown before.
        QTRY_COMPARE(source->CurrentPicture().Full().pixelColor(2, 2), QColor(200, 100, 0));
        // A face not shown so far, so choosing one after the sphere map must still lead to a new
        // image.
        faces->setCurrentIndex(1);
        QTRY_COMPARE(source->CurrentPicture().Full().pixelColor(2, 2), QColor(40, 100, 0));
    }

    // A face chosen while the source's first face is still being read: the
    // face chosen is shown once that read ends, not the first one. The first
    // face is a pipe here, so its read waits until the test writes the image.
    void faceChosenWhileTheSourceIsReadIsShown()
    {
#ifdef Q_OS_UNIX
        // Hides the member of the same name for this test.
        const QString folder = temp.filePath("materialsrc/slow");
        const QString sides[] = {"rt", "lf", "bk", "ft", "up", "dn"};
        for (int face = 0; face < 6; ++face)
            WriteTga(folder + "/hall" + sides[face] + ".tga", vtex::test::MakeSolid(8, 8, 40 * face, 100, 0));
        WriteBytes(folder + "/hall.txt", "");
        // Compiled while hallrt.tga is still an ordinary file, since a read of the pipe would wait
        // for a writer.
        QVERIFY(CompileInProcess(folder + "/hall.txt"));
        const QString first = folder + "/hallrt.tga";
        // mkfifo fails when the name is taken, so the image has to go first.
        QVERIFY(QFile::remove(first));
        QCOMPARE(mkfifo(QFile::encodeName(first).constData(), 0600), 0);
        ui->browseFolder->Pick(folder);
        ui->window->button2_Click();

        TexturePreview* preview = Open();
        auto* source = Child<PictureView>(preview, "sourceView");
        ui->Get<QComboBox>("baseTextureBox")->setEditText(QStringLiteral("hall.txt"));
        auto* faces = Child<QComboBox>(preview, "faceBox");
        // The compiled side loads while the source is held up, and its faces make a choice
        // possible.
        QTRY_COMPARE(faces->count(), 7);
        // Makes sure the read is still waiting; otherwise the choice below would not fall into it
        // and the test would prove nothing.
        QVERIFY(source->Busy());
        faces->setCurrentIndex(5);
        // The same pixels that hallrt.tga had, with red 40 × 0. Red 0 at the end would therefore
        // mean that the first face was shown.
        const auto tga = vtex::test::EncodeTga(vtex::test::MakeSolid(8, 8, 0, 100, 0), {vtex::test::TgaPixels::Rgba32});
        QFile pipe(first);
        // Opening a pipe for writing waits until somebody has it open for reading, here the
        // preview's pending read.
        QVERIFY(pipe.open(QIODevice::WriteOnly));
        QCOMPARE(pipe.write(reinterpret_cast<const char*>(tga.data()), qint64(tga.size())), qint64(tga.size()));
        // Sends what is still buffered and gives the reader its end of file, which lets the read
        // finish.
        pipe.close();
        QTRY_VERIFY(!source->Busy());
        // Red 40 × 5 is the face chosen during the read.
        QCOMPARE(source->CurrentPicture().Full().pixelColor(2, 2), QColor(200, 100, 0));
        QVERIFY(Child<QLabel>(preview, "sourceInfo")->text().contains("halldn.tga"));
        QVERIFY(QFile::remove(first));  // no later reader of the folder waits on it
#else
        QSKIP("needs a named pipe to hold the first read");
#endif
    }

    // A file rewritten after it was checked is checked again before an image
    // of it is read, not read by the old layout.
    void rewrittenFileIsCheckedAgain()
    {
        WriteBytes(temp.filePath("changing.vtf"), CubeMapFile());
        TexturePreview* preview = Open();
        preview->Open(temp.filePath("changing.vtf"));
        auto* compiled = Child<PictureView>(preview, "compiledView");
        auto* levels = Child<QComboBox>(preview, "levelBox");
        QTRY_COMPARE(compiled->CurrentPicture().Size(), QSize(8, 8));
        QCOMPARE(levels->count(), 4);

        // Differs from the cube map in size, number of levels and colours, so reading it by the
        // old layout would show.
        HandMadeVtf other;
        other.width = other.height = 16;
        other.fill = [](std::uint32_t, std::uint32_t, std::uint32_t, std::size_t i) {
            return std::uint8_t(i % 4 == 1 ? 255 : 60);
        };
        const std::vector<std::uint8_t> bytes = other.Bytes();
        WriteBytes(temp.filePath("changing.vtf"),
                   QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
        // A choice from the old list of four; it starts the read that must notice the rewritten
        // file. The new file has one level, so the list shrinks to 1 and the picture is 16 × 16,
        // not the 1 × 1 that was chosen.
        levels->setCurrentIndex(0);
        QTRY_COMPARE(levels->count(), 1);
        QTRY_COMPARE(compiled->CurrentPicture().Size(), QSize(16, 16));
        // Byte 1 of each pixel, green, is 255, and the other three, alpha included, are 60.
        QCOMPARE(compiled->CurrentPicture().Full().pixelColor(3, 3), QColor(60, 255, 60, 60));
    }

    // Closing while a large texture decodes drops the work; the next window works.
    void closesWhileBusy()
    {
        // Stored in 8-byte blocks and large enough that decoding takes a while, so a close can
        // fall in the middle of it.
        HandMadeVtf big;
        big.width = big.height = 2048;
        big.format = 13;
        big.bytesPerPixel = 0;
        big.blockBytes = 8;
        const std::vector<std::uint8_t> bytes = big.Bytes();
        WriteBytes(temp.filePath("big.vtf"),
                   QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
        // Closing after 0, 20 and 40 ms meets the work at different points, from hardly begun to
        // further along.
        for (int i = 0; i < 3; ++i) {
            TexturePreview* preview = Open();
            preview->Open(temp.filePath("big.vtf"));
            QTest::qWait(i * 20);
            QPointer<TexturePreview> closed = preview;
            preview->close();
            // The window must be gone before the next Open(), which would otherwise find the
            // closing one.
            QTRY_VERIFY(!closed);
        }
        // Left open this time, to show that the abandoned work does not keep a later preview from
        // finishing.
        TexturePreview* preview = Open();
        preview->Open(temp.filePath("big.vtf"));
        QTRY_COMPARE(Child<PictureView>(preview, "compiledView")->CurrentPicture().Size(), QSize(2048, 2048));
    }

private:
    // Goes through the menu item as a user would, and returns the preview found among the window's
    // children. Opened twice, it gives the same one, which the window owns, so tests must not
    // delete it.
    TexturePreview* Open()
    {
        ui->window->findChild<QAction*>(QStringLiteral("texturePreviewMenuItem"))->trigger();
        return ui->window->findChild<TexturePreview*>();
    }

    // Declared before the window, so it is destroyed after it, and the folder outlasts what may
    // still read from it.
    QTemporaryDir temp;
    QString folder;
    std::unique_ptr<TestWindow> ui;
};

QTEST_MAIN(TexturePreviewTest)
#include "tst_texture_preview.moc"
