// Runs the built compiler as the batch files do and checks what it writes
// with the VTF reader, which shares no code with the writer.
#include "VtexRun.h"
#include "output/AtomicFile.h"
#include "output/FileLock.h"
#include "output/OutputCommit.h"
#include "vtex/testsupport/ImageMetrics.h"
#include "vtex/testsupport/TestTextures.h"
#include "vtex/testsupport/VtfImages.h"
#include "vtf/VtfFile.h"

#include <QDateTime>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace vtex;
using namespace vtex::test;

namespace {

// Takes the image by value and overwrites the fourth byte of each RGBA pixel, so the colours stay
// as they were. The alpha callback is a plain function pointer, which a lambda converts to only
// while it captures nothing.
RgbaImage WithAlpha(RgbaImage image, std::uint8_t (*alpha)(int x, int y))
{
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x)
            image.Row(y)[x * 4 + 3] = alpha(x, y);
    }
    return image;
}

RgbaImage Opaque(int w, int h)
{
    return MakeBrickTexture(w, h);
}
RgbaImage OneBitAlpha(int w, int h)
{
    // Columns 0 to 3 of each eight are transparent and 4 to 7 opaque. The stripes are as wide as a
    // DXT block, so no block mixes the two values and compression need not blur the alpha.
    return WithAlpha(MakeBrickTexture(w, h), [](int x, int) { return std::uint8_t(x % 8 < 4 ? 0 : 255); });
}
RgbaImage EightBitAlpha(int w, int h)
{
    return MakeDecalTexture(w, h);
}

// Turns an 8-bit sRGB value into linear light from 0 to 1. Values up to 10 take the straight part
// of the curve (10 / 255 = 0.0392), and from 11 on (0.0431) the power applies.
double DecodeSrgb(int v)
{
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
}

// Flag bits as they stand in the VTF header. Each has a bit of its own, so a row combines them
// with |: the skybox row expects 0x4 | 0x8 = 0xC.
constexpr std::uint32_t kClampS = 0x4, kClampT = 0x8, kNoMip = 0x100, kNoLod = 0x200, kOneBit = 0x1000,
                        kEightBit = 0x2000;

}  // namespace

using ImageMaker = RgbaImage (*)(int, int);
// Lets QTest carry the function pointer through a data column to QFETCH. The macro specialises a
// template of Qt, so it must stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(ImageMaker)

class VtexProgramTest : public QObject {
    Q_OBJECT

private slots:
    // Each row compiles a 64 x 32 image. A full chain is therefore 7 levels, halving the longer
    // side through 64, 32, 16, 8, 4, 2 and 1, and nomip leaves 1.
    void eachFlagAndImageKind_data()
    {
        QTest::addColumn<ImageMaker>("make");
        // A null array and an empty one mean different things here: QByteArray() writes no options
        // file, while QByteArray("") writes one of zero bytes.
        QTest::addColumn<QByteArray>("options");  // null: no options file
        QTest::addColumn<int>("format");
        QTest::addColumn<quint32>("flags");
        QTest::addColumn<int>("mipCount");
        QTest::addColumn<QString>("report");   // the single run's line on the texture written
        QTest::addColumn<QString>("warning");  // the one warning expected, or none

        const int dxt1 = 13, dxt5 = 15, bgr = 3, bgra = 12;
        QTest::newRow("opaque, no file") << ImageMaker(Opaque) << QByteArray() << dxt1 << 0u << 7
                                         << "DXT1, 7 mip levels, flags none" << QString();
        QTest::newRow("opaque, empty file")
            << ImageMaker(Opaque) << QByteArray("") << dxt1 << 0u << 7 << "DXT1, 7 mip levels, flags none" << QString();
        QTest::newRow("1-bit alpha") << ImageMaker(OneBitAlpha) << QByteArray() << dxt5 << kOneBit << 7
                                     << "DXT5, 7 mip levels, flags ONEBITALPHA" << QString();
        QTest::newRow("8-bit alpha") << ImageMaker(EightBitAlpha) << QByteArray() << dxt5 << kEightBit << 7
                                     << "DXT5, 7 mip levels, flags EIGHTBITALPHA" << QString();
        QTest::newRow("&nolod") << ImageMaker(Opaque) << QByteArray("&nolod\r\n") << dxt1 << kNoLod << 7
                                << "DXT1, 7 mip levels, flags NOLOD" << QString();
        QTest::newRow("&nomip") << ImageMaker(Opaque) << QByteArray("&nomip\r\n") << dxt1 << kNoMip << 1
                                << "DXT1, 1 mip level, flags NOMIP" << QString();
        QTest::newRow("&clamps") << ImageMaker(Opaque) << QByteArray("&clamps\r\n") << dxt1 << kClampS << 7
                                 << "DXT1, 7 mip levels, flags CLAMPS" << QString();
        QTest::newRow("&clampt") << ImageMaker(Opaque) << QByteArray("&clampt\r\n") << dxt1 << kClampT << 7
                                 << "DXT1, 7 mip levels, flags CLAMPT" << QString();
        QTest::newRow("&skybox") << ImageMaker(Opaque) << QByteArray("&skybox\r\n") << dxt1 << (kClampS | kClampT) << 7
                                 << "DXT1, 7 mip levels, flags CLAMPS CLAMPT" << QString();
        QTest::newRow("&nocompress, opaque") << ImageMaker(Opaque) << QByteArray("&nocompress\r\n") << bgr << 0u << 7
                                             << "BGR888, 7 mip levels, flags none" << QString();
        QTest::newRow("&nocompress, alpha")
            << ImageMaker(EightBitAlpha) << QByteArray("&nocompress\r\n") << bgra << kEightBit << 7
            << "BGRA8888, 7 mip levels, flags EIGHTBITALPHA" << QString();
        QTest::newRow("&nonice") << ImageMaker(Opaque) << QByteArray("&nonice\r\n") << dxt1 << 0u << 7
                                 << "DXT1, 7 mip levels, flags none" << QString();
        QTest::newRow("&dxt5, opaque") << ImageMaker(Opaque) << QByteArray("&dxt5\r\n") << dxt5 << 0u << 7
                                       << "DXT5, 7 mip levels, flags none" << QString();
        QTest::newRow("hand-written, one turned off")
            << ImageMaker(OneBitAlpha) << QByteArray("nolod 1\nnomip 0\nclampt\n") << dxt5
            << (kNoLod | kClampT | kOneBit) << 7 << "DXT5, 7 mip levels, flags CLAMPT NOLOD ONEBITALPHA" << QString();
        // The length is given because the text holds zero bytes, at the first of which the array
        // would otherwise end: 2 bytes of byte-order mark and 8 characters of 2 bytes make 18.
        QTest::newRow("UTF-16 with its byte-order mark")
            << ImageMaker(Opaque) << QByteArray("\xFF\xFE&\0n\0o\0m\0i\0p\0\r\0\n\0", 18) << dxt1 << kNoMip << 1
            << "DXT1, 1 mip level, flags NOMIP" << QString();
        // Options that overlap must add up: skybox sets the same two bits as clamps and clampt. Of
        // the two that ask for different formats, nocompress wins, so the format is BGR888 and the
        // conflict is the one warning.
        QTest::newRow("every box of the window")
            << ImageMaker(Opaque)
            << QByteArray("&nolod\r\n&nomip\r\n&clamps\r\n&clampt\r\n&skybox\r\n&nocompress\r\n&nonice\r\n&dxt5\r\n")
            << bgr << (kNoLod | kNoMip | kClampS | kClampT) << 1
            << "BGR888, 1 mip level, flags CLAMPS CLAMPT NOMIP NOLOD"
            << "vtex: warning: wall.txt: nocompress and dxt5 conflict: nocompress wins, dxt5 is left out\n";
    }
    // One row from end to end: write the source and its options, run the program, then compare the
    // header, the size of each level, the pixels, the reflectivity and the printed report with
    // what the row expects.
    void eachFlagAndImageKind()
    {
        QFETCH(ImageMaker, make);
        QFETCH(QByteArray, options);
        QFETCH(int, format);
        QFETCH(quint32, flags);
        QFETCH(int, mipCount);
        QFETCH(QString, report);
        QFETCH(QString, warning);
        QTemporaryDir dir;
        const RgbaImage source = make(64, 32);
        WriteTga(dir.filePath("wall.tga"), source);
        if (!options.isNull())
            WriteBytes(dir.filePath("wall.txt"), options);

        const Run run = RunVtex(dir.path(), {"-nopause", "wall.tga"});
        QCOMPARE(run.exitCode, 0);
        // Compares the whole of standard error, so a row that expects no warning also fails on an
        // unexpected one.
        QCOMPARE(run.err, warning);
        const vtf::File vtf = vtf::ReadFile(dir.filePath("wall.vtf").toStdString());
        // Checked before the header, so that a file the reader refuses fails with the reader's own
        // message and not with some odd header value.
        QCOMPARE(QString::fromStdString(vtf.error), QString());
        const vtf::Header& header = vtf.header;
        QCOMPARE(header.width, 64u);
        QCOMPARE(header.height, 32u);
        QCOMPARE(header.format, format);
        QCOMPARE(header.flags, flags);
        QCOMPARE(int(header.mipCount), mipCount);
        QCOMPARE(header.frames, 1u);
        QCOMPARE(header.firstFrame, 0u);
        QCOMPARE(header.depth, 1u);
        QCOMPARE(header.bumpScale, 1.0f);
        QCOMPARE(header.thumbnailFormat, 13);
        // The thumbnail keeps the shape of the image with its longer side brought down to 16: 64 x
        // 32 divided by 4 gives 16 x 8.
        QCOMPARE(header.thumbnailWidth, 16u);
        QCOMPARE(header.thumbnailHeight, 8u);
        QVERIFY(header.paddingIsZero);

        // Every level has its size (the reader checks that they fill the file
        // exactly), and the largest looks like the source.
        for (std::uint32_t level = 0; level < vtf.MipCount(); ++level)
            QCOMPARE(vtf.Image(level).size(), *vtf::ImageBytes(format, vtf.LevelWidth(level), vtf.LevelHeight(level)));
        const RgbaImage largest = DecodeVtfImage(vtf);
        // Alpha is compared only where a flag says the texture has some; for the opaque rows the
        // three colour channels decide.
        const int channels = (flags & (kOneBit | kEightBit)) ? 4 : 3;
        // Uncompressed formats must give the source back byte for byte. DXT loses detail, so there
        // a signal-to-noise ratio above 28 dB is enough, and a failure prints the ratio reached.
        if (format == 3 || format == 12)  // uncompressed
            QCOMPARE(MaxDifference(largest, source, channels), 0);
        else
            QVERIFY2(Psnr(largest, source, channels) > 28.0,
                     qPrintable(QString::number(Psnr(largest, source, channels))));

        // Reflectivity: the mean of the source in linear light.
        for (int c = 0; c < 3; ++c) {
            double sum = 0;
            // Each pixel is decoded before the sum, because the mean of the stored bytes is a
            // different number: half black and half white gives 0.5 in linear light, while
            // decoding the mean byte would give about 0.21.
            for (int i = 0; i < 64 * 32; ++i)
                sum += DecodeSrgb(source.pixels[std::size_t(i) * 4 + c]);
            QVERIFY(std::abs(header.reflectivity[c] - sum / (64 * 32)) < 1e-5);
        }
        // The line break at the end is part of the match, so a report that names one flag more
        // than the row expects fails too.
        QVERIFY2(run.out.contains("\n  texture:  " + report + "\n"), qPrintable(run.out));
        // A finished run must have renamed or removed its temporary files.
        QCOMPARE(Files(dir.path()).filter(".tmp").size(), 0);
    }

    // Uncompressed levels show the order and the filter: the largest level
    // is last in the file and exact; each smaller one is the linear-light
    // 2 x 2 mean of the one above it ("nonice").
    void levelsRunFromSmallestToLargest()
    {
        QTemporaryDir dir;
        const RgbaImage source = MakeDecalTexture(8, 4);
        WriteTga(dir.filePath("wall.tga"), source);
        WriteBytes(dir.filePath("wall.txt"), "&nocompress\r\n&nonice\r\n");
        QCOMPARE(RunVtex(dir.path(), {"-nopause", "wall.tga"}).exitCode, 0);
        const vtf::File vtf = vtf::ReadFile(dir.filePath("wall.vtf").toStdString());
        QCOMPARE(QString::fromStdString(vtf.error), QString());
        // 8 x 4 gives the levels 8 x 4, 4 x 2, 2 x 1 and 1 x 1. Level 0 is the largest and level 3
        // the smallest, although level 3 comes first in the file.
        QCOMPARE(vtf.MipCount(), 4u);
        QCOMPARE(vtf.ImageOffset(3),
                 std::uint64_t(80 + 8 * 2));  // 1 x 1 straight after a 8 x 4 DXT1 thumbnail (2 blocks)
        // The largest level ends exactly where the file does, so nothing follows it.
        QCOMPARE(vtf.ImageOffset(0) + vtf.Image(0).size(), vtf.bytes.size());
        QVERIFY(vtf.ImageOffset(1) < vtf.ImageOffset(0) && vtf.ImageOffset(2) < vtf.ImageOffset(1));

        // Holds the level that the next one is computed from. It is read back from the file, so
        // the expected values start from rounded bytes and rounding errors do not add up from
        // level to level.
        RgbaImage above = DecodeVtfImage(vtf, 0);
        QCOMPARE(MaxDifference(above, source, 4), 0);
        for (std::uint32_t level = 1; level < 4; ++level) {
            const std::uint32_t w = vtf.LevelWidth(level), h = vtf.LevelHeight(level);
            const RgbaImage got = DecodeVtfImage(vtf, level);
            for (std::uint32_t y = 0; y < h; ++y) {
                for (std::uint32_t x = 0; x < w; ++x) {
                    // A side that is already 1 is not halved again. For 2 x 1 to 1 x 1, xs is 2
                    // and ys is 1, so the mean is over two pixels and no row outside the image is
                    // read.
                    const int xs = above.width > 1 ? 2 : 1, ys = above.height > 1 ? 2 : 1;
                    for (int c = 0; c < 4; ++c) {
                        double sum = 0;
                        for (int dy = 0; dy < ys; ++dy) {
                            for (int dx = 0; dx < xs; ++dx) {
                                const int v = above.Row(int(y) * ys + dy)[(int(x) * xs + dx) * 4 + c];
                                // Colour is averaged in linear light; alpha is no light value and
                                // is averaged as stored.
                                sum += c < 3 ? DecodeSrgb(v) : v / 255.0;
                            }
                        }
                        const double mean = sum / (xs * ys);
                        // Back from linear light to an sRGB byte. For a pair of 0 and 255 the mean
                        // is 0.5, which gives about 187.5 for a colour channel, where a plain mean
                        // of the bytes gives 127.5; alpha does take that plain mean.
                        const double expected =
                            c < 3 ? 255.0 * (mean <= 0.0031308 ? mean * 12.92 : 1.055 * std::pow(mean, 1 / 2.4) - 0.055)
                                  : 255.0 * mean;
                        // Half a step is the most that correct rounding can be off; the small
                        // addition allows for floating-point error in the expected value itself.
                        QVERIFY(std::abs(got.Row(int(y))[x * 4 + c] - expected) <= 0.5 + 1e-6);
                    }
                }
            }
            above = DecodeVtfImage(vtf, level);
        }
    }

    void thumbnail_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("thumbWidth");
        QTest::addColumn<int>("thumbHeight");
        QTest::newRow("256 x 64") << 256 << 64 << 16 << 4;
        QTest::newRow("8 x 8 keeps its size") << 8 << 8 << 8 << 8;
        QTest::newRow("1 x 1") << 1 << 1 << 1 << 1;
        // The shorter side never falls below 1: 512 is divided by 32 to reach 16, and 4 / 32 would
        // be less than one pixel.
        QTest::newRow("512 x 4") << 512 << 4 << 16 << 1;
    }
    void thumbnail()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, thumbWidth);
        QFETCH(int, thumbHeight);
        QTemporaryDir dir;
        // A single colour that DXT1 stores without loss, so the thumbnail can be compared exactly.
        // Its end points have 5 bits for red and blue and 6 for green: 255 and 0 are the extremes,
        // and 132 is the 5-bit value 16 widened to 8 bits (16 * 8 + 16 / 4).
        WriteTga(dir.filePath("t.tga"), MakeSolid(width, height, 255, 0, 132), {TgaPixels::Rgb24});
        WriteBytes(dir.filePath("t.txt"), "&nomip\r\n");  // the thumbnail is made even without a chain
        QCOMPARE(RunVtex(dir.path(), {"-nopause", "t.tga"}).exitCode, 0);
        const vtf::File vtf = vtf::ReadFile(dir.filePath("t.vtf").toStdString());
        QCOMPARE(QString::fromStdString(vtf.error), QString());
        QCOMPARE(int(vtf.header.thumbnailWidth), thumbWidth);
        QCOMPARE(int(vtf.header.thumbnailHeight), thumbHeight);
        const RgbaImage thumb = DecodeVtfThumbnail(vtf);
        QCOMPARE(MaxDifference(thumb, MakeSolid(thumbWidth, thumbHeight, 255, 0, 132), 4), 0);
    }

    void writesTheMaterialAsGiven()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("sdk/materialsrc/brick");
        WriteTga(folder + "/wall.tga", Opaque(16, 16));
        // Keys and values must reach the material unchanged and in the order given: spaces, a
        // comma, brackets, a letter outside ASCII, and a last value that starts with a dash and
        // must still be taken as the value of $detail.
        const Run run = RunVtex(folder, {"-nopause", "-shader", "lightmappedgeneric", "-vmtparam", "$surfaceprop",
                                         "brick", "-vmtparam", "%keywords", "rock, roll", "-vmtparam", "$envmaptint",
                                         "[ .5 .5 .75]", "-vmtparam", "$detail", "-dash%!&^ü", "-mkdir", "wall.tga"});
        QCOMPARE(run.exitCode, 0);
        // Compares the whole file as UTF-8 bytes, so the CR LF line ends, the tabs and
        // $basetexture as the first entry are checked too. The name is brick/wall because it
        // counts from below materialsrc, without sdk.
        QCOMPARE(ReadBytes(dir.filePath("sdk/materials/brick/wall.vmt")),
                 QString("\"lightmappedgeneric\"\r\n{\r\n"
                         "\t\"$basetexture\" \"brick/wall\"\r\n"
                         "\t\"$surfaceprop\" \"brick\"\r\n"
                         "\t\"%keywords\" \"rock, roll\"\r\n"
                         "\t\"$envmaptint\" \"[ .5 .5 .75]\"\r\n"
                         "\t\"$detail\" \"-dash%!&^ü\"\r\n"
                         "}\r\n")
                     .toUtf8());
        QVERIFY(QFile::exists(dir.filePath("sdk/materials/brick/wall.vtf")));
        QVERIFY(run.out.contains(dir.filePath("sdk/materials/brick/wall.vmt")));
    }

    void outputPlaces()
    {
        QTemporaryDir dir;
        // Below materialsrc, other letter case, two levels deep, created by -mkdir.
        const QString deep = dir.filePath("sdk/MaterialSrc/nature/rock");
        // The output name ends at the first dot of the file name, so cliff.v2.tga becomes
        // cliff.vtf and cliff.vmt, without the v2.
        WriteTga(deep + "/cliff.v2.tga", Opaque(8, 8));
        QCOMPARE(RunVtex(deep, {"-nopause", "-shader", "x", "-mkdir", "cliff.v2.tga"}).exitCode, 0);
        // The list is complete: beside the two outputs the folder holds just the run's record, and
        // no lock or temporary file.
        QCOMPARE(Files(dir.filePath("sdk/materials/nature/rock")),
                 QStringList({RecordOf("cliff.vtf"), "cliff.vmt", "cliff.vtf"}));
        QVERIFY(ReadBytes(dir.filePath("sdk/materials/nature/rock/cliff.vmt")).contains("\"nature/rock/cliff\""));

        // Outside any materialsrc: beside the texture, named without the extension; no -shader, no material.
        const QString loose = dir.filePath("loose");
        WriteTga(loose + "/decal.tga", EightBitAlpha(8, 8));
        QCOMPARE(RunVtex(loose, {"-nopause", "decal.tga"}).exitCode, 0);
        QCOMPARE(Files(loose), QStringList({RecordOf("decal.vtf"), "decal.tga", "decal.vtf"}));

        // A missing folder without -mkdir: an error naming it, nothing written.
        const QString src = dir.filePath("other/materialsrc/a");
        WriteTga(src + "/w.tga", Opaque(8, 8));
        const Run run = RunVtex(src, {"-nopause", "-shader", "x", "w.tga"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(dir.filePath("other/materials/a")), qPrintable(run.err));
        // Looks at materials itself and not just the missing a below it, so a parent folder made
        // on the way to the error would be noticed.
        QVERIFY(!QDir(dir.filePath("other/materials")).exists());
    }

    // In these rows exit code 1 goes with a texture that is missing or cannot be compiled, and 2
    // with a command line that is wrong in itself.
    void failures_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("texture");  // written as t.tga
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("error");  // expected in standard error
        // Encodes an image in memory for the texture column. QByteArray copies the bytes, which it
        // must, as the encoder's buffer ends with the lambda; the length is passed because image
        // data may hold zero bytes.
        const auto tga = [](const RgbaImage& image) {
            const auto bytes = EncodeTga(image, {TgaPixels::Rgb24});
            return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
        };
        // A sound texture for the rows that test the command line, so that the error cannot come
        // from the image.
        const QByteArray good = tga(Opaque(8, 8));
        QTest::newRow("not a power of two") << QStringList{"-nopause", "t.tga"} << tga(Opaque(300, 200)) << 1
                                            << "t.tga: the image is 300 x 200; width and height must each be a "
                                               "power of two from 1 to 8192";
        QTest::newRow("corrupt") << QStringList{"-nopause", "t.tga"} << QByteArray("garbage garbage garbage") << 1
                                 << "t.tga: not an image that can be read";
        QTest::newRow("truncated") << QStringList{"-nopause", "t.tga"} << good.left(good.size() - 10) << 1
                                   << "t.tga: the TGA file is truncated";
        QTest::newRow("missing texture file")
            << QStringList{"-nopause", "none.tga"} << good << 1 << "none.tga: the file does not exist";
        // The expected text runs on into the usage, so the message must come first and the usage
        // after it.
        QTest::newRow("unknown option") << QStringList{"-nopause", "-bogus", "t.tga"} << good << 2
                                        << "vtex: unknown option \"-bogus\"\n\nUsage: vtex [-nopause]";
        QTest::newRow("missing value") << QStringList{"-nopause", "-vmtparam", "$a", "t.tga"} << good << 2
                                       << "-vmtparam needs a key and a value";
        QTest::newRow("missing texture") << QStringList{"-nopause", "-mkdir"} << good << 2 << "no texture given";
    }
    void failures()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, texture);
        QFETCH(int, exitCode);
        QFETCH(QString, error);
        QTemporaryDir dir;
        WriteBytes(dir.filePath("t.tga"), texture);
        const Run run = RunVtex(dir.path(), arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(error), qPrintable(run.err));
        // A refused run adds nothing to the folder: no texture, no record and no lock.
        QCOMPARE(Files(dir.path()), QStringList({"t.tga"}));
    }

    void helpPrintsUsage()
    {
        QTemporaryDir dir;
        // The folder is empty, so the run that also names w.tga succeeds only if the usage is
        // printed without looking for the texture.
        for (const QStringList& arguments :
             {QStringList{"-help"}, QStringList{"--help"}, QStringList{"-nopause", "-help", "w.tga"}}) {
            const Run run = RunVtex(dir.path(), arguments);
            QCOMPARE(run.exitCode, 0);
            QVERIFY(run.out.startsWith("Usage: vtex [-nopause] [-shader NAME] {-vmtparam KEY VALUE} [-mkdir] TEXTURE"));
            // The usage is followed by the wait for Enter like any other run, and -nopause turns
            // that off here too.
            QCOMPARE(run.out.contains("Press Enter"), !arguments.contains("-nopause"));
        }
    }

    // "-help" typed into a field of the window is a value or a texture name, never a request for the usage.
    void helpAsAValueOrTextureIsNoOption()
    {
        QTemporaryDir dir;
        WriteTga(dir.filePath("w.tga"), Opaque(8, 8));
        // After -vmtparam and its key, the next argument is the value whatever it looks like, so
        // -help ends up in the material.
        const Run run = RunVtex(dir.path(), {"-nopause", "-shader", "lightmappedgeneric", "-vmtparam", "%keywords",
                                             "-help", "-mkdir", "w.tga"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(ReadBytes(dir.filePath("w.vmt")).contains("\t\"%keywords\" \"-help\"\r\n"));

        // As the last argument after other options, -help is the texture name. The run then fails
        // with code 1 because no such file exists, not with the usage and code 0.
        const Run texture = RunVtex(dir.path(), {"-nopause", "-mkdir", "-help"});
        QCOMPARE(texture.exitCode, 1);
        QVERIFY2(texture.err.contains("-help: the file does not exist"), qPrintable(texture.err));
        QVERIFY(!texture.out.contains("Usage"));
    }

    // A name that would break the material's quotes is refused before anything is written.
    void quoteOrLineBreakInTheNamesIsRefused()
    {
        QTemporaryDir dir;
        // The file name itself is harmless here; the quote reaches the material name through the
        // folder below materialsrc. The second half of the test has it in the file name instead.
        const QString folder = dir.filePath("materialsrc/say\"hi");
        WriteTga(folder + "/w.tga", Opaque(8, 8));
        Run run = RunVtex(folder, {"-nopause", "-shader", "x", "-mkdir", "w.tga"});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains("the material name \"say\"hi/w\" holds a double quote"), qPrintable(run.err));
        // The run was given -mkdir, so a missing materials folder shows that the name was checked
        // before any folder was made.
        QVERIFY(!QDir(dir.filePath("materials")).exists());

        WriteTga(dir.filePath("a\"b.tga"), Opaque(8, 8));
        run = RunVtex(dir.path(), {"-nopause", "-shader", "x", "a\"b.tga"});
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.err.contains("the texture name \"a\"b.tga\" holds a double quote"));
        QCOMPARE(Files(dir.path()), QStringList({"a\"b.tga"}));
    }

    void optionsFileWarningsAndStrict()
    {
        QTemporaryDir dir;
        WriteTga(dir.filePath("w.tga"), Opaque(8, 8));
        WriteBytes(dir.filePath("w.txt"), "&nolod\r\n\"reduce\" \"2\" \"clamps\" \"1\"\r\nbumpscale 2x\r\n");
        const Run run = RunVtex(dir.path(), {"-nopause", "w.tga"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains("vtex: warning: w.txt: line 2: unknown key \"reduce\"\n"), qPrintable(run.err));
        QVERIFY2(run.err.contains("vtex: warning: w.txt: line 3: the value of bumpscale must be a number, not \"2x\""),
                 qPrintable(run.err));
        const vtf::File vtf = vtf::ReadFile(dir.filePath("w.vtf").toStdString());
        QCOMPARE(vtf.header.flags, kNoLod | kClampS);
        QCOMPARE(vtf.header.bumpScale, 1.0f);

        // Removes the first run's texture, so that the list at the end can show whether the strict
        // run wrote one of its own.
        QVERIFY(QFile::remove(dir.filePath("w.vtf")));
        const Run strict = RunVtex(dir.path(), {"-nopause", "-strict", "-shader", "x", "w.tga"});
        QCOMPARE(strict.exitCode, 1);
        QVERIFY2(strict.err.contains("vtex: error: w.txt: 2 lines are not understood, and -strict makes that an error"),
                 qPrintable(strict.err));
        QCOMPARE(Files(dir.path()), QStringList({RecordOf("w.vtf"), "w.tga", "w.txt"}));  // the first run's record
    }

    // A CR alone ends a line as LF and CR LF do; options that ask for
    // opposite things are named, the one that wins is taken, and -strict
    // refuses them.
    void optionsFileLineEndsAndConflicts_data()
    {
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<bool>("strict");
        QTest::addColumn<QString>("err");  // exactly this
        QTest::addColumn<quint32>("flags");
        QTest::addColumn<int>("format");  // when it compiles
        QTest::addColumn<int>("mipCount");
        const int dxt1 = 13, bgr = 3;
        const quint32 allMips = 0x400, normal = 0x80, ssbump = 0x8000000;
        // If the CR did not end the comment, nomip would be part of it, and the texture would have
        // 4 levels and no flag instead of 1 level and NOMIP.
        QTest::newRow("CR alone, after a comment, -strict")
            << QByteArray("// mine\rnomip\r") << true << "" << kNoMip << dxt1 << 1;
        QTest::newRow("CR alone, the warning's line")
            << QByteArray("nolod\rbogus 1\rclamps") << false << "vtex: warning: w.txt: line 2: unknown key \"bogus\"\n"
            << (kNoLod | kClampS) << dxt1 << 4;
        QTest::newRow("nomip and allmips")
            << QByteArray("allmips\r\nnomip\r\n") << false
            << "vtex: warning: w.txt: nomip and allmips conflict: nomip wins, allmips is left out\n"
            << kNoMip << dxt1 << 1;
        // Both options stand on one line without values, and each still counts as turned on. dxt5
        // comes first here, so the one that wins is not simply the first.
        QTest::newRow("nocompress and dxt5")
            << QByteArray("dxt5 nocompress") << false
            << "vtex: warning: w.txt: nocompress and dxt5 conflict: nocompress wins, dxt5 is left out\n"
            << 0u << bgr << 4;
        QTest::newRow("normal and ssbump")
            << QByteArray("normal\nssbump\n") << false
            << "vtex: warning: w.txt: ssbump and normal conflict: ssbump wins, normal is left out\n"
            << ssbump << dxt1 << 4;
        // The run fails, so the flags, format and level count of this row are placeholders that
        // the test does not read.
        QTest::newRow("a conflict, -strict")
            << QByteArray("nomip allmips") << true
            << "vtex: warning: w.txt: nomip and allmips conflict: nomip wins, allmips is left out\n"
               "vtex: error: w.txt: 1 pair of options conflicts, and -strict makes that an error\n"
            << 0u << 0 << 0;
        // The other half of each pair above: allmips and normal do not exclude each other, so even
        // -strict accepts them and nothing is printed.
        QTest::newRow("no conflict: allmips alone, normal alone")
            << QByteArray("allmips\rnormal") << true << "" << (allMips | normal) << dxt1 << 4;
    }
    void optionsFileLineEndsAndConflicts()
    {
        QFETCH(QByteArray, options);
        QFETCH(bool, strict);
        QFETCH(QString, err);
        QFETCH(quint32, flags);
        QFETCH(int, format);
        QFETCH(int, mipCount);
        QTemporaryDir dir;
        WriteTga(dir.filePath("w.tga"), Opaque(8, 8));
        WriteBytes(dir.filePath("w.txt"), options);
        const Run run = RunVtex(
            dir.path(), strict ? QStringList{"-nopause", "-strict", "w.tga"} : QStringList{"-nopause", "w.tga"});
        QCOMPARE(run.err, err);
        // The expected text decides the outcome: a row whose text has "error:" must exit with 1
        // and write no texture, while warnings alone leave the exit code at 0.
        const bool fails = err.contains("error:");
        QCOMPARE(run.exitCode, fails ? 1 : 0);
        if (fails) {
            QVERIFY(!QFile::exists(dir.filePath("w.vtf")));
            return;
        }
        const vtf::File vtf = vtf::ReadFile(dir.filePath("w.vtf").toStdString());
        QCOMPARE(QString::fromStdString(vtf.error), QString());
        QCOMPARE(vtf.header.flags, flags);
        QCOMPARE(vtf.header.format, format);
        QCOMPARE(int(vtf.header.mipCount), mipCount);
    }

    void textureNameMayBeginWithADash()
    {
        QTemporaryDir dir;
        WriteTga(dir.filePath("-odd.tga"), Opaque(8, 8));
        // The last argument is taken as the texture even with a dash in front, whereas an unknown
        // dashed argument before it is refused as an option.
        QCOMPARE(RunVtex(dir.path(), {"-nopause", "-odd.tga"}).exitCode, 0);
        QVERIFY(QFile::exists(dir.filePath("-odd.vtf")));
    }

    // A failed run keeps the earlier files as they were and leaves no partial file.
    void failedRunLeavesEarlierFilesUntouched()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("materialsrc");
        WriteTga(folder + "/w.tga", Opaque(16, 16));
        QCOMPARE(RunVtex(folder, {"-nopause", "-shader", "a", "-mkdir", "w.tga"}).exitCode, 0);
        // Kept as bytes to compare with after the failed run, which uses another shader so that a
        // rewritten material would differ.
        const QByteArray vtf = ReadBytes(dir.filePath("materials/w.vtf"));
        const QByteArray vmt = ReadBytes(dir.filePath("materials/w.vmt"));

        WriteBytes(folder + "/w.tga", "broken");
        QCOMPARE(RunVtex(folder, {"-nopause", "-shader", "b", "-mkdir", "w.tga"}).exitCode, 1);
        QCOMPARE(ReadBytes(dir.filePath("materials/w.vtf")), vtf);
        QCOMPARE(ReadBytes(dir.filePath("materials/w.vmt")), vmt);
    }

    // Where the material cannot be replaced, the texture is not replaced
    // either: the run fails before it touches any file.
    void blockedMaterialLeavesBothFilesUntouched_data()
    {
        QTest::addColumn<bool>("folder");  // else a read-only file
        QTest::addColumn<QString>("error");
        QTest::newRow("a folder where the material goes") << true << "cannot replace the file: a folder has its name";
        QTest::newRow("a read-only material") << false << "cannot replace the file: it is read-only";
    }
    void blockedMaterialLeavesBothFilesUntouched()
    {
        QFETCH(bool, folder);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString source = dir.filePath("materialsrc");
        const QString vmtPath = dir.filePath("materials/w.vmt");
        WriteTga(source + "/w.tga", Opaque(16, 16));
        QCOMPARE(RunVtex(source, {"-nopause", "-shader", "a", "-mkdir", "w.tga"}).exitCode, 0);
        const QByteArray vtf = ReadBytes(dir.filePath("materials/w.vtf"));
        // Puts the obstacle in the material's place: either a folder of that name, which needs the
        // file gone first, or the file itself without write permission.
        if (folder) {
            QVERIFY(QFile::remove(vmtPath));
            QVERIFY(QDir().mkdir(vmtPath));
        } else {
            QVERIFY(QFile::setPermissions(vmtPath, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        }
        const QByteArray vmt = ReadBytes(vmtPath);

        // Another image and another shader, so that a run that got through to either file would
        // change its bytes.
        WriteTga(source + "/w.tga", MakeSolid(16, 16, 0, 0, 255));
        const Run run = RunVtex(source, {"-nopause", "-shader", "b", "-mkdir", "w.tga"});
        QCOMPARE(run.exitCode, 1);
        // The program prints the path with the separators of the system, so the expected path is
        // converted before it is compared.
        QVERIFY2(run.err.contains(QDir::toNativeSeparators(vmtPath) + ": " + error), qPrintable(run.err));
        QCOMPARE(ReadBytes(dir.filePath("materials/w.vtf")), vtf);
        QCOMPARE(ReadBytes(vmtPath), vmt);
        // In the first case w.vmt is a folder and does not show among the files; in both there is
        // no temporary file left.
        QCOMPARE(
            Files(dir.filePath("materials")),
            QStringList({RecordOf("w.vtf")}) + (folder ? QStringList({"w.vtf"}) : QStringList({"w.vmt", "w.vtf"})));
        // Makes the material writable again before QTemporaryDir deletes it, since some systems do
        // not delete a read-only file.
        QFile::setPermissions(vmtPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // Two runs whose textures (wall.tga and wall.v2.tga) have the same
    // outputs take turns: while another holds the output's lock both wait,
    // say so, and touch nothing; then the pair on disk is one run's. A run on
    // another output does not wait.
    void runsOnOneOutputTakeTurns()
    {
        QTemporaryDir dir;
        WriteTga(dir.filePath("wall.tga"), MakeSolid(8, 8, 255, 0, 0), {TgaPixels::Rgb24});
        WriteTga(dir.filePath("wall.v2.tga"), MakeSolid(8, 8, 0, 0, 255), {TgaPixels::Rgb24});
        WriteTga(dir.filePath("floor.tga"), Opaque(8, 8));
        // Whether the texture on disk is the red one matches the material's shader.
        const auto pairIsOneRuns = [&] {
            // The first byte of the decoded image is red: 255 for wall.tga and 0 for wall.v2.tga,
            // so 128 separates them despite the compression. A mix, such as the red texture with
            // the "blue" material, gives false.
            const RgbaImage image = DecodeVtfImage(vtf::ReadFile(dir.filePath("wall.vtf").toStdString()));
            const QByteArray shader = image.pixels[0] > 128 ? "\"red\"" : "\"blue\"";
            return ReadBytes(dir.filePath("wall.vmt")).startsWith(shader);
        };

        // An optional, so that the lock can be let go in the middle of the test by reset(). It is
        // held by the test's own process, apart from both runs.
        std::optional<FileLock> held;
        held.emplace(OutputLockFile(dir.filePath("wall.vtf").toStdString()), [] {});
        std::vector<std::unique_ptr<QProcess>> runs;
        // Both runs must be under way together, so they are started as bare processes that do not
        // block the test until they end.
        for (const auto& [shader, texture] : {std::pair{"red", "wall.tga"}, std::pair{"blue", "wall.v2.tga"}}) {
            runs.push_back(std::make_unique<QProcess>());
            runs.back()->setWorkingDirectory(dir.path());
            runs.back()->start(VTEX_PROGRAM_PATH, {"-nopause", "-shader", shader, texture});
        }
        for (auto& run : runs) {
            QByteArray out;
            // Collects the output piece by piece, as the message may arrive in parts, and gives up
            // after 100 waits of at most 100 ms, about 10 seconds.
            for (int i = 0; i < 100 && !out.contains("waiting"); ++i) {
                run->waitForReadyRead(100);
                out += run->readAllStandardOutput();
            }
            // The message names the output without its extension, since the lock covers the .vtf
            // and the .vmt together.
            const QByteArray waiting = "  waiting   for another run writing \"" + dir.filePath("wall").toUtf8() + "\"";
            QVERIFY2(out.contains(waiting + " to finish"), out.constData());
        }
        const Run other = RunVtex(dir.path(), {"-nopause", "-shader", "x", "floor.tga"});
        QCOMPARE(other.exitCode, 0);
        QVERIFY(!other.out.contains("waiting"));
        // Both must still be waiting after another run has started and finished, and neither
        // output may exist yet.
        QCOMPARE(runs[0]->state(), QProcess::Running);
        QCOMPARE(runs[1]->state(), QProcess::Running);
        QVERIFY(!QFile::exists(dir.filePath("wall.vtf")) && !QFile::exists(dir.filePath("wall.vmt")));

        // Lets the lock go. The two runs now compete for it, and either may be last, so the check
        // asks for a matching pair and not for a certain colour.
        held.reset();
        for (auto& run : runs) {
            QVERIFY(run->waitForFinished(30000));
            QCOMPARE(run->exitCode(), 0);
        }
        QVERIFY(pairIsOneRuns());

        // And left to themselves, round after round.
        for (int round = 0; round < 10; ++round) {
            // The same process objects start again with the program and arguments they remember;
            // this is possible because the loop before has waited for both to finish.
            for (auto& run : runs)
                run->start(run->program(), run->arguments());
            for (auto& run : runs) {
                QVERIFY(run->waitForFinished(30000));
                QCOMPARE(run->exitCode(), 0);
            }
            QVERIFY2(pairIsOneRuns(), qPrintable(QString("round %1").arg(round)));
        }
        // Even after all the rounds there is one record for each output and no lock or temporary
        // file.
        QCOMPARE(Files(dir.path()), QStringList({RecordOf("floor.vtf"), RecordOf("wall.vtf"), "floor.tga", "floor.vmt",
                                                 "floor.vtf", "wall.tga", "wall.v2.tga", "wall.vmt", "wall.vtf"}));
    }

    // A name that fits but whose hidden temporary name would not is cut
    // short; a path over the system's limits says so.
    void pathsTooLongSaySo_data()
    {
        QTest::addColumn<int>("stemLength");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<int>("folders");     // deep below the run's folder, 200 bytes each
        QTest::addColumn<bool>("runInside");  // the run starts in them
        QTest::addColumn<QString>("error");   // empty: the run succeeds
        // The texture's name has 240 + 4 = 244 bytes, under the limit of 255, but a temporary name
        // that adds much to it would go over.
        QTest::newRow("a long name that fits") << 240 << ".tga" << 0 << false << "";
        // The input name fits with 252 + 2 = 254 bytes; the output name does not, as .vtf makes it
        // 256.
        QTest::newRow("an output name over the limit")
            << 252 << ".v" << 0 << false
            << "cannot replace the file: the path is too long: the name \"" + QString(40, 'a') +
                   "...\" in it has 256 bytes, more than the 255 that a name may have";
#ifdef Q_OS_LINUX
        // The folders are reached by a relative path, which the system takes,
        // but their full path is over its limit.
        QTest::newRow("a folder over the limit") << 1 << ".tga" << 11 << false << "the path is too long: it has ";
        // Here the relative name is short and the current folder itself is too deep, so the length
        // shows only once the program asks for the full path.
        QTest::newRow("a current folder over the limit")
            << 1 << ".tga" << 11 << true << "the path is too long: it has ";
#endif
    }
    void pathsTooLongSaySo()
    {
        QFETCH(int, stemLength);
        QFETCH(QString, extension);
        QFETCH(int, folders);
        QFETCH(bool, runInside);
        QFETCH(QString, error);
        QTemporaryDir dir;
        QString runFolder = dir.path();
        // Two halves that each stay under Linux's limit of 4096 bytes: ten folders of 201 bytes
        // with their slash make about 2010, and the eleven in relative add 2212, which together is
        // over it.
        for (int i = 0; i < (folders ? 10 : 0); ++i)
            runFolder += "/" + QString(199, 'd') + QString::number(i);
        QVERIFY(QDir().mkpath(runFolder));
        QString relative;
        for (int i = 0; i < folders; ++i)
            relative += QString(199, 'e') + QString::number(i) + "/";
        const QString texture = relative + QString(stemLength, 'a') + extension;
        // Set up before the deep folders are made, so they go even when a check fails and returns
        // early. It runs before QTemporaryDir's own clean-up, and rm gets just the first folder's
        // name, relative to runFolder.
        const auto removeDeepFolders = qScopeGuard([&] {  // from inside too, where their paths are short enough
            if (!folders)
                return;
            QProcess remover;
            remover.setWorkingDirectory(runFolder);
            remover.start("rm", {"-rf", relative.section('/', 0, 0)});
            remover.waitForFinished();
        });
        if (folders) {
            // Made from inside, where its path is short enough.
            const auto tga = EncodeTga(Opaque(8, 8), {TgaPixels::Rgb24});
            QProcess writer;
            writer.setWorkingDirectory(runFolder);
            // The second "sh" is the script's $0, so relative arrives as $1 and texture as $2.
            // Passing them as arguments, not inside the script text, spares any quoting; cat takes
            // the image from standard input.
            writer.start("sh", {"-c", "mkdir -p \"$1\" && cat > \"$2\"", "sh", relative, texture});
            writer.write(reinterpret_cast<const char*>(tga.data()), qint64(tga.size()));
            // cat ends at the end of its input, so without this the wait below would run into its
            // time limit.
            writer.closeWriteChannel();
            QVERIFY(writer.waitForFinished() && writer.exitCode() == 0);
        } else {
            WriteTga(runFolder + "/" + texture, Opaque(8, 8), {TgaPixels::Rgb24});
        }

        Run run;
        if (runInside) {
            QProcess process;
            process.setWorkingDirectory(runFolder);
            // One folder at a time: a shell may join the whole to its own path.
            const QString script = "IFS=/; for d in $1; do cd -P \"$d\" || exit 9; done; exec \"$2\" -nopause \"$3\"";
            // IFS=/ splits the path so that each cd gets one short name. exec then replaces the
            // shell by the program, whose exit code is the one seen; a failed cd gives 9, which
            // the test does not accept. The texture is named without its folders, as the run is
            // already inside them.
            process.start("sh", {"-c", script, "sh", relative, VTEX_PROGRAM_PATH, texture.section('/', -1)});
            process.closeWriteChannel();
            QVERIFY(process.waitForFinished());
            run = {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
        } else {
            run = RunVtex(runFolder, {"-nopause", texture});
        }
        if (error.isEmpty()) {
            QCOMPARE(run.exitCode, 0);
            const QString stem(stemLength, 'a');
            // The output has the full name of 240 letters: only the temporary name may be cut
            // short.
            QCOMPARE(Files(runFolder), QStringList({RecordOf(stem + ".vtf"), stem + ".tga", stem + ".vtf"}));
        } else {
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.err.contains(": " + error), qPrintable(run.err));
            // The system's refusal of a long path must not be reported as a missing file.
            QVERIFY(!run.err.contains("does not exist"));
        }
        if (!folders && !error.isEmpty())
            QCOMPARE(Files(runFolder), QStringList({texture}));
    }

    // What a killed run left beside the outputs goes with the next run on
    // them; a live writer's temporary stays.
    void killedRunsLeftoversAreRemoved()
    {
#ifdef Q_OS_UNIX
        QTemporaryDir dir;
        WriteTga(dir.filePath("w.tga"), Opaque(8, 8));
        // The child plays a run that dies while writing. SIGKILL cannot be caught, so no
        // destructor or exit handler gets to tidy up, and the partial files stay behind.
        const pid_t child = fork();
        if (child == 0) {
            for (const char* name : {"w.vtf", "w.vmt"})
                (new AtomicFile(dir.filePath(name).toStdString()))->Write("partial", 7);
            std::raise(SIGKILL);
        }
        // Also reaps the child: until then a killed process still has its entry, and its id could
        // pass for that of a living one.
        QVERIFY(waitpid(child, nullptr, 0) == child);
        // The texture and the two partial files, which proves that there is something for the next
        // run to remove.
        QCOMPARE(Files(dir.path()).size(), 3);
        // A temporary of the test's own process, alive until the function ends. It belongs to the
        // same output as one of the leftovers, so the output's name alone cannot tell the two
        // apart.
        AtomicFile live(dir.filePath("w.vtf").toStdString());
        const QStringList before = Files(dir.path());

        QCOMPARE(RunVtex(dir.path(), {"-nopause", "-shader", "x", "w.tga"}).exitCode, 0);
        // Finds the live temporary by the process id within its name; the child's had another id.
        const QString liveName = before.filter(QString(".vtex-%1-").arg(getpid())).join("");
        QCOMPARE(Files(dir.path()), QStringList({RecordOf("w.vtf"), liveName, "w.tga", "w.vmt", "w.vtf"}));
#else
        QSKIP("processes are killed by signals on POSIX systems only");
#endif
    }

    // Lock files that killed runs left do not pile up: a run that writes
    // into the folder removes them, and a tree run removes those of the
    // textures it finds up to date; a live run's lock stays.
    void killedRunsLocksAreRemoved()
    {
#ifdef Q_OS_UNIX
        QTemporaryDir dir;
        WriteTga(dir.filePath("w.tga"), Opaque(8, 8));
        WriteTga(dir.filePath("up.tga"), Opaque(8, 8));
        // Dates the textures an hour back before the first run, so that they are clearly older
        // than the outputs made from them.
        for (const char* file : {"w.tga", "up.tga"}) {
            QFile image(dir.filePath(file));
            QVERIFY(image.open(QIODevice::ReadWrite));
            QVERIFY(image.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        }
        // Gives up.tga its outputs and record, which the tree run at the end needs to find it up
        // to date.
        QCOMPARE(RunVtex(dir.path(), {"-nopause", "up.tga"}).exitCode, 0);
        // Forks a child that takes the locks and is killed with them, so their files stay although
        // nobody holds them. The locks are never deleted on purpose; the result is true once the
        // child has been reaped.
        auto leaveLocks = [&](const QStringList& textures) {
            const pid_t child = fork();
            if (child == 0) {
                for (const QString& texture : textures)
                    new FileLock(OutputLockFile(dir.filePath(texture).toStdString()), {});
                std::raise(SIGKILL);
            }
            return waitpid(child, nullptr, 0) == child;
        };
        // One lock for the texture compiled next, one for a texture that does not exist and one
        // for a texture that the next run does not touch.
        QVERIFY(leaveLocks({"w.vtf", "gone.vtf", "up.vtf"}));
        const FileLock live(OutputLockFile(dir.filePath("live.vtf").toStdString()), {});
        // A lock file is named after its output's stem, with a dot in front: gone.vtf gives
        // .gone.vtex.lock.
        const QStringList locks = {".gone.vtex.lock", ".live.vtex.lock", ".up.vtex.lock", ".w.vtex.lock"};
        QCOMPARE(Files(dir.path()).filter(".vtex.lock"), locks);

        // A run on w.tga alone clears the dead locks of the other two as well, and leaves the one
        // held by the test.
        QCOMPARE(RunVtex(dir.path(), {"-nopause", "w.tga"}).exitCode, 0);
        QCOMPARE(Files(dir.path()).filter(".vtex.lock"), QStringList({".live.vtex.lock"}));

        // Up to date, nothing is written into the folder: its own lock goes all the same.
        QVERIFY(leaveLocks({"up.vtf"}));
        const Run tree = RunVtex(dir.path(), {"-nopause", "-r", "."});
        QVERIFY2(tree.out.contains("] up.tga: up to date\n"), qPrintable(tree.out));
        QCOMPARE(Files(dir.path()).filter(".vtex.lock"), QStringList({".live.vtex.lock"}));
#else
        QSKIP("processes are killed by signals on POSIX systems only");
#endif
    }

    void pausesUntilEnterUnlessNoPause()
    {
        QTemporaryDir dir;
        WriteTga(dir.filePath("w.tga"), Opaque(8, 8));
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.start(VTEX_PROGRAM_PATH, {"w.tga"});
        QVERIFY(process.waitForStarted());
        // The run must still be there after half a second, and the check below finds the texture
        // already written: the wait comes after the work, not before it.
        QVERIFY(!process.waitForFinished(500));  // waiting for a line
        QVERIFY(QFile::exists(dir.filePath("w.vtf")));
        // A bare line break is enough to end the wait, and the exit code is still that of the
        // compilation.
        process.write("\n");
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitCode(), 0);
        QVERIFY(QString::fromUtf8(process.readAllStandardOutput()).trimmed().endsWith("Press Enter to continue..."));

        // End of input ends the wait too, also after a failure.
        const Run failed = RunVtex(dir.path(), {"missing.tga"});
        QCOMPARE(failed.exitCode, 1);
        QVERIFY(failed.out.contains("Press Enter to continue..."));
        QVERIFY(!RunVtex(dir.path(), {"-nopause", "w.tga"}).out.contains("Press Enter"));
    }
};

// The GUI-less main creates a QCoreApplication for the processes the tests start and needs no
// display.
QTEST_GUILESS_MAIN(VtexProgramTest)
#include "VtexProgramTest.moc"
