// Runs the built compiler on what a materialsrc tree holds beyond the window's
// flags (the compile parameters of the options file, animations, cube maps,
// normal maps, alpha-tested foliage, HDR images) and reads every file back
// with the test reader.
#include "VtexRun.h"
#include "output/VtfWriter.h"
#include "pipeline/AlphaCoverage.h"
#include "pipeline/HalfFloat.h"
#include "vtex/testsupport/TestTextures.h"
#include "vtex/testsupport/VtfImages.h"
#include "vtf/VtfDecode.h"
#include "vtf/VtfFile.h"

#include <QTemporaryDir>

#include <cmath>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/resource.h>
#endif

using namespace vtex;
using namespace vtex::test;

namespace {

// A parse error is only printed and handed back in the result's error field, so a test that must
// stop on it compares that field with the empty string itself.
vtf::File ReadBack(const QString& path)
{
    vtf::File vtf = vtf::ReadFile(path.toStdString());
    if (!vtf.error.empty())
        qWarning("%s: %s", qPrintable(path), vtf.error.c_str());
    return vtf;
}

// The bytes are copied, so the result may outlive a temporary vector passed in, as the one from
// EncodePfm is. The cast is needed because QByteArray takes char, not std::uint8_t.
QByteArray Bytes(const std::vector<std::uint8_t>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

RgbaImage Solid(int side, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255)
{
    return MakeSolid(side, side, r, g, b, a);
}

// The colour of a stored image's first texel and the largest distance of any texel from it.
struct Flatness {
    std::uint8_t rgba[4];
    int spread = 0;
};
// Works on the decoded image, so both the reference texel and the spread include what block
// compression did to the colours. The image must have at least one texel, because four bytes are
// copied from its start unconditionally.
Flatness Flat(const vtf::File& vtf, std::uint32_t level, std::uint32_t frame, std::uint32_t face)
{
    const RgbaImage image = DecodeVtfImage(vtf, level, frame, face);
    Flatness flat;
    std::copy_n(image.pixels.get(), 4, flat.rgba);
    // The index modulo 4 pairs a byte with the same channel of the first texel: byte 9 is the
    // green of the third texel and is compared with rgba[1]. Alpha counts toward the spread like
    // the colours.
    for (std::size_t i = 0; i < image.ByteCount(); ++i)
        flat.spread = std::max(flat.spread, std::abs(int(image.pixels[i]) - int(flat.rgba[i % 4])));
    return flat;
}

// Maps a byte from 0..255 to -1..1: 0 gives -1, 255 gives 1, and 127 and 128 give about -0.004 and
// 0.004. No byte maps to exactly zero, so a decoded normal never has length zero and CheckNormals
// can divide by it.
std::array<double, 3> NormalAt(const RgbaImage& image, int x, int y)
{
    const std::uint8_t* p = image.Row(y) + x * 4;
    return {p[0] / 127.5 - 1.0, p[1] / 127.5 - 1.0, p[2] / 127.5 - 1.0};
}

double Length(const std::array<double, 3>& v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// The largest distance of a level's texels from unit length, and from the
// renormalised mean of the four texels above each one.
struct NormalErrors {
    // Both are maxima over the whole level and grow from zero, so a single bad texel is enough to
    // fail a test.
    double length = 0, direction = 0;
};
// The image passed as above must be the level directly over the other one, because texel x, y is
// checked against the 2 x 2 block starting at 2x, 2y. Alpha is ignored.
NormalErrors CheckNormals(const RgbaImage& above, const RgbaImage& level)
{
    NormalErrors errors;
    for (int y = 0; y < level.height; ++y) {
        for (int x = 0; x < level.width; ++x) {
            const auto n = NormalAt(level, x, y);
            errors.length = std::max(errors.length, std::abs(Length(n) - 1.0));
            std::array<double, 3> sum{};
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    // The clamp repeats the last row or column once the upper level is one texel
                    // wide or high: above a 2 x 1 level lies one of 4 x 1, where dy = 1 would
                    // otherwise read row 1, past the image.
                    const auto parent =
                        NormalAt(above, std::min(above.width - 1, 2 * x + dx), std::min(above.height - 1, 2 * y + dy));
                    const double length = Length(parent);
                    // Each parent is brought to unit length first, so that the rounding of its
                    // stored bytes does not give it more or less weight than its neighbours.
                    for (int c = 0; c < 3; ++c)
                        sum[std::size_t(c)] += parent[std::size_t(c)] / length;
                }
            }
            // The sum points the same way as the mean, so dividing it by its own length gives the
            // renormalised mean without dividing by four first.
            const double length = Length(sum);
            for (std::size_t c = 0; c < 3; ++c)
                errors.direction = std::max(errors.direction, std::abs(n[c] - sum[c] / length));
        }
    }
    return errors;
}

// Bits of the header's flags word, written out as numbers so that the tests check the values
// stored in the file and not merely that two uses of one name agree.
constexpr std::uint32_t kClampS = 0x4, kClampT = 0x8, kNoMip = 0x100, kEightBit = 0x2000, kEnvMap = 0x4000;
// Values of the header's format field, signed because the tests compare them with header.format as
// int columns.
constexpr int kBgr888 = 3, kBgra8888 = 12, kDxt1 = 13, kDxt5 = 15, kRgbaHalf = 24;

}  // namespace

using ImageMaker = RgbaImage (*)(int, int);
// QTest columns keep their values through Qt's meta-type system, which has to know the type. The
// macro specialises a global template, so it stands outside the unnamed namespace, and the alias
// gives it a plain type name to work with.
Q_DECLARE_METATYPE(ImageMaker)

class VtexTextureKindsTest : public QObject {
    Q_OBJECT

private slots:
    // By the Qt Test convention a slot named X_data fills the table for slot X, which then runs
    // once for each row; QFETCH reads a column by its name and type, so both must match what is
    // declared here.
    void compileParameters_data()
    {
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<ImageMaker>("make");  // made 64 x 32
        QTest::addColumn<int>("format");
        QTest::addColumn<quint32>("flags");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("mipCount");
        QTest::addColumn<float>("bumpScale");

        // The first image ends up as DXT1 and the second as DXT5 with the eight-bit alpha flag
        // unless an option says otherwise, which is why the expected format and flags differ
        // between the rows.
        const ImageMaker opaque = MakeBrickTexture, alpha = MakeDecalTexture;
        const std::pair<const char*, quint32> flags[] = {
            {"pointsample", 0x1},   {"trilinear", 0x2},           {"anisotropic", 0x10},   {"clampu", 0x2000000},
            {"border", 0x20000000}, {"nodebug", 0x20000},         {"singlecopy", 0x40000}, {"procedural", 0x800},
            {"allmips", 0x400},     {"vertextexture", 0x4000000}, {"normal", 0x80},        {"ssbump", 0x8000000},
        };
        // One row for each option, expecting that option's bit and nothing else in the flags. A 64
        // x 32 image has seven levels, its longer side running 64, 32, 16, 8, 4, 2, 1.
        for (const auto& [name, bit] : flags)
            QTest::newRow(name) << QByteArray(name) + " 1\r\n" << opaque << kDxt1 << bit << 64 << 32 << 7 << 1.0f;
        // Quotes around names and values are accepted, and pairs need no line break between them:
        // both bits must arrive.
        QTest::newRow("quoted pairs on one line") << QByteArray("\"clamps\" \"1\" \"clampt\" \"1\"") << opaque << kDxt1
                                                  << (kClampS | kClampT) << 64 << 32 << 7 << 1.0f;
        QTest::newRow("bumpscale") << QByteArray("bumpscale 2.5") << opaque << kDxt1 << 0u << 64 << 32 << 7 << 2.5f;
        // This row and the next use the same image with alpha. Only the option makes the
        // difference between DXT1 without flags and DXT5 with the eight-bit alpha flag.
        QTest::newRow("stripalphachannel")
            << QByteArray("stripalphachannel 1") << alpha << kDxt1 << 0u << 64 << 32 << 7 << 1.0f;
        QTest::newRow("without stripalphachannel")
            << QByteArray() << alpha << kDxt5 << kEightBit << 64 << 32 << 7 << 1.0f;
        // Halving 64 x 32 twice gives 16 x 8, which leaves the five levels 16, 8, 4, 2 and 1.
        QTest::newRow("maxwidth") << QByteArray("maxwidth 16") << opaque << kDxt1 << 0u << 16 << 8 << 5 << 1.0f;
        // The width alone would allow the full image, but the height must drop from 32 past 16 to
        // 8 to fit under 12. The width is halved along with it, hence 16 x 8.
        QTest::newRow("maxheight below maxwidth")
            << QByteArray("maxwidth 64\nmaxheight 12") << opaque << kDxt1 << 0u << 16 << 8 << 5 << 1.0f;
        // The limit is a ceiling, not a target size: the largest level no wider than 40 is 32 x
        // 16. The nomip here has no value after it and still counts as switched on.
        QTest::newRow("maxwidth not a power of two, nomip")
            << QByteArray("maxwidth 40 nomip") << alpha << kDxt5 << (kNoMip | kEightBit) << 32 << 16 << 1 << 1.0f;
        // A limit above the image's own size changes nothing; the image is not enlarged to meet
        // it.
        QTest::newRow("maxwidth beyond the image")
            << QByteArray("maxwidth 4096") << opaque << kDxt1 << 0u << 64 << 32 << 7 << 1.0f;
        // Mixes the forms a file may use: several names on a line without values, a name led by an
        // ampersand, a negative number and a trailing comment. The 32 x 16 that maxwidth leaves
        // has six levels.
        QTest::newRow("all of them, uncompressed")
            << QByteArray(
                   "pointsample trilinear anisotropic clampu border nodebug singlecopy procedural allmips "
                   "vertextexture ssbump\r\n&nocompress\r\nbumpscale -1 // inverted\r\nmaxwidth 32\r\n")
            << alpha << kBgra8888
            << quint32(0x1 | 0x2 | 0x10 | 0x2000000 | 0x20000000 | 0x20000 | 0x40000 | 0x800 | 0x400 | 0x4000000 |
                       0x8000000 | kEightBit)
            << 32 << 16 << 6 << -1.0f;
    }
    // Writes the image and an options file of the same base name, compiles the image and checks
    // the header that was stored. The size columns hold what should come out; the image going in
    // is 64 x 32 in each row.
    void compileParameters()
    {
        QFETCH(QByteArray, options);
        QFETCH(ImageMaker, make);
        QFETCH(int, format);
        QFETCH(quint32, flags);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, mipCount);
        QFETCH(float, bumpScale);
        QTemporaryDir dir;
        WriteTga(dir.filePath("w.tga"), make(64, 32));
        WriteBytes(dir.filePath("w.txt"), options);
        const Run run = RunVtex(dir.path(), {"-nopause", "-strict", "w.tga"});
        QCOMPARE(run.exitCode, 0);
        // Empty error output is required besides exit code 0, so a complaint about an option fails
        // the row even when a texture was made.
        QCOMPARE(run.err, QString());

        const vtf::File vtf = ReadBack(dir.filePath("w.vtf"));
        QCOMPARE(QString::fromStdString(vtf.error), QString());
        const vtf::Header& header = vtf.header;
        QCOMPARE(header.format, format);
        // The whole word is compared, so an unexpected extra flag fails as surely as a missing
        // one.
        QCOMPARE(header.flags, flags);
        QCOMPARE(int(header.width), width);
        QCOMPARE(int(header.height), height);
        QCOMPARE(int(header.mipCount), mipCount);
        QCOMPARE(header.bumpScale, bumpScale);
        QCOMPARE(int(header.frames), 1);
        QCOMPARE(int(header.firstFrame), 0);
        QCOMPARE(int(header.thumbnailWidth), std::min(16, width));
        // The multiplication comes first because this is integer arithmetic: 16 * 32 / 64 is 8,
        // while 32 / 64 taken first would be 0.
        QCOMPARE(int(header.thumbnailHeight), std::min(16, width) * height / width);
    }

    // The largest level that maxwidth leaves is the full chain's level at that size.
    void maxWidthStartsTheChainLower()
    {
        QTemporaryDir dir;
        // Both textures start from the same picture under different names, since an options file
        // applies to the image that shares its base name. Only small.tga gets the limit.
        WriteTga(dir.filePath("full.tga"), MakeBrickTexture(128, 64));
        WriteTga(dir.filePath("small.tga"), MakeBrickTexture(128, 64));
        WriteBytes(dir.filePath("small.txt"), "maxwidth 32");
        QCOMPARE(RunVtex(dir.path(), {"-nopause", "full.tga"}).exitCode, 0);
        QCOMPARE(RunVtex(dir.path(), {"-nopause", "small.tga"}).exitCode, 0);
        const vtf::File full = ReadBack(dir.filePath("full.vtf")), small = ReadBack(dir.filePath("small.vtf"));
        // From 128 to 32 is two halvings, so the limited chain of six levels is two short of the
        // full eight. This is checked before the loop, which relies on it to keep level + 2 inside
        // the full chain.
        QCOMPARE(small.MipCount() + 2, full.MipCount());
        for (std::uint32_t level = 0; level < small.MipCount(); ++level)
            QVERIFY(std::ranges::equal(small.Image(level), full.Image(level + 2)));
        // The thumbnail must not depend on the limit either: it is byte for byte the one of the
        // full texture.
        QVERIFY(std::ranges::equal(small.Thumbnail(), full.Thumbnail()));
    }

    // Bump maps hold data, not colours: their levels are plain means of the bytes.
    void ssbumpLevelsAverageTheBytes()
    {
        // Uncompressed storage keeps the bytes exact, and nonice selects the plain 2 x 2 box, so
        // the one texel of level 1 can be predicted: (0 + 255 + 255 + 0) / 4 = 127.5, rounded to
        // 128. It is stored blue first, so red is byte 2.
        QTemporaryDir dir;
        RgbaImage image = MakeSolid(2, 2, 0, 0, 0);
        const std::uint8_t reds[] = {0, 255, 255, 0};
        for (int i = 0; i < 4; ++i)
            image.pixels[std::size_t(i) * 4] = reds[i];
        WriteTga(dir.filePath("b.tga"), image);
        WriteBytes(dir.filePath("b.txt"), "ssbump 1\nnocompress 1\nnonice 1\n");
        QCOMPARE(RunVtex(dir.path(), {"-nopause", "b.tga"}).exitCode, 0);
        const vtf::File vtf = ReadBack(dir.filePath("b.vtf"));
        QCOMPARE(vtf.header.format, kBgr888);
        QCOMPARE(int(vtf.Image(1)[2]), 128);  // red of the 1 x 1 level; 188 if it were averaged as sRGB colour
    }

    // Compiles one picture twice, as a normal map and as an ordinary colour texture. The second is
    // a control: it shows that the fixture and CheckNormals can tell the two ways of filtering
    // apart.
    void normalMapLevelsAreUnitVectors()
    {
        QTemporaryDir dir;
        const RgbaImage source = MakeNormalMap(64, 64);
        WriteTga(dir.filePath("n.tga"), source);
        WriteTga(dir.filePath("c.tga"), source);
        // Without nocompress the errors of block compression would be measured along with those of
        // the filter.
        WriteBytes(dir.filePath("n.txt"), "normal 1\nnocompress 1\n");
        WriteBytes(dir.filePath("c.txt"), "nocompress 1\n");
        QCOMPARE(RunVtex(dir.path(), {"-nopause", "n.tga"}).exitCode, 0);
        QCOMPARE(RunVtex(dir.path(), {"-nopause", "c.tga"}).exitCode, 0);

        const vtf::File normal = ReadBack(dir.filePath("n.vtf"));
        QCOMPARE(normal.header.flags, 0x80u);
        // Each level is checked against the stored level above it and not against the source, so
        // this variable moves down the chain together with the loop.
        RgbaImage above = DecodeVtfImage(normal, 0);
        for (std::uint32_t level = 1; level < normal.MipCount(); ++level) {
            RgbaImage got = DecodeVtfImage(normal, level);
            const NormalErrors errors = CheckNormals(above, got);
            // One step of a byte is 1/127.5 in this range. Rounding moves a component by at most
            // half a step, 1/255, and so the length by at most about 1.73/255 = 0.0068, which
            // stays under the 0.0079 allowed here.
            QVERIFY2(errors.length <= 1.0 / 127, qPrintable(QString("level %1: %2").arg(level).arg(errors.length)));
            QVERIFY2(errors.direction <= 1.0 / 127,
                     qPrintable(QString("level %1: %2").arg(level).arg(errors.direction)));
            // The level just checked becomes the parent of the next. It is moved only after its
            // last use in this round.
            above = std::move(got);
        }

        // The same image as a colour texture is filtered in sRGB and unnormalised: far off.
        const vtf::File colour = ReadBack(dir.filePath("c.vtf"));
        const NormalErrors errors = CheckNormals(DecodeVtfImage(colour, 0), DecodeVtfImage(colour, 1));
        QVERIFY(errors.length > 4.0 / 127);
    }

    // The threshold column repeats what the options say, because the test measures coverage with
    // it. The first two rows name no threshold in their options and are measured at 0.5.
    void alphaTestKeepsCoverage_data()
    {
        QTest::addColumn<ImageMaker>("make");
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<float>("threshold");
        QTest::addColumn<int>("format");
        const ImageMaker foliage = MakeFoliageTexture, soft = MakeDecalTexture;
        QTest::newRow("hard alpha, uncompressed")
            << foliage << QByteArray("alphatest 1\nnocompress 1") << 0.5f << kBgra8888;
        QTest::newRow("hard alpha, DXT5") << foliage << QByteArray("alphatest 1") << 0.5f << kDxt5;
        QTest::newRow("soft alpha, threshold 0.3")
            << soft << QByteArray("alphatest 1\nalphatest_threshhold 0.3\nnocompress 1") << 0.3f << kBgra8888;
        QTest::newRow("soft alpha, threshold 0.8, box filter, DXT5")
            << soft << QByteArray("\"alphatest\" \"1\" \"alphatest_threshhold\" \"0.8\" nonice") << 0.8f << kDxt5;
    }
    // Compiles the same picture with alphatest on and off, then compares the share of passing
    // texels level by level: it must hold steady in the first texture and drift in the second.
    void alphaTestKeepsCoverage()
    {
        QFETCH(ImageMaker, make);
        QFETCH(QByteArray, options);
        QFETCH(float, threshold);
        QFETCH(int, format);
        QTemporaryDir dir;
        WriteTga(dir.filePath("leaves.tga"), make(256, 256));
        WriteTga(dir.filePath("plain.tga"), make(256, 256));
        WriteBytes(dir.filePath("leaves.txt"), options);
        // The twin differs in this one option only, so a difference in coverage can come from
        // nothing else. The options are spelled in two ways in the table; for a given row one
        // replacement matches and the other does nothing. The copy is there because replace edits
        // in place.
        WriteBytes(dir.filePath("plain.txt"), QByteArray(options)
                                                  .replace("alphatest 1", "alphatest 0")
                                                  .replace("\"alphatest\" \"1\"", "\"alphatest\" \"0\""));
        QCOMPARE(RunVtex(dir.path(), {"-nopause", "-strict", "leaves.tga"}).exitCode, 0);
        QCOMPARE(RunVtex(dir.path(), {"-nopause", "-strict", "plain.tga"}).exitCode, 0);

        // Returns the stored format and the coverage of each level that is large enough, from the
        // largest down. Coverage is measured on the decoded texels, so the effects of DXT5 are
        // included.
        auto coverages = [&](const QString& file) {
            const vtf::File vtf = ReadBack(dir.filePath(file));
            std::vector<double> result;
            for (std::uint32_t level = 0; level < vtf.MipCount(); ++level) {
                // One texel of an 8 x 8 level is 1.6 % of it, within the tolerance, while one of a
                // 4 x 4 level is already 6.25 %. The loop therefore ends after 8 x 8, the sixth
                // level of a 256 x 256 image.
                if (vtf.LevelWidth(level) * vtf.LevelHeight(level) < 64)
                    break;  // too few texels to come within 2 %
                result.push_back(AlphaTestCoverage(DecodeVtfImage(vtf, level), threshold));
            }
            return std::pair(vtf.header.format, result);
        };
        const auto [gotFormat, kept] = coverages("leaves.vtf");
        QCOMPARE(gotFormat, format);
        // The count is pinned down before the loop, which would otherwise pass without checking
        // anything if the texture had come out with a single level.
        QCOMPARE(kept.size(), std::size_t(6));  // 256 down to 8
        for (std::size_t level = 1; level < kept.size(); ++level)
            QVERIFY2(std::abs(kept[level] - kept[0]) <= 0.02,
                     qPrintable(QString("level %1: %2 against %3").arg(level).arg(kept[level]).arg(kept[0])));

        // Without it the foliage thins out or fills in: the fixture is one that needs it.
        const auto plain = coverages("plain.vtf").second;
        double worst = 0;
        for (double coverage : plain)
            worst = std::max(worst, std::abs(coverage - plain[0]));
        // More than twice the tolerance above, so the first half of the test could not have passed
        // by luck on an image whose coverage holds by itself.
        QVERIFY2(worst > 0.05, qPrintable(QString::number(worst)));
    }

    // A texel passes at threshold T when its alpha is at least T x 255
    // rounded up: 153 at 0.6, however the float stores 0.6.
    void alphaTestThresholdIsAtLeastT_data()
    {
        // The float nearest 0.6 is slightly above it, so multiplying by 255 gives a little more
        // than 153, and simple rounding up would ask for 154. The rows at 0.8, 0.2 and 0.4 have
        // the same trap. Those at 0.00001 and 0.99999 bound the correction from the other side:
        // 0.00255 must still round up to 1, and 254.997 up to 255.
        QTest::addColumn<float>("threshold");
        QTest::addColumn<int>("alpha");
        QTest::addColumn<bool>("passes");
        const std::tuple<float, int, bool> rows[] = {
            {0.6f, 153, true},    {0.6f, 152, false},    {0.5f, 128, true},      {0.5f, 127, false},
            {0.8f, 204, true},    {0.2f, 51, true},      {0.2f, 50, false},      {0.4f, 102, true},
            {0.0f, 0, true},      {1.0f, 255, true},     {1.0f, 254, false},     {0.00001f, 1, true},
            {0.00001f, 0, false}, {0.99999f, 255, true}, {0.99999f, 254, false},
        };
        for (const auto& [threshold, alpha, passes] : rows)
            QTest::addRow("%g, alpha %d", double(threshold), alpha) << threshold << alpha << passes;
    }
    void alphaTestThresholdIsAtLeastT()
    {
        QFETCH(float, threshold);
        QFETCH(int, alpha);
        QFETCH(bool, passes);
        // All texels share one alpha, so the coverage can only be exactly 0 or exactly 1.
        QCOMPARE(AlphaTestCoverage(Solid(4, 9, 9, 9, std::uint8_t(alpha)), threshold), passes ? 1.0 : 0.0);
    }

    // The same through the compiler: the levels below keep the share of
    // texels that pass, so texels of alpha 153 at 0.6 must count.
    void alphaTestThresholdInTheCompiler_data()
    {
        // Each alpha sits on the limit of its threshold or one below it: 0.6 x 255 is 153 and 0.8
        // x 255 is 204. Half of the texels carry it, so the coverage is 0.5 if it counts and 0 if
        // it does not.
        QTest::addColumn<QByteArray>("threshold");
        QTest::addColumn<int>("alpha");
        QTest::addColumn<double>("coverage");  // of the level below
        QTest::newRow("153 at 0.6 passes") << QByteArray("0.6") << 153 << 0.5;
        QTest::newRow("152 at 0.6 fails") << QByteArray("0.6") << 152 << 0.0;
        QTest::newRow("204 at 0.8 passes") << QByteArray("0.8") << 204 << 0.5;
    }
    void alphaTestThresholdInTheCompiler()
    {
        QFETCH(QByteArray, threshold);
        QFETCH(int, alpha);
        QFETCH(double, coverage);
        RgbaImage image = Solid(16, 200, 100, 50);
        for (int y = 0; y < 16; ++y) {
            // Any 2 x 2 block holds two texels of this alpha and two of zero. Their plain mean for
            // 153 is 76.5, far below the limit, so a level that was merely averaged would have no
            // passing texel at all.
            for (int x = 0; x < 16; ++x)
                image.Row(y)[x * 4 + 3] = (x + y) % 2 ? std::uint8_t(alpha) : 0;  // a checkerboard: half pass
        }
        QTemporaryDir dir;
        WriteTga(dir.filePath("fence.tga"), image);
        // Kept uncompressed because block compression could shift an alpha of 153 by a step, and
        // one step decides whether it passes.
        WriteBytes(dir.filePath("fence.txt"), "alphatest 1\nalphatest_threshhold " + threshold + "\nnocompress 1\n");
        QCOMPARE(RunVtex(dir.path(), {"-nopause", "-strict", "fence.tga"}).exitCode, 0);
        const vtf::File vtf = ReadBack(dir.filePath("fence.vtf"));
        const float t = threshold.toFloat();
        // Level 0 is held to the same figure as level 1. This confirms that the stored image still
        // has the pattern before the level made from it is judged.
        QCOMPARE(AlphaTestCoverage(DecodeVtfImage(vtf, 0), t), coverage);
        QCOMPARE(AlphaTestCoverage(DecodeVtfImage(vtf, 1), t), coverage);
    }

    // Starts from the options file instead of an image: its startframe and endframe name the
    // numbered images, which must become the frames of one texture in ascending order.
    void animationFramesInOrder()
    {
        QTemporaryDir dir;
        const std::uint8_t reds[] = {10, 80, 160, 240};
        // Three digits with leading zeros give fire001.tga to fire004.tga. A single frame with
        // alpha is enough to make the whole texture DXT5, since one format serves all frames.
        for (int i = 0; i < 4; ++i)  // frames 1 to 4; frame 3 has some alpha
            WriteTga(dir.filePath(QString("fire%1.tga").arg(i + 1, 3, 10, QChar('0'))),
                     Solid(16, reds[i], 100, 50, i == 2 ? 128 : 255));
        // Black, so it would show up as a wrong red in frame 0 if the range were ignored.
        WriteTga(dir.filePath("fire000.tga"), Solid(16, 0, 0, 0));  // outside the range
        WriteBytes(dir.filePath("fire.txt"), "startframe 1\r\nendframe 4\r\n");
        const Run run = RunVtex(dir.path(), {"-nopause", "fire.txt"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains("  image:    TGA, 16 x 16, 8-bit alpha, 4 frames\n"), qPrintable(run.out));

        const vtf::File vtf = ReadBack(dir.filePath("fire.vtf"));
        QCOMPARE(QString::fromStdString(vtf.error), QString());
        QCOMPARE(vtf.Frames(), 4u);
        // Stored frames count from 0 whatever number the first image has: fire001.tga is frame 0
        // here.
        QCOMPARE(int(vtf.header.firstFrame), 0);
        QCOMPARE(vtf.Faces(), 1u);
        QCOMPARE(vtf.header.format, kDxt5);
        QCOMPARE(vtf.header.flags, kEightBit);
        QCOMPARE(vtf.MipCount(), 5u);
        for (std::uint32_t level = 0; level < vtf.MipCount(); ++level) {
            for (std::uint32_t frame = 0; frame < 4; ++frame) {
                const Flatness flat = Flat(vtf, level, frame, 0);
                QVERIFY(flat.spread <= 1);
                // Compression may move the red a little, but the frames' reds lie at least 70
                // apart, so a tolerance of 4 cannot hide two frames that changed places.
                QVERIFY2(std::abs(flat.rgba[0] - reds[frame]) <= 4, qPrintable(QString::number(flat.rgba[0])));
                QCOMPARE(int(flat.rgba[3]), frame == 2 ? 128 : 255);
            }
        }
        // The frame images must not be compiled into textures of their own as well.
        QCOMPARE(Files(dir.path()).filter(".vtf"), QStringList({"fire.vtf"}));
    }

#ifdef Q_OS_LINUX
    // The file is written piece by piece while the texture is made; a write
    // failing part way (here past a limit on a file's size, in the middle of
    // the second frame's largest level) must still leave the old file alone
    // and no temporary behind.
    void failedWriteLeavesNoTrace()
    {
        // Runs the compiler under a limit on file size that is reached part way through the
        // output, then once more without it to show that the limit alone made the difference.
        QTemporaryDir dir;
        for (int i = 0; i < 2; ++i)
            WriteTga(dir.filePath(QString("anim%1.tga").arg(i, 3, 10, QChar('0'))), MakeNoiseImage(256, 256));
        WriteBytes(dir.filePath("anim.txt"), "startframe 0\nendframe 1\n");
        WriteBytes(dir.filePath("anim.vtf"), "older");
        // Describes the texture the compiler is about to write, so that its layout can be worked
        // out beforehand. Size, frames, thumbnail and the nine levels from 256 down to 1 must
        // match what the run makes, or the limit falls in another place.
        VtfHeader header;
        header.width = header.height = 256;
        header.frames = 2;
        header.mipCount = 9;
        header.thumbnailWidth = header.thumbnailHeight = 16;
        // The second frame's largest image starts here, after the smaller levels and the first
        // frame. Even at DXT1's half byte a texel it is 32768 bytes long, so 1000 bytes further is
        // still inside it.
        const rlim_t limit = VtfLayout(header, 1).ImageOffset(0, 1) + 1000;
        // Taken after the old anim.vtf is in place, so the comparisons below cover it together
        // with the inputs.
        const QStringList before = Files(dir.path());

        QProcess process;
        process.setWorkingDirectory(dir.path());
        // The modifier runs in the child between fork and exec, so the limit and the signal
        // setting reach the compiler only. Set in the test itself, they would hit the files it
        // writes later too.
        process.setChildProcessModifier([limit] {
            // The default action of this signal kills the process. An ignored signal stays ignored
            // across exec, so the compiler gets the error EFBIG from its write instead, whose text
            // is the one expected below.
            std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the run
            const rlimit fileSize{limit, limit};
            setrlimit(RLIMIT_FSIZE, &fileSize);
        });
        process.start(VTEX_PROGRAM_PATH, {"-nopause", "anim.txt"});
        // Gives the compiler an end of file on its standard input, so it cannot sit waiting for a
        // key or for more data.
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished(120000));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        // Checked before the exit code, which means something only if the process ended by itself
        // and did not crash.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        QVERIFY2(err.contains("anim.vtf: cannot write the file: File too large"), qPrintable(err));
        QCOMPARE(Files(dir.path()), before);
        QCOMPARE(ReadBytes(dir.filePath("anim.vtf")), QByteArray("older"));

        // The same run without the limit replaces it.
        const Run run = RunVtex(dir.path(), {"-nopause", "anim.txt"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(ReadBack(dir.filePath("anim.vtf")).Frames(), 2u);
        // The successful run adds one name to the directory, the record kept for anim.vtf; the
        // texture itself takes the place of the old file.
        QCOMPARE(Files(dir.path()), QStringList{RecordOf("anim.vtf")} + before);
    }
#endif

    // A cube map of version 7.2 holds seven faces, the seventh the sphere map
    // made from the six, and first frame 0: the engine reads seven faces for
    // every such file and does not look at the first frame. The layout is
    // checked by hand: header, thumbnail, then each level from the smallest,
    // its faces in the order rt lf bk ft up dn sphere.
    void cubeMapFacesInOrder()
    {
        QTemporaryDir dir;
        const char* suffixes[] = {"rt", "LF", "bk", "ft", "up", "dn"};  // any letter case
        // The red of a face is 40 times its place in the order, from 0 to 200, so a swapped pair
        // is off by at least 40 where 4 is allowed.
        for (int face = 0; face < 6; ++face)
            WriteTga(dir.filePath(QString("sky%1.tga").arg(suffixes[face])), Solid(8, std::uint8_t(40 * face), 7, 9));
        // An empty options file is enough: with no frames named and no image called sky, the six
        // suffixed images make it a cube map.
        WriteBytes(dir.filePath("sky.txt"), "");
        const Run run = RunVtex(dir.path(), {"-nopause", "sky.txt"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains("  image:    TGA, 8 x 8, no alpha, cube map of 6 faces and the sphere map made from "
                                  "them\n"),
                 qPrintable(run.out));

        const vtf::File vtf = ReadBack(dir.filePath("sky.vtf"));
        QCOMPARE(QString::fromStdString(vtf.error), QString());
        QCOMPARE(vtf.header.flags, kEnvMap);
        QCOMPARE(int(vtf.header.firstFrame), 0);
        QCOMPARE(vtf.Faces(), 7u);
        QCOMPARE(vtf.Frames(), 1u);
        QCOMPARE(vtf.MipCount(), 4u);

        const QByteArray bytes = ReadBytes(dir.filePath("sky.vtf"));
        // Reads two bytes, low byte first. The casts through std::uint8_t matter where char is
        // signed: a byte of 0x80 or more would otherwise become negative and fill the upper bits.
        auto u16 = [&](qsizetype at) { return int(std::uint8_t(bytes[at])) | int(std::uint8_t(bytes[at + 1])) << 8; };
        QCOMPARE(u16(20) | u16(22) << 16, int(kEnvMap));
        QCOMPARE(u16(24), 1);                       // frames
        QCOMPARE(u16(26), 0);                       // first frame
        // Indexed by level. DXT1 takes 8 bytes for each 4 x 4 block, so 8 x 8 needs four blocks,
        // and the levels of 4, 2 and 1 texels still take a whole block each.
        const int levelBytes[] = {4 * 8, 8, 8, 8};  // DXT1 blocks of 8 x 8 ... 1 x 1
        qsizetype offset = 80 + 4 * 8;              // header, 8 x 8 DXT1 thumbnail
        for (int level = 3; level >= 0; --level) {
            for (std::uint32_t face = 0; face < 7; ++face) {
                // Past the end of the file mid returns fewer bytes, so a file that is too short
                // fails the comparison here.
                const QByteArray image = bytes.mid(offset, levelBytes[level]);
                QVERIFY(std::ranges::equal(image, vtf.Image(std::uint32_t(level), 0, face),
                                           [](char a, std::uint8_t b) { return std::uint8_t(a) == b; }));
                offset += levelBytes[level];
            }
        }
        // Nothing may follow the last image: 112 bytes of header and thumbnail and 7 faces of 32 +
        // 8 + 8 + 8 bytes make 504 in all.
        QCOMPARE(offset, bytes.size());
        for (std::uint32_t level = 0; level < vtf.MipCount(); ++level) {
            // The seventh face is left out because the sphere map mixes the colours of the others
            // and is not flat.
            for (std::uint32_t face = 0; face < 6; ++face) {
                const Flatness flat = Flat(vtf, level, 0, face);
                QVERIFY(flat.spread <= 1);
                QVERIFY2(std::abs(int(flat.rgba[0]) - int(40 * face)) <= 4, qPrintable(QString::number(flat.rgba[0])));
            }
        }
    }

    // The sphere map is what a mirrored ball shows a viewer looking down -Z:
    // up (+Z) at its centre, the four sides around it, down (-Z) at its rim
    // and beyond, each face the right way round. The faces are 32 x 32 in
    // four quadrants of their own colours.
    void sphereMapShowsTheFacesAsAMirroredBall_data()
    {
        // The options column also picks the tolerance in the test: an empty one stands for the
        // DXT1 row.
        QTest::addColumn<bool>("hdr");
        QTest::addColumn<QByteArray>("options");
        QTest::newRow("8-bit, uncompressed") << false << QByteArray("nocompress 1\n");
        QTest::newRow("8-bit, DXT1") << false << QByteArray();
        QTest::newRow("HDR") << true << QByteArray("nomip\n");
    }
    void sphereMapShowsTheFacesAsAMirroredBall()
    {
        QFETCH(bool, hdr);
        QFETCH(QByteArray, options);
        constexpr int side = 32;
        // The colour of face f's quadrant q (0 top left, 1 top right, 2 bottom left, 3 bottom right).
        auto colour = [](int face, int quadrant) {
            return std::array<int, 3>{40 * face + 10, 60 * quadrant + 20, face == 5 ? 240 : 60};
        };
        const char* suffixes[] = {"rt", "lf", "bk", "ft", "up", "dn"};
        QTemporaryDir dir;
        for (int face = 0; face < 6; ++face) {
            RgbaImage image = Solid(side, 0, 0, 0);
            std::vector<float> values;
            for (int y = 0; y < side; ++y) {
                for (int x = 0; x < side; ++x) {
                    // The two comparisons count as 0 or 1: row 20, column 5 gives 1 * 2 + 0, the
                    // bottom left quadrant.
                    const auto c = colour(face, (y >= side / 2) * 2 + (x >= side / 2));
                    for (int i = 0; i < 3; ++i) {
                        image.Row(y)[x * 4 + i] = std::uint8_t(c[std::size_t(i)]);
                        // Dividing by 16 gives values up to 15, well beyond what an 8-bit image
                        // can hold, and a half float stores each of them exactly.
                        values.push_back(float(c[std::size_t(i)]) / 16.0f);
                    }
                }
            }
            const QString name = dir.filePath(QString("sky") + suffixes[face]);
            if (hdr)
                WriteBytes(name + ".pfm", Bytes(EncodePfm(values, side, side, false, -1.0f)));
            else
                WriteTga(name + ".tga", image);
        }
        WriteBytes(dir.filePath("sky.txt"), options);
        QCOMPARE(RunVtex(dir.path(), {"-nopause", "-strict", "sky.txt"}).exitCode, 0);
        const vtf::File vtf = ReadBack(dir.filePath("sky.vtf"));
        QCOMPARE(QString::fromStdString(vtf.error), QString());
        QCOMPARE(vtf.Faces(), 7u);
        QCOMPARE(int(vtf.header.firstFrame), 0);
        QCOMPARE(vtf.LevelWidth(0), std::uint32_t(side));

        // Face 6 is the sphere map. Only one of the two images is filled, depending on the row,
        // and the loop below reads the one that is.
        const RgbaImage ldr = hdr ? RgbaImage{} : DecodeVtfImage(vtf, 0, 0, 6);
        const std::vector<float> floats =
            hdr ? vtf::DecodeRgbaFloat(kRgbaHalf, side, side, vtf.Image(0, 0, 6)) : std::vector<float>{};
        // Texels of the sphere map (x right, y down) and the face and quadrant they show.
        struct Point {
            int x, y, face, quadrant;
        };
        // By the rule of reflection, texel 24, 13 has its centre 0.53 of the radius to the right
        // and 0.16 above the middle. The ball's normal there mirrors the view to about 0.89 right,
        // 0.26 up the picture and 0.39 toward +Z: the right face, in its half nearer to up. At
        // column 29 the Z part is about -0.47, the half nearer to down.
        const Point points[] = {
            {13, 13, 4, 0}, {18, 13, 4, 1}, {13, 18, 4, 2}, {18, 18, 4, 3},  // up, around the centre
            {24, 13, 0, 0}, {29, 13, 0, 1}, {24, 18, 0, 2}, {29, 18, 0, 3},  // right: toward the rim, away from up
            {7, 13, 1, 1},  {2, 13, 1, 0},                                   // left
            {13, 7, 2, 2},  {13, 2, 2, 0},                                   // back, above
            {13, 24, 3, 0}, {13, 29, 3, 2},                                  // front, below
            {0, 0, 5, 0},   {31, 31, 5, 0},                                  // outside the disc: down's centre
        };
        for (const Point& p : points) {
            const auto expected = colour(p.face, p.quadrant);
            for (int c = 0; c < 3; ++c) {
                const double got =
                    hdr ? floats[std::size_t((p.y * side + p.x) * 4 + c)] * 16.0 : double(ldr.Row(p.y)[p.x * 4 + c]);
                // Half floats are allowed 1 % of the value, DXT1 a distance of 12 and uncompressed
                // bytes a single step. The HDR case is decided first, so its own options do not
                // matter here.
                const double tolerance = hdr ? 0.01 * expected[std::size_t(c)] : (options.isEmpty() ? 12 : 1);
                if (p.face == 5 && c == 1)
                    continue;  // down's centre meets all four of its quadrants
                QVERIFY2(std::abs(got - expected[std::size_t(c)]) <= tolerance,
                         qPrintable(QString("texel %1, %2, channel %3: %4, expected %5")
                                        .arg(p.x)
                                        .arg(p.y)
                                        .arg(c)
                                        .arg(got)
                                        .arg(expected[std::size_t(c)])));
            }
        }
    }

    void hdrRoundTrip_data()
    {
        // The sign of a PFM scale gives the byte order, negative for little-endian, and its size
        // is a factor on the pixels. The scale of 2 therefore checks both the swapped bytes and
        // the multiplication.
        QTest::addColumn<bool>("grey");
        QTest::addColumn<float>("scale");
        QTest::addColumn<bool>("throughOptionsFile");
        QTest::newRow("colour, little-endian") << false << -1.0f << false;
        QTest::newRow("colour, big-endian, scale 2") << false << 2.0f << false;
        QTest::newRow("grey, through sky.txt") << true << -1.0f << true;
    }
    void hdrRoundTrip()
    {
        QFETCH(bool, grey);
        QFETCH(float, scale);
        QFETCH(bool, throughOptionsFile);
        const int width = 8, height = 4, channels = grey ? 1 : 3;
        std::vector<float> values;
        // The powers reach 1.37^21 - 1, about 742, and twice that with the scale of 2, far below
        // the largest half of 65504. The first value, 3e-6, is smaller than the least normal half
        // of about 6.1e-5. Where i is a multiple of 22 the value is zero or, at the start, the
        // small one.
        for (int i = 0; i < width * height * channels; ++i)  // up to 1000, down to the half's subnormals
            values.push_back(i == 0 ? 3e-6f : float(std::pow(1.37, i % 22) - 1.0) * (i % 5 == 0 ? 0.001f : 1.0f));
        QTemporaryDir dir;
        WriteBytes(dir.filePath("sky.pfm"), Bytes(EncodePfm(values, width, height, grey, scale)));
        // The options are written in each row, not only in the one that starts from sky.txt, since
        // the second level is checked against the box filter in all of them.
        WriteBytes(dir.filePath("sky.txt"), "nonice 1\n");
        const Run run = RunVtex(dir.path(), {"-nopause", throughOptionsFile ? "sky.txt" : "sky.pfm"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.contains("  image:    PFM, 8 x 4, HDR\n"));

        const vtf::File vtf = ReadBack(dir.filePath("sky.vtf"));
        QCOMPARE(QString::fromStdString(vtf.error), QString());
        QCOMPARE(vtf.header.format, kRgbaHalf);
        QCOMPARE(vtf.header.flags, 0u);
        QCOMPARE(vtf.MipCount(), 4u);
        const std::vector<float> level0 = vtf::DecodeRgbaFloat(kRgbaHalf, 8, 4, vtf.Image(0));
        const float factor = std::abs(scale);
        // The value expected at a texel. A grey file has one value for each texel, which must turn
        // up in all three channels; the sign of the scale is dropped because it is only the byte
        // order.
        auto source = [&](int x, int y, int c) {
            return values[std::size_t((y * width + x) * channels + (grey ? 0 : c))] * factor;
        };
        // The first term is half a step of a normal half, relative to the value. The second is
        // half of the subnormal step 2^-24: 3e-6 is 50.3 such steps and is stored as 50, an error
        // of about 2e-8 where the first term alone would allow only 1.5e-9.
        auto near = [](float got, double expected) {  // half precision: 11 significant bits
            return std::abs(got - expected) <= std::abs(expected) * std::ldexp(1.0, -11) + std::ldexp(1.0, -25);
        };
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                for (int c = 0; c < 3; ++c) {
                    const float got = level0[std::size_t((y * width + x) * 4 + c)];
                    QVERIFY2(
                        near(got, source(x, y, c)),
                        qPrintable(QString("%1 %2 %3: %4 for %5").arg(x).arg(y).arg(c).arg(got).arg(source(x, y, c))));
                }
                // PFM has no alpha, so the compiler must fill in full opacity.
                QCOMPARE(level0[std::size_t((y * width + x) * 4 + 3)], 1.0f);
            }
        }
        // The next level is the plain mean in linear light ("nonice": 2 x 2 box).
        const std::vector<float> level1 = vtf::DecodeRgbaFloat(kRgbaHalf, 4, 2, vtf.Image(1));
        for (int y = 0; y < height / 2; ++y) {
            for (int x = 0; x < width / 2; ++x) {
                for (int c = 0; c < 3; ++c) {
                    // Expected from the source values rather than from the stored level 0, so the
                    // rounding of that level does not enter the mean.
                    const double mean = (source(2 * x, 2 * y, c) + source(2 * x + 1, 2 * y, c) +
                                         source(2 * x, 2 * y + 1, c) + source(2 * x + 1, 2 * y + 1, c)) /
                                        4.0;
                    QVERIFY(near(level1[std::size_t((y * width / 2 + x) * 4 + c)], mean));
                }
            }
        }
    }

    // The header's fields may be parted by any white space, CR LF as Windows
    // tools write it included; the pixels fill the rest of the file.
    void hdrHeaderForms_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<quint32>("firstBits");  // the first float's bits; the others are 0.5
        QTest::newRow("LF") << QByteArray("PF\n4 4\n-1.0\n") << 0x3F000000u;
        QTest::newRow("CR LF") << QByteArray("PF\r\n4 4\r\n-1.0\r\n") << 0x3F000000u;
        QTest::newRow("blanks and tabs") << QByteArray("PF  4\t4 \n -1.0 ") << 0x3F000000u;
        // A first byte that reads as white space is a pixel's all the same.
        QTest::newRow("first byte a line feed") << QByteArray("PF\n4 4\n-1.0\n") << 0x3F00000Au;
        // Little-endian, 0x3F000020 puts the byte 0x20 first, right after the CR LF. A reader that
        // went on skipping white space would swallow it and find 191 of the 192 pixel bytes.
        QTest::newRow("first byte a blank, CR LF") << QByteArray("PF\r\n4 4\r\n-1.0\r\n") << 0x3F000020u;
    }
    void hdrHeaderForms()
    {
        QFETCH(QByteArray, header);
        QFETCH(quint32, firstBits);
        QByteArray bytes = header;
        // Builds the file by hand instead of with EncodePfm, because the exact bytes around the
        // end of the header are what is being tested. The low byte of each float goes first.
        for (int i = 0; i < 4 * 4 * 3; ++i) {
            const quint32 bits = i == 0 ? firstBits : 0x3F000000u;  // 0.5, little-endian as the scale says
            for (int b = 0; b < 4; ++b)
                bytes += char(bits >> (8 * b));
        }
        QTemporaryDir dir;
        WriteBytes(dir.filePath("h.pfm"), bytes);
        const Run run = RunVtex(dir.path(), {"-nopause", "h.pfm"});
        QCOMPARE(run.exitCode, 0);
        const vtf::File vtf = ReadBack(dir.filePath("h.vtf"));
        QCOMPARE(vtf.header.format, kRgbaHalf);
        const std::vector<float> level0 = vtf::DecodeRgbaFloat(kRgbaHalf, 4, 4, vtf.Image(0));
        // The altered first float is at most 32 steps of 2^-24 away from 0.5, about 2e-6, and
        // passes. Pixels read one byte off would be nowhere near it. Every fourth value is the
        // alpha that was filled in.
        for (std::size_t i = 0; i < level0.size(); ++i)
            QVERIFY2(std::abs(level0[i] - (i % 4 == 3 ? 1.0f : 0.5f)) < 1e-3f,
                     qPrintable(QString("%1: %2").arg(i).arg(level0[i])));
    }

    void halfFloatConversionRoundsToNearestEven_data()
    {
        QTest::addColumn<float>("value");
        QTest::addColumn<int>("half");
        // The limit to infinity is 65520, halfway between 65504 and the 65536 that would come
        // next, and the tie goes to the even pattern 0x7c00. Likewise 1 + 2^-11 lies between
        // 0x3c00 and 0x3c01 and goes down, while 1 + 3 x 2^-11 lies between 0x3c01 and 0x3c02 and
        // goes up. 2^-26 is a quarter of the smallest subnormal and becomes zero.
        QTest::newRow("one") << 1.0f << 0x3c00;
        QTest::newRow("minus two") << -2.0f << 0xc000;
        QTest::newRow("largest") << 65504.0f << 0x7bff;
        QTest::newRow("rounds up to infinity") << 65520.0f << 0x7c00;
        QTest::newRow("stays below infinity") << 65519.0f << 0x7bff;
        QTest::newRow("tie rounds to even, down") << float(1.0 + std::ldexp(1.0, -11)) << 0x3c00;
        QTest::newRow("tie rounds to even, up") << float(1.0 + 3 * std::ldexp(1.0, -11)) << 0x3c02;
        QTest::newRow("smallest subnormal") << float(std::ldexp(1.0, -24)) << 0x0001;
        QTest::newRow("below half the smallest") << float(std::ldexp(1.0, -26)) << 0x0000;
        QTest::newRow("largest subnormal") << float(std::ldexp(1023.0, -24)) << 0x03ff;
        QTest::newRow("infinity") << INFINITY << 0x7c00;
    }
    void halfFloatConversionRoundsToNearestEven()
    {
        QFETCH(float, value);
        QFETCH(int, half);
        QCOMPARE(int(FloatToHalf(value)), half);
    }

    // The image is found although its letter case differs from the options file's, and the texture
    // is named after the options file: wall.vtf, not Wall.vtf.
    void optionsFileNamesItsImage()
    {
        QTemporaryDir dir;
        WriteTga(dir.filePath("Wall.TGA"), MakeBrickTexture(16, 16));  // another letter case, as from Windows
        WriteBytes(dir.filePath("wall.txt"), "clamps 1");
        const Run run = RunVtex(dir.path(), {"-nopause", "wall.txt"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains("  options:  wall.txt: clamps\n"), qPrintable(run.out));
        const vtf::File vtf = ReadBack(dir.filePath("wall.vtf"));
        QCOMPARE(vtf.header.flags, kClampS);
        QCOMPARE(int(vtf.header.width), 16);
    }

    void texturesThatCannotBeMade_data()
    {
        // clang-format off
        QTest::addColumn<QStringList>("files");  // written as small images, except *.txt (its content after "=")
        QTest::addColumn<QString>("texture");
        QTest::addColumn<QString>("error");
        QTest::newRow("frame missing") << QStringList{"f.txt=startframe 0 endframe 2", "f000.tga", "f002.tga"}
                                       << "f.txt"
                                       << "f.txt: frame f001 (.tga, .psd, .png, .bmp or .pfm) is not beside it";
        QTest::newRow("only startframe") << QStringList{"f.txt=startframe 0", "f000.tga"} << "f.txt"
                                         << "f.txt: an animation needs both startframe and endframe: endframe is "
                                            "missing";
        QTest::newRow("only endframe") << QStringList{"f.txt=endframe 3", "f000.tga"} << "f.txt"
                                       << "f.txt: an animation needs both startframe and endframe: startframe is "
                                          "missing";
        QTest::newRow("endframe past 999")
            << QStringList{"f.txt=startframe 0\nendframe 1000", "f000.tga", "f001.tga", "f002.tga", "f003.tga"}
            << "f.txt"
            << "f.txt: the animation cannot be made: line 2: the value of endframe must be a whole number from 0 to "
               "999, not \"1000\"";
        // f004 is the first gap, and f005 to f009 are the five more. The message sums them up
        // instead of naming each.
        QTest::newRow("frames missing at the end")
            << QStringList{"f.txt=startframe 0 endframe 9", "f000.tga", "f001.tga", "f002.tga", "f003.tga"} << "f.txt"
            << "f.txt: frame f004 (.tga, .psd, .png, .bmp or .pfm) is not beside it, nor 5 more up to f009 (4 of "
               "frames 0 to 9 are there)";
        QTest::newRow("endframe first") << QStringList{"f.txt=startframe 3 endframe 1", "f001.tga"} << "f.txt"
                                        << "f.txt: endframe 1 comes before startframe 3";
        QTest::newRow("frames of two sizes") << QStringList{"f.txt=startframe 0 endframe 1", "f000.tga", "f001.tga:4"}
                                             << "f.txt" << "f001.tga: the image is 4 x 4, but the first frame is 8 x 8";
        QTest::newRow("face missing") << QStringList{"s.txt=", "srt.tga", "slf.tga", "sbk.tga", "sft.tga", "sup.tga"}
                                      << "s.txt" << "s.txt: cube map face sdn (.tga, .psd, .png, .bmp or .pfm) is not";
        QTest::newRow("face not square")
            << QStringList{"s.txt=", "srt.tga:8x4", "slf.tga", "sbk.tga", "sft.tga", "sup.tga", "sdn.tga"} << "s.txt"
            << "srt.tga: the image is 8 x 4; a cube map face must be square";
        QTest::newRow("nothing it names") << QStringList{"n.txt=nolod"} << "n.txt"
                                          << "n.txt: there is no image n (.tga, .psd, .png, .bmp, .pfm or .vtf) beside it";
        QTest::newRow("HDR cut short") << QStringList{"h.pfm=PF\n4 4\n-1\nshort"} << "h.pfm"
                                       << "h.pfm: the PFM file is truncated: its pixel data ends early";
        // The pixel data is 11 bytes where 12 are needed. The LF of the last CR LF belongs to the
        // header; counted as a pixel byte it would make up the twelfth and hide the shortage.
        QTest::newRow("HDR one byte short, CR LF") << QStringList{"h.pfm=PF\r\n1 1\r\n-1\r\n12345678901"} << "h.pfm"
                                                   << "h.pfm: the PFM file is truncated: its pixel data ends early";
        QTest::newRow("HDR with a byte too many")
            << QStringList{"h.pfm=PF\n1 1\n-1\n1234567890123"} << "h.pfm"
            << "h.pfm: the PFM file's pixel data does not fit its header: the header is followed by 13 bytes, and "
               "1 x 1 x 3 floats take 12";
        // There is no pixel data at all, yet the size is what gets reported: it is judged before
        // the length of the data.
        QTest::newRow("HDR of a bad size") << QStringList{"h.pfm=PF\n3 4\n-1\n"} << "h.pfm"
                                           << "h.pfm: the image is 3 x 4; width and height must each be a power of two";
        // The twelve bytes are exactly what 1 x 1 needs, so the scale is the only thing wrong with
        // this file.
        QTest::newRow("HDR scale of zero") << QStringList{"h.pfm=PF\n1 1\n0\n123456789012"} << "h.pfm"
                                           << "h.pfm: the PFM header's scale must be a number other than 0";
        // clang-format on
    }
    // Writes the files of the row, compiles the named texture and expects exit code 1, the
    // message, and a directory holding just what it held before.
    void texturesThatCannotBeMade()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, texture);
        QFETCH(QString, error);
        QTemporaryDir dir;
        for (const QString& file : files) {
            const qsizetype equals = file.indexOf('='), colon = file.indexOf(':');
            // Tested before the colon, so that a file's content may hold colons of its own. A name
            // ending in the equals sign, such as s.txt=, makes an empty file.
            if (equals > 0) {
                WriteBytes(dir.filePath(file.left(equals)), file.mid(equals + 1).toUtf8());
            } else {
                // A name alone means 8 x 8, one number a square and two numbers width by height:
                // f001.tga:4 is 4 x 4 and srt.tga:8x4 is 8 wide and 4 high.
                const QStringList size = colon > 0 ? file.mid(colon + 1).split('x') : QStringList{"8"};
                const int w = size[0].toInt(), h = size.value(1, size[0]).toInt();
                // Without a colon the position is -1, for which left returns the whole name.
                WriteTga(dir.filePath(file.left(colon)), MakeSolid(w, h, 1, 2, 3));
            }
        }
        const QStringList before = Files(dir.path());
        const Run run = RunVtex(dir.path(), {"-nopause", texture});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("vtex: error: " + error), qPrintable(run.err));
        QCOMPARE(Files(dir.path()), before);
    }
};

// Makes a main function with a QCoreApplication, so the test runs without a display. The class is
// declared in a source file, not a header, so the moc output has to be included after it.
QTEST_GUILESS_MAIN(VtexTextureKindsTest)
#include "VtexTextureKindsTest.moc"
