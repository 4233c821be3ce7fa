// Runs the built compiler on texture files (.vtf) as sources: the largest
// level of each frame and face compiled again with the options file's
// settings, named directly or as NAME.txt's image, left alone by tree runs,
// and refused in one line when they cannot be compiled.
#include "VtexRun.h"
#include "input/ImageLoader.h"
#include "input/VtfSource.h"
#include "vtex/CompileError.h"
#include "vtex/testsupport/TestTextures.h"
#include "vtf/VtfDecode.h"
#include "vtf/VtfFile.h"
#include "vtf/testsupport/HandMadeVtf.h"

#include <QTemporaryDir>

#include <cmath>
#include <cstring>

using namespace vtex;
using namespace vtex::test;

namespace {

QByteArray Bytes(const std::vector<std::uint8_t>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// A BGRA8888 texture whose pixels differ in every image and channel.
HandMadeVtf Source(std::uint16_t side, std::uint8_t levels)
{
    HandMadeVtf vtf;
    vtf.width = vtf.height = side;
    vtf.format = 12;
    vtf.mipCount = levels;
    vtf.fill = [](std::uint32_t level, std::uint32_t frame, std::uint32_t face, std::size_t i) {
        return std::uint8_t(i * 7 + level * 50 + frame * 61 + face * 23);
    };
    return vtf;
}

// The 8-bit decode of one image of the largest level.
std::vector<std::uint8_t> Level0(const vtf::File& file, std::uint32_t frame = 0, std::uint32_t face = 0)
{
    return vtf::DecodeRgba8(file.header.format, file.LevelWidth(0), file.LevelHeight(0), file.Image(0, frame, face));
}

}  // namespace

Q_DECLARE_METATYPE(HandMadeVtf)

class VtexVtfInputTest : public QObject {
    Q_OBJECT

private slots:
    // Without compression the texture's largest level comes back as it was,
    // every frame and face, whatever the version that held it.
    void compilesWhatItHolds_data()
    {
        QTest::addColumn<HandMadeVtf>("vtf");
        QTest::addColumn<QString>("kind");  // the image line's end

        QTest::newRow("image, 7.2") << Source(16, 5) << "";
        HandMadeVtf later = Source(16, 1);
        later.UseResources(5);
        later.resources.push_back(HandMadeVtf::ValueEntry({'C', 'R', 'C'}, 7));
        QTest::newRow("image, 7.5 with resources") << later << "";
        HandMadeVtf frames = Source(8, 4);
        frames.frames = 3;
        QTest::newRow("animation of 3 frames") << frames << ", 3 frames";
        HandMadeVtf seven = Source(8, 1);
        seven.flags = vtf::flags::kEnvMap;
        seven.faces = 7;
        QTest::newRow("cube map of 7.2 with a sphere map")
            << seven << ", cube map of 6 faces and the sphere map made from them";
        HandMadeVtf six = seven;
        six.faces = 6;
        six.UseResources(5);
        QTest::newRow("cube map of 7.5") << six << ", cube map of 6 faces and the sphere map made from them";
        HandMadeVtf marked = seven;
        marked.faces = 6;
        marked.firstFrame = 0xFFFF;
        marked.frames = 2;
        QTest::newRow("animated cube map, six faces marked")
            << marked << ", cube map of 6 faces and the sphere map made from them, 2 frames";
    }
    void compilesWhatItHolds()
    {
        QFETCH(HandMadeVtf, vtf);
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const std::vector<std::uint8_t> bytes = vtf.Bytes();
        WriteBytes(dir.filePath("materialsrc/old.vtf"), Bytes(bytes));
        WriteBytes(dir.filePath("materialsrc/old.txt"), "nocompress\nnomip\n");
        const Run run = RunVtex(dir.filePath("materialsrc"), {"-nopause", "-mkdir", "old.vtf"});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY2(
            run.out.contains("  image:    VTF, " + QString("%1 x %1").arg(vtf.width) + ", 8-bit alpha" + kind + "\n"),
            qPrintable(run.out));

        const vtf::File source = vtf::Parse(bytes);
        const vtf::File compiled = vtf::ReadFile(dir.filePath("materials/old.vtf").toStdString());
        QCOMPARE(QString::fromStdString(compiled.error), QString());
        QCOMPARE(compiled.header.format, 12);
        QCOMPARE(compiled.MipCount(), 1u);
        QCOMPARE(compiled.Frames(), source.Frames());
        QCOMPARE(compiled.header.flags & vtf::flags::kEnvMap, source.header.flags & vtf::flags::kEnvMap);
        // The compiler's own cube maps decide on a sphere map; the six faces are the source's.
        QVERIFY(compiled.Faces() >= std::min(source.Faces(), 6u));
        for (std::uint32_t frame = 0; frame < source.Frames(); ++frame) {
            for (std::uint32_t face = 0; face < std::min(source.Faces(), 6u); ++face)
                QVERIFY2(Level0(compiled, frame, face) == Level0(source, frame, face),
                         qPrintable(QString("frame %1, face %2").arg(frame).arg(face)));
        }
    }

    // The options file decides, not the old texture's flags: here a smaller,
    // compressed texture with its full chain.
    void optionsDecide()
    {
        QTemporaryDir dir;
        HandMadeVtf vtf = Source(32, 1);
        vtf.flags = vtf::flags::kClampS | vtf::flags::kNoMip | vtf::flags::kPointSample;
        vtf.bumpScale = 3.0f;
        WriteBytes(dir.filePath("old.vtf"), Bytes(vtf.Bytes()));
        WriteBytes(dir.filePath("new.txt"), "maxwidth 16\nclampt\n");
        QFile::copy(dir.filePath("old.vtf"), dir.filePath("new.vtf"));
        const Run run = RunVtex(dir.path(), {"-nopause", "new.vtf"});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const vtf::File compiled = vtf::ReadFile(dir.filePath("new.vtf").toStdString());
        QCOMPARE(QString::fromStdString(compiled.error), QString());
        QCOMPARE(compiled.header.width, std::uint16_t(16));
        QCOMPARE(compiled.MipCount(), 5u);
        QCOMPARE(compiled.header.format, 15);  // DXT5: the source's alpha
        QCOMPARE(compiled.header.flags &
                     (vtf::flags::kClampS | vtf::flags::kClampT | vtf::flags::kNoMip | vtf::flags::kPointSample),
                 vtf::flags::kClampT);
        QCOMPARE(compiled.header.bumpScale, 1.0f);
    }

    // HDR formats stay HDR: the half floats come back as they were, full
    // floats at a half float's precision.
    void floatFormatsCompileAsHdr_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("RGBA16161616F") << 24;
        QTest::newRow("RGB323232F") << 28;
        QTest::newRow("RGBA32323232F") << 29;
        QTest::newRow("R32F") << 27;
    }
    void floatFormatsCompileAsHdr()
    {
        QFETCH(int, format);
        const vtf::FormatFacts& facts = *vtf::FindFormat(format);
        HandMadeVtf vtf = Source(4, 1);
        vtf.format = format;
        vtf.bytesPerPixel = facts.bytes;
        const bool halves = format == 24;
        vtf.fill = [halves](std::uint32_t, std::uint32_t, std::uint32_t, std::size_t i) {
            // Half floats from 0.25 up in steps a half float holds; floats of
            // thirds, which it does not.
            if (halves) {
                const auto half = std::uint16_t(0x3400 + (i / 2 % 7) * 0x80);
                return std::uint8_t(i % 2 ? half >> 8 : half);
            }
            const float value = std::ldexp(1.0f + float(i / 4 % 7) / 3.0f, int(i / 4 % 5) - 2);
            std::uint8_t bytes[4];
            std::memcpy(bytes, &value, 4);
            return bytes[i % 4];
        };
        QTemporaryDir dir;
        const std::vector<std::uint8_t> bytes = vtf.Bytes();
        WriteBytes(dir.filePath("sky.vtf"), Bytes(bytes));
        WriteBytes(dir.filePath("sky.txt"), "nomip\n");
        const Run run = RunVtex(dir.path(), {"-nopause", "sky.vtf"});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY(run.out.contains("  image:    VTF, 4 x 4, HDR\n"));
        const vtf::File source = vtf::Parse(bytes);
        const vtf::File compiled = vtf::ReadFile(dir.filePath("sky.vtf").toStdString());
        QCOMPARE(compiled.header.format, 24);
        const std::vector<float> before = vtf::DecodeRgbaFloat(format, 4, 4, source.Image(0));
        const std::vector<float> after = vtf::DecodeRgbaFloat(24, 4, 4, compiled.Image(0));
        for (std::size_t i = 0; i < before.size(); ++i) {
            if (i % 4 == 3)
                continue;
            const double tolerance = halves ? 0 : std::abs(before[i]) * std::ldexp(1.0, -11);
            QVERIFY2(std::abs(after[i] - before[i]) <= tolerance,
                     qPrintable(QString("value %1: %2, not %3").arg(i).arg(after[i]).arg(before[i])));
        }
    }

    // NAME.txt takes NAME.vtf when no other image of that name is there.
    void namedByItsOptionsFile()
    {
        QTemporaryDir dir;
        WriteBytes(dir.filePath("materialsrc/wall.vtf"), Bytes(Source(8, 1).Bytes()));
        WriteBytes(dir.filePath("materialsrc/wall.txt"), "nocompress\n");
        Run run = RunVtex(dir.filePath("materialsrc"), {"-nopause", "-mkdir", "wall.txt"});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY(run.out.contains("  image:    VTF, 8 x 8"));
        QCOMPARE(vtf::ReadFile(dir.filePath("materials/wall.vtf").toStdString()).header.format, 12);

        // An image of the same name comes first.
        WriteTga(dir.filePath("materialsrc/wall.tga"), MakeSolid(4, 4, 10, 20, 30, 255));
        run = RunVtex(dir.filePath("materialsrc"), {"-nopause", "-mkdir", "wall.txt"});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY(run.out.contains("  image:    TGA, 4 x 4"));
    }

    // A tree run compiles the images, never a texture file lying among them.
    void treeRunsLeaveTextureFilesAlone()
    {
        QTemporaryDir dir;
        WriteTga(dir.filePath("materialsrc/a.tga"), MakeSolid(4, 4, 10, 20, 30, 255));
        WriteBytes(dir.filePath("materialsrc/a.vtf"), Bytes(Source(8, 1).Bytes()));
        WriteBytes(dir.filePath("materialsrc/b.vtf"), Bytes(Source(8, 1).Bytes()));
        WriteBytes(dir.filePath("materialsrc/b.txt"), "nocompress\n");
        const Run run = RunVtex(dir.path(), {"-nopause", "-mkdir", "-r", "materialsrc"});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY2(run.out.contains("vtex: 1 texture: 1 compiled, 0 up to date, 0 failed"), qPrintable(run.out));
        QVERIFY2(!run.out.contains("left out"), qPrintable(run.out));
        QVERIFY(QFile::exists(dir.filePath("materials/a.vtf")));
        QVERIFY(!QFile::exists(dir.filePath("materials/b.vtf")));
        // Named among several, a texture file compiles.
        const Run named = RunVtex(dir.filePath("materialsrc"), {"-nopause", "-mkdir", "a.tga", "b.vtf"});
        QVERIFY2(named.exitCode == 0, qPrintable(named.err));
        QVERIFY(QFile::exists(dir.filePath("materials/b.vtf")));
    }

    void refusals_data()
    {
        QTest::addColumn<HandMadeVtf>("vtf");
        QTest::addColumn<int>("cut");  // bytes taken off the end
        QTest::addColumn<QString>("error");
        QTest::newRow("cut short")
            << Source(8, 1) << 1 << "old.vtf: the file is cut short: its header describes 336 bytes, the file has 335";
        HandMadeVtf volume = Source(8, 1);
        volume.depth = 2;
        QTest::newRow("volume") << volume << 0
                                << "old.vtf: a volume texture (depth 2) cannot be compiled; vtex makes flat textures";
        HandMadeVtf odd = Source(8, 1);
        odd.width = 6;
        QTest::newRow("not a power of two")
            << odd << 0 << "old.vtf: the image is 6 x 8; width and height must each be a power of two from 1 to 8192";
        HandMadeVtf paletted = Source(8, 1);
        paletted.format = 7;
        paletted.bytesPerPixel = 1;
        QTest::newRow("paletted") << paletted << 0
                                  << "old.vtf: image format P8 (7) is not supported: a paletted format that the "
                                     "engine never implemented";
    }
    void refusals()
    {
        QFETCH(HandMadeVtf, vtf);
        QFETCH(int, cut);
        QFETCH(QString, error);
        QTemporaryDir dir;
        std::vector<std::uint8_t> bytes = vtf.Bytes();
        bytes.resize(bytes.size() - std::size_t(cut));
        WriteBytes(dir.filePath("old.vtf"), Bytes(bytes));
        const Run run = RunVtex(dir.path(), {"-nopause", "old.vtf"});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, "vtex: error: " + error + "\n");
        QCOMPARE(ReadBytes(dir.filePath("old.vtf")), Bytes(bytes));  // left as it was
        // A texture file named by another name is read by what it begins with: its first image.
        WriteBytes(dir.filePath("renamed.tga"), Bytes(bytes));
        QVERIFY_THROWS_EXCEPTION(CompileError, LoadImageFile(dir.filePath("renamed.tga").toStdString()));
    }

    // Read from memory, as the fuzz target does, and from a file named
    // otherwise: the first image.
    void decodesTheFirstImage()
    {
        HandMadeVtf vtf = Source(4, 2);
        vtf.frames = 2;
        const std::vector<std::uint8_t> bytes = vtf.Bytes();
        const vtf::File file = vtf::Parse(bytes);
        const LoadedImage image = DecodeImage(bytes.data(), bytes.size());
        QCOMPARE(image.formatName, "VTF");
        QCOMPARE(image.alpha, AlphaKind::EightBit);
        const std::vector<std::uint8_t> first = Level0(file);
        QVERIFY(std::memcmp(image.image.pixels.get(), first.data(), first.size()) == 0);
        QTemporaryDir dir;
        WriteBytes(dir.filePath("texture.bin"), Bytes(bytes));
        const LoadedImage loaded = LoadImageFile(dir.filePath("texture.bin").toStdString());
        QVERIFY(std::memcmp(loaded.image.pixels.get(), first.data(), first.size()) == 0);
        QCOMPARE(LoadSourceImages(dir.filePath("texture.bin").toStdString(), nullptr).size(), std::size_t(1));
        QVERIFY(QFile::rename(dir.filePath("texture.bin"), dir.filePath("texture.VTF")));
        QCOMPARE(LoadSourceImages(dir.filePath("texture.VTF").toStdString(), nullptr).size(), std::size_t(2));
    }
};

QTEST_GUILESS_MAIN(VtexVtfInputTest)
#include "VtexVtfInputTest.moc"
