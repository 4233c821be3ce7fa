// The texture preview as a viewer of texture files: every version, a range
// of formats, volume textures by slice, the resources listed, float images
// through the exposure, and the image shown exported as PNG and TGA.
#include "UiTestSupport.h"
#include "preview/FileDrops.h"
#include "preview/PictureView.h"
#include "preview/TexturePreview.h"
#include "testsupport/TestFiles.h"
#include "vtex/ColorSpace.h"
#include "vtex/SourceImage.h"
#include "vtf/testsupport/HandMadeVtf.h"

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The bytes of a float and of a half float, little-endian.
Bytes FloatBytes(std::initializer_list<float> values)
{
    Bytes bytes;
    for (float value : values) {
        std::uint8_t b[4];
        std::memcpy(b, &value, 4);
        bytes.insert(bytes.end(), b, b + 4);
    }
    return bytes;
}

Bytes HalfBytes(std::initializer_list<std::uint16_t> halves)
{
    Bytes bytes;
    for (std::uint16_t half : halves)
        bytes.insert(bytes.end(), {std::uint8_t(half & 0xFF), std::uint8_t(half >> 8)});
    return bytes;
}

// Every pixel (or 4 x 4 block) of every image the same `unit` of bytes.
void FillWith(HandMadeVtf& vtf, const Bytes& unit)
{
    vtf.fill = [unit](std::uint32_t, std::uint32_t, std::uint32_t, std::size_t i) { return unit[i % unit.size()]; };
}

// Each image one colour that tells where it lies: red 60 + 100 a level,
// green 30 a face, blue 120, alpha as given.
void FillByPlace(HandMadeVtf& vtf, std::uint8_t alpha = 255)
{
    vtf.fill = [alpha](std::uint32_t level, std::uint32_t, std::uint32_t face, std::size_t i) {
        const std::uint8_t channel[4] = {std::uint8_t(60 + 100 * level), std::uint8_t(30 * face), 120, alpha};
        return channel[i % 4];
    };
}

// The value of one row of the facts under a view ("Version" gives "7.5").
QString InfoRow(const QLabel* info, const QString& row)
{
    const QString html = info->text();
    const QString start = "<b>" + row + "</b>&nbsp;</td><td>";
    const qsizetype at = html.indexOf(start);
    if (at < 0)
        return QString();
    const qsizetype from = at + start.size();
    return html.mid(from, html.indexOf(QLatin1String("</td>"), from) - from);
}

}  // namespace

class PreviewTextureFilesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        PrepareTestApplication();
        // The export dialog as a widget that the test can answer.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        QVERIFY(temp.isValid());
    }

    void init()
    {
        preview = std::make_unique<TexturePreview>();
        preview->show();
        compiled = Child<PictureView>(preview.get(), "compiledView");
        info = Child<QLabel>(preview.get(), "compiledInfo");
        levels = Child<QComboBox>(preview.get(), "levelBox");
        faces = Child<QComboBox>(preview.get(), "faceBox");
        slices = Child<QSpinBox>(preview.get(), "sliceBox");
        exposure = Child<QDoubleSpinBox>(preview.get(), "exposureBox");
    }

    void cleanup() { preview.reset(); }

    // One file of each version, each with two levels and, from 7.3 on, the
    // resources that say where its parts lie.
    void opensEveryVersion_data()
    {
        QTest::addColumn<int>("minor");
        for (int minor = 0; minor <= 5; ++minor)
            QTest::addRow("7.%d", minor) << minor;
    }
    void opensEveryVersion()
    {
        QFETCH(int, minor);
        HandMadeVtf vtf;
        vtf.width = 8;
        vtf.height = 4;
        vtf.mipCount = 2;
        vtf.thumbnailFormat = 13;  // DXT1
        vtf.thumbnailWidth = vtf.thumbnailHeight = 4;
        vtf.UseVersion(std::uint32_t(minor));
        FillByPlace(vtf);
        OpenFile(QStringLiteral("v7%1.vtf").arg(minor), vtf);

        QCOMPARE(InfoRow(info, "Version"), QStringLiteral("7.%1").arg(minor));
        QCOMPARE(InfoRow(info, "Size"), QStringLiteral("8 × 4, RGBA8888 (0)"));
        QCOMPARE(compiled->CurrentPicture().Full().pixelColor(7, 3), QColor(60, 0, 120));
        QCOMPARE(levels->count(), 2);
        levels->setCurrentIndex(0);
        QTRY_COMPARE(compiled->CurrentPicture().Size(), QSize(4, 2));
        QCOMPARE(compiled->CurrentPicture().Full().pixelColor(3, 1), QColor(160, 0, 120));
        if (minor >= 3)
            QCOMPARE(InfoRow(info, "Resources"), QStringLiteral("low-resolution image: at byte %1<br>"
                                                                "high-resolution image: at byte %2")
                                                     .arg(vtf.resourceOffsets[0])
                                                     .arg(vtf.resourceOffsets[1]));
        else
            QVERIFY(InfoRow(info, "Resources").isEmpty());
    }

    // Each version's rule for the faces of a cube map: the face box holds
    // what the file holds, the sphere map last where there is one.
    void cubeMapFacesByVersion_data()
    {
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("firstFrame");
        QTest::addColumn<int>("faceCount");
        QTest::addColumn<QString>("lastFace");
        QTest::newRow("7.0: six") << 0 << 0 << 6 << "down";
        QTest::newRow("7.1: seven") << 1 << 0 << 7 << "sphere map";
        QTest::newRow("7.4: seven") << 4 << 0 << 7 << "sphere map";
        QTest::newRow("7.4 marked six") << 4 << 0xFFFF << 6 << "down";
        QTest::newRow("7.5: six") << 5 << 0 << 6 << "down";
    }
    void cubeMapFacesByVersion()
    {
        QFETCH(int, minor);
        QFETCH(int, firstFrame);
        QFETCH(int, faceCount);
        QFETCH(QString, lastFace);
        HandMadeVtf vtf;
        vtf.flags = 0x4000;  // ENVMAP
        vtf.firstFrame = std::uint16_t(firstFrame);
        vtf.faces = std::uint32_t(faceCount);
        vtf.UseVersion(std::uint32_t(minor));
        FillByPlace(vtf);
        OpenFile("cube.vtf", vtf);
        QCOMPARE(faces->count(), faceCount);
        QCOMPARE(faces->itemText(0), QStringLiteral("right"));
        QCOMPARE(faces->itemText(faceCount - 1), lastFace);
        faces->setCurrentIndex(faceCount - 1);
        QTRY_COMPARE(compiled->CurrentPicture().Full().pixelColor(0, 0), QColor(60, 30 * (faceCount - 1), 120));
    }

    // A few formats of each kind, shown in the colours their channels mean.
    void showsEachFormat_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("bytesPerPixel");  // 0: a 4 x 4 block
        QTest::addColumn<Bytes>("unit");         // each pixel's or block's bytes
        QTest::addColumn<QColor>("colour");
        QTest::newRow("I8 grey") << 5 << 1 << Bytes{100} << QColor(100, 100, 100);
        // Alpha 4, red C, green 2, blue 8, each nibble repeated.
        QTest::newRow("BGRA4444") << 19 << 2 << Bytes{0x28, 0x4C} << QColor(0xCC, 0x22, 0x88, 0x44);
        QTest::newRow("UV88 as red and green") << 22 << 2 << Bytes{0x20, 0xE0} << QColor(0x20, 0xE0, 0);
        // Halves 0.5, 0.25, 2.0 and 1.0: linear light in sRGB, 2.0 brighter than the screen.
        QTest::newRow("RGBA16161616F") << 24 << 8 << HalfBytes({0x3800, 0x3400, 0x4000, 0x3C00})
                                       << QColor(188, 137, 255);
        QTest::newRow("RGBA32323232F") << 29 << 16 << FloatBytes({0.25f, 0.5f, 0.125f, 0.6f})
                                       << QColor(137, 188, 99, 153);
        // Alpha 8 in every texel, then a colour block of red and blue, every index 0: red.
        QTest::newRow("DXT3") << 14 << 0 << Bytes{0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88,  //
                                                  0x00, 0xF8, 0x1F, 0x00, 0,    0,    0,    0}
                              << QColor(255, 0, 0, 0x88);
        // X 200 and Y 100, every index 0; blue is the z of the unit normal they make.
        QTest::newRow("ATI2N as a normal") << 37 << 0 << Bytes{200, 0, 0, 0, 0, 0, 0, 0,  //
                                                               100, 0, 0, 0, 0, 0, 0, 0}
                                           << QColor(200, 100, 229);
    }
    void showsEachFormat()
    {
        QFETCH(int, format);
        QFETCH(int, bytesPerPixel);
        QFETCH(Bytes, unit);
        QFETCH(QColor, colour);
        HandMadeVtf vtf;
        vtf.width = vtf.height = 4;
        vtf.format = format;
        vtf.bytesPerPixel = std::uint32_t(bytesPerPixel);
        vtf.blockBytes = bytesPerPixel ? 0 : std::uint32_t(unit.size());
        FillWith(vtf, unit);
        OpenFile("format.vtf", vtf);
        for (const QPoint at : {QPoint(0, 0), QPoint(3, 3)})
            QCOMPARE(compiled->CurrentPicture().Full().pixelColor(at), colour);
        // The exposure counts for float formats alone.
        QCOMPARE(exposure->isEnabled(), format == 24 || format == 29);
    }

    // Each level of a volume texture holds max(1, depth >> level) slices, one
    // chosen at a time.
    void volumeTextureBySlice()
    {
        HandMadeVtf vtf;
        vtf.width = vtf.height = 4;
        vtf.depth = 4;
        vtf.mipCount = 3;
        FillByPlace(vtf, 100);  // each slice adds 29 to every byte
        OpenFile("volume.vtf", vtf);
        QVERIFY(InfoRow(info, "Holds").contains("4 slices (volume texture)"));
        QVERIFY(slices->isEnabled());
        QCOMPARE(slices->maximum(), 4);
        QCOMPARE(slices->suffix(), QStringLiteral(" of 4"));

        slices->setValue(3);
        QTRY_COMPARE(compiled->CurrentPicture().Full().pixelColor(0, 0), QColor(60 + 58, 58, 120 + 58, 100 + 58));
        QVERIFY(preview->DefaultExportPath().endsWith("/volume_level0_frame0_face0_slice2.png"));
        levels->setCurrentIndex(1);  // 2 x 2, two slices: the third becomes the last
        QCOMPARE(slices->maximum(), 2);
        QCOMPARE(slices->value(), 2);
        QTRY_COMPARE(compiled->CurrentPicture().Size(), QSize(2, 2));
        QTRY_COMPARE(compiled->CurrentPicture().Full().pixelColor(1, 1), QColor(160 + 29, 29, 120 + 29, 100 + 29));
        levels->setCurrentIndex(0);  // 1 x 1, one slice
        QCOMPARE(slices->maximum(), 1);
        QTRY_COMPARE(compiled->CurrentPicture().Size(), QSize(1, 1));
        QCOMPARE(compiled->CurrentPicture().Full().pixelColor(0, 0), QColor(4, 0, 120, 100));  // red 260 wraps

        // A flat texture has no slices to choose.
        HandMadeVtf flat;
        OpenFile("flat.vtf", flat);
        QVERIFY(!slices->isEnabled());
        QVERIFY(!preview->DefaultExportPath().contains("_slice"));
    }

    // Every entry of the resource table: values by meaning, the key values
    // as text in their own box, entries without a meaning by tag.
    void listsTheResources()
    {
        HandMadeVtf vtf;
        vtf.thumbnailFormat = 13;
        vtf.thumbnailWidth = vtf.thumbnailHeight = 4;
        vtf.UseResources(5);
        const QByteArray text = "\"Info\"\n{\n\t\"author\" \"<me>\"\n}\n";
        vtf.resources.push_back(HandMadeVtf::ValueEntry({'C', 'R', 'C'}, 0x1A2B3C4D));
        vtf.resources.push_back(HandMadeVtf::ValueEntry({'L', 'O', 'D'}, 0x0503));
        vtf.resources.push_back(HandMadeVtf::ValueEntry({'T', 'S', 'O'}, 0x00012345));
        vtf.resources.push_back(HandMadeVtf::BlobEntry({'K', 'V', 'D'}, Bytes(text.begin(), text.end())));
        vtf.resources.push_back(HandMadeVtf::ValueEntry({'X', 'Y', 'Z'}, 0xDEADBEEF));
        vtf.resources.push_back(HandMadeVtf::ValueEntry({0x31, 0, 0}, 0, 0));
        OpenFile("resources.vtf", vtf);
        const QStringList lines = InfoRow(info, "Resources").split("<br>");
        const QStringList expected{
            QStringLiteral("low-resolution image: at byte %1").arg(vtf.resourceOffsets[0]),
            QStringLiteral("high-resolution image: at byte %1").arg(vtf.resourceOffsets[1]),
            "CRC: 0x1A2B3C4D",
            "LOD: U 3, V 5",
            "TSO: 0x00012345",
            QStringLiteral("KVD: %1 bytes of text").arg(text.size()),
            "XYZ (unknown): flags 0x02, value 0xDEADBEEF",
            "0x31 0x00 0x00 (unknown): flags 0x00, offset 0",
        };
        QCOMPARE(lines, expected);
        auto* keyValues = Child<QPlainTextEdit>(preview.get(), "keyValuesText");
        QVERIFY(keyValues->isVisible());
        QVERIFY(keyValues->isReadOnly());
        QCOMPARE(keyValues->toPlainText(), QString::fromUtf8(text));

        // A long text is cut where a text box still lays it out at once.
        HandMadeVtf longText;
        longText.UseResources(5);
        longText.resources.push_back(HandMadeVtf::BlobEntry({'K', 'V', 'D'}, Bytes(300000, 'k')));
        OpenFile("long.vtf", longText);
        QVERIFY(InfoRow(info, "Resources").contains("KVD: 300,000 bytes of text"));
        QTRY_VERIFY(keyValues->toPlainText().endsWith("… (the first 262,144 bytes of 300,000 bytes shown)"));
        QCOMPARE(keyValues->toPlainText().count('k'), 262144);

        // Without a KVD resource, no box.
        HandMadeVtf plain;
        plain.UseResources(5);
        OpenFile("plain.vtf", plain);
        QVERIFY(!keyValues->isVisible());
        QCOMPARE(InfoRow(info, "Resources"),
                 QStringLiteral("high-resolution image: at byte %1").arg(plain.resourceOffsets[0]));
    }

    // Float images are linear light times 2^stops, then sRGB; alpha stays.
    void exposureMapsFloatImages_data()
    {
        QTest::addColumn<double>("stops");
        for (double stops : {0.0, 1.0, -2.0, 2.5, 8.0, -8.0})
            QTest::addRow("%+.1f stops", stops) << stops;
    }
    void exposureMapsFloatImages()
    {
        QFETCH(double, stops);
        HandMadeVtf vtf;
        vtf.width = vtf.height = 4;
        vtf.format = 29;  // RGBA32323232F
        vtf.bytesPerPixel = 16;
        FillWith(vtf, FloatBytes({0.25f, 0.5f, 0.0625f, 0.6f}));
        OpenFile("hdr.vtf", vtf);
        QVERIFY(exposure->isEnabled());
        QCOMPARE(exposure->minimum(), -8.0);
        QCOMPARE(exposure->maximum(), 8.0);
        exposure->setValue(stops);
        const float scale = float(std::exp2(stops));
        const QColor expected(vtex::LinearToSrgb(0.25f * scale), vtex::LinearToSrgb(0.5f * scale),
                              vtex::LinearToSrgb(0.0625f * scale), 153);
        QTRY_COMPARE(compiled->CurrentPicture().Full().pixelColor(2, 2), expected);
        QTRY_VERIFY(!compiled->Busy());
        // Another float texture opens at the same exposure.
        OpenFile("hdr2.vtf", vtf);
        QCOMPARE(compiled->CurrentPicture().Full().pixelColor(1, 1), expected);
    }

    // Export writes the picture shown, level, face and all, in the kind its
    // name asks for; opaque images without an alpha channel.
    void exportsThePictureShown_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("alpha");
        QTest::newRow("PNG with alpha") << "png" << 200;
        QTest::newRow("TGA with alpha") << "tga" << 200;
        QTest::newRow("opaque PNG") << "png" << 255;
        QTest::newRow("opaque TGA") << "tga" << 255;
    }
    void exportsThePictureShown()
    {
        QFETCH(QString, kind);
        QFETCH(int, alpha);
        HandMadeVtf vtf;
        vtf.flags = 0x4000;  // ENVMAP
        vtf.firstFrame = 0xFFFF;
        vtf.faces = 6;
        vtf.width = 16;
        vtf.height = 8;
        vtf.mipCount = 2;
        // Every pixel its own colour, so that rows, columns and channels in the wrong place show.
        vtf.fill = [alpha](std::uint32_t level, std::uint32_t, std::uint32_t face, std::size_t i) {
            return std::uint8_t(i % 4 == 3 ? alpha : i * 7 + level * 40 + face * 13);
        };
        OpenFile("room.vtf", vtf);
        levels->setCurrentIndex(0);
        faces->setCurrentIndex(2);
        QTRY_COMPARE(compiled->CurrentPicture().Full().pixelColor(0, 0), QColor(40 + 26, 47 + 26, 54 + 26, alpha));
        QTRY_VERIFY(!compiled->Busy());
        QCOMPARE(preview->DefaultExportPath(),
                 QFileInfo(temp.filePath("room.vtf")).absolutePath() + "/room_level1_frame0_face2.png");

        const QString path = temp.filePath("exported/room." + kind);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QCOMPARE(ExportTo(path), QString());
        const QImage shown = compiled->CurrentPicture().Full();
        QCOMPARE(shown.size(), QSize(8, 4));
        QImage written;
        if (kind == "png") {
            written = QImage(path);
            QCOMPARE(written.hasAlphaChannel(), alpha != 255);
            written = written.convertToFormat(QImage::Format_RGBA8888);
        } else {
            // Read by the compiler's loader, which takes TGA in all its forms.
            const vtex::LoadedImage loaded = vtex::LoadImageFile(QFile::encodeName(path).toStdString());
            written =
                QImage(loaded.image.pixels.get(), loaded.image.width, loaded.image.height, QImage::Format_RGBA8888)
                    .copy();
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(int(file.read(17).at(16)), alpha == 255 ? 24 : 32);  // bits a pixel
        }
        QCOMPARE(written.size(), shown.size());
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x)
                QCOMPARE(written.pixelColor(x, y), shown.pixelColor(x, y));
        }
        // The next export is proposed in the folder used last.
        QCOMPARE(preview->DefaultExportPath(), QFileInfo(path).absolutePath() + "/room_level1_frame0_face2.png");
    }

    // Export… proposes the name of the image shown and writes the file chosen.
    void exportDialog()
    {
        HandMadeVtf vtf;
        FillByPlace(vtf, 128);
        OpenFile("dialog.vtf", vtf);
        auto* button = Child<QPushButton>(preview.get(), "exportButton");
        QVERIFY(button->isEnabled());
        button->click();
        QFileDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = preview->findChild<QFileDialog*>("exportDialog")) && dialog->isVisible());
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(QFileInfo(dialog->selectedFiles().value(0)).fileName(),
                 QStringLiteral("dialog_level0_frame0_face0.png"));
        QCOMPARE(dialog->directory().absolutePath(), QFileInfo(temp.filePath("dialog.vtf")).absolutePath());
        QVERIFY(dialog->nameFilters().contains("TGA image (*.tga)"));

        QSignalSpy exported(preview.get(), &TexturePreview::exported);
        const QString path = temp.filePath("chosen.tga");
        dialog->selectFile(path);
        static_cast<QDialog*>(dialog)->accept();  // as its Save button does
        QTRY_COMPARE(exported.count(), 1);
        QCOMPARE(exported.at(0).at(0).toString(), path);
        QCOMPARE(exported.at(0).at(1).toString(), QString());
        QVERIFY(Child<QLabel>(preview.get(), "shownLabel")->text().startsWith("Exported: "));
        const vtex::LoadedImage loaded = vtex::LoadImageFile(QFile::encodeName(path).toStdString());
        QCOMPARE(loaded.image.width, 8);
        QCOMPARE(loaded.image.pixels[3], std::uint8_t(128));
    }

    void exportFailuresAreTold_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");  // how the line begins
        QTest::newRow("another kind") << "shown.jpg"
                                      << "shown.jpg: name a .png or .tga file";
        QTest::newRow("no such folder") << "missing/shown.png"
                                        << "shown.png: ";
    }
    void exportFailuresAreTold()
    {
        QFETCH(QString, name);
        QFETCH(QString, error);
        HandMadeVtf vtf;
        OpenFile("failing.vtf", vtf);
        const QString told = ExportTo(temp.filePath(name));
        QVERIFY2(told.startsWith(error), qPrintable(told));
        QVERIFY(!QFile::exists(temp.filePath(name)));
        QCOMPARE(Child<QLabel>(preview.get(), "shownLabel")->text(), "Not exported: " + told);
        // Nothing to export until a picture shows.
        OpenFile("refused.vtf", QByteArray("VTF"));
        QTRY_VERIFY(!compiled->Message().isEmpty());
        QVERIFY(!Child<QPushButton>(preview.get(), "exportButton")->isEnabled());
    }

    // The picture of the last file stays on screen while the next one is read:
    // it is not exported then, under a name chosen for either.
    void noExportWhileTheNextPictureIsRead()
    {
        HandMadeVtf first;
        OpenFile("first.vtf", first);
        HandMadeVtf next;
        next.width = next.height = 2048;
        next.format = 13;  // DXT1
        next.bytesPerPixel = 0;
        next.blockBytes = 8;
        const Bytes bytes = next.Bytes();
        QVERIFY(WriteFile(temp.filePath("next.vtf"),
                          QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()))));
        preview->Open(temp.filePath("next.vtf"));
        QTRY_VERIFY(compiled->Busy());
        const QString told = ExportTo(temp.filePath("early.png"));
        QVERIFY2(told.contains("being replaced"), qPrintable(told));
        QVERIFY(!QFile::exists(temp.filePath("early.png")));
        QTRY_VERIFY(!compiled->Busy() && compiled->CurrentPicture().Size() == QSize(2048, 2048));
        QVERIFY(Child<QPushButton>(preview.get(), "exportButton")->isEnabled());
        QCOMPARE(ExportTo(temp.filePath("late.png")), QString());
    }

    // The Open dialog lists texture files and every kind of image the preview shows.
    void openFilterListsEveryKind()
    {
        const QString all = OpenDialogFilter().section(";;", 0, 0);
        for (const char* kind : {"*.vtf", "*.tga", "*.png", "*.bmp", "*.psd", "*.pfm", "*.jpg", "*.jpeg"})
            QVERIFY2(all.contains(QLatin1String(kind)), qPrintable(all));
        QVERIFY(OpenDialogFilter().endsWith(";;All files (*)"));
    }

private:
    void OpenFile(const QString& name, HandMadeVtf& vtf)
    {
        const Bytes bytes = vtf.Bytes();
        OpenFile(name, QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
        QTRY_VERIFY(!compiled->CurrentPicture().IsNull() && !compiled->Busy());
        QVERIFY2(compiled->Message().isEmpty(), qPrintable(compiled->Message()));
    }

    void OpenFile(const QString& name, const QByteArray& bytes)
    {
        QVERIFY(WriteFile(temp.filePath(name), bytes));
        preview->Open(temp.filePath(name));
        QTRY_COMPARE(preview->Compiled().path, QFileInfo(temp.filePath(name)).absoluteFilePath());
    }

    // Exports the picture shown and waits for the outcome: the error, or empty.
    QString ExportTo(const QString& path)
    {
        QSignalSpy exported(preview.get(), &TexturePreview::exported);
        preview->Export(path);
        if (exported.isEmpty() && !exported.wait(10000))
            return QStringLiteral("no outcome");
        return exported.at(0).at(1).toString();
    }

    QTemporaryDir temp;
    std::unique_ptr<TexturePreview> preview;
    PictureView* compiled = nullptr;
    QLabel* info = nullptr;
    QComboBox* levels = nullptr;
    QComboBox* faces = nullptr;
    QSpinBox* slices = nullptr;
    QDoubleSpinBox* exposure = nullptr;
};

QTEST_MAIN(PreviewTextureFilesTest)
#include "tst_preview_texture_files.moc"
