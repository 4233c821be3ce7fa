// The reader against files of every kind: made by the bundled compiler where
// it makes them, written field by field where it does not yet, and broken.
#include "vtex/Compile.h"
#include "vtex/testsupport/ImageMetrics.h"
#include "vtex/testsupport/TestTextures.h"
#include "vtex/testsupport/VtfImages.h"
#include "vtf/VtfDecode.h"
#include "vtf/VtfFile.h"
#include "vtf/testsupport/HandMadeVtf.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstring>
#include <functional>

using namespace vtex::test;

namespace {

// A file exactly as the compiler writes it, compiled in this process.
std::vector<std::uint8_t> CompileToVtf(const vtex::RgbaImage& source, const std::string& options)
{
    return vtex::CompileImageToVtf(source, options);
}

// Sets the alpha by column: 0 in the first four of every eight, 255 in the other four, so both
// 1-bit values occur once the image is more than four pixels wide. In the 4 x 256 row x never
// reaches 4, so the whole picture is transparent and must still be marked ONEBITALPHA.
vtex::RgbaImage OneBitAlpha(int w, int h)
{
    vtex::RgbaImage image = MakeBrickTexture(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            image.Row(y)[x * 4 + 3] = x % 8 < 4 ? 0 : 255;
    }
    return image;
}

// The size is passed on its own because the data holds zero bytes, which would end a C string
// early. An empty vector gives an empty array.
QByteArray ToBytes(const std::vector<std::uint8_t>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

std::vector<std::uint8_t> FromBytes(const QByteArray& bytes)
{
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// A sound 8 x 8 RGBA8888 file with four levels and a thumbnail, to break.
HandMadeVtf SoundFile()
{
    // The error texts in refusals_data() count on these sizes. An 8 x 8 DXT1 thumbnail is four
    // blocks of 8 bytes, 32 in all, and the four levels hold 85 pixels of 4 bytes, 340 in all.
    // Changing a field here changes the byte counts expected there.
    HandMadeVtf vtf;
    vtf.mipCount = 4;
    vtf.thumbnailFormat = 13;
    vtf.thumbnailWidth = vtf.thumbnailHeight = 8;
    return vtf;
}

// Writes the value lowest byte first, the byte order of the file. Nothing checks the range, so at
// + 4 must not pass the end of the bytes.
void PutU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = std::uint8_t(value >> (8 * i));
}

using ImageMaker = vtex::RgbaImage (*)(int, int);
using Mutation = std::function<void(HandMadeVtf&, std::vector<std::uint8_t>&)>;

}  // namespace

// Lets QTest carry these types in data columns and QFETCH take them out again. The macro
// specialises a Qt template, so it has to stand at global scope, after the unnamed namespace that
// defines the types.
Q_DECLARE_METATYPE(ImageMaker)
Q_DECLARE_METATYPE(HandMadeVtf)
Q_DECLARE_METATYPE(Mutation)

class VtfReaderTest : public QObject {
    Q_OBJECT

private slots:
    // Options are separated by line breaks. A full chain has one level for each halving of the
    // longer side down to 1, and one more for the image itself: 64 x 32 gives 7, 4 x 256 gives 9.
    void compilerFiles_data()
    {
        // clang-format off
        QTest::addColumn<ImageMaker>("make");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<int>("mipCount");

        // The makers are converted to ImageMaker first because QTest requires the type of a
        // streamed value to be exactly that of its column; a bare function name has a different
        // type.
        const ImageMaker opaque = MakeBrickTexture, eightBit = MakeDecalTexture, oneBit = OneBitAlpha;
        QTest::newRow("opaque: DXT1") << opaque << 64 << 32 << "" << "DXT1 (13)" << "none" << 7;
        QTest::newRow("1-bit alpha: DXT5") << oneBit << 64 << 32 << "" << "DXT5 (15)" << "ONEBITALPHA" << 7;
        QTest::newRow("8-bit alpha: DXT5") << eightBit << 32 << 64 << "" << "DXT5 (15)" << "EIGHTBITALPHA" << 7;
        QTest::newRow("dxt5, opaque") << opaque << 16 << 16 << "dxt5" << "DXT5 (15)" << "none" << 5;
        QTest::newRow("nocompress, opaque: BGR888") << opaque << 32 << 8 << "nocompress" << "BGR888 (3)" << "none"
                                                    << 6;
        QTest::newRow("nocompress, alpha: BGRA8888")
            << eightBit << 16 << 32 << "nocompress" << "BGRA8888 (12)" << "EIGHTBITALPHA" << 6;
        // Without nomip a 64 x 64 image would have 7 levels. The names are expected in the order
        // DescribeFlags gives them, not in the order of the options.
        QTest::newRow("flags, one level") << opaque << 64 << 64 << "nolod\nnomip\nclamps\nclampt" << "DXT1 (13)"
                                          << "CLAMPS, CLAMPT, NOMIP, NOLOD" << 1;
        QTest::newRow("1 x 1") << opaque << 1 << 1 << "" << "DXT1 (13)" << "none" << 1;
        QTest::newRow("4 x 256") << oneBit << 4 << 256 << "" << "DXT5 (15)" << "ONEBITALPHA" << 9;
        // clang-format on
    }
    void compilerFiles()
    {
        QFETCH(ImageMaker, make);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, options);
        QFETCH(QString, format);
        QFETCH(QString, flags);
        QFETCH(int, mipCount);
        const vtex::RgbaImage source = make(width, height);
        const vtf::File file = vtf::Parse(CompileToVtf(source, options.toStdString()));
        // The error comes first: QCOMPARE leaves the test when it fails, so everything below may
        // rely on a parsed file, and a refusal is reported with its own text.
        QCOMPARE(QString::fromStdString(file.error), QString());
        QCOMPARE(int(file.header.width), width);
        QCOMPARE(int(file.header.height), height);
        QCOMPARE(QString::fromStdString(vtf::DescribeFormat(file.header.format)), format);
        QCOMPARE(QString::fromStdString(vtf::DescribeFlags(file.header.flags)), flags);
        QCOMPARE(int(file.MipCount()), mipCount);
        QCOMPARE(file.Frames(), 1u);
        QCOMPARE(file.Faces(), 1u);
        QVERIFY(file.header.paddingIsZero);

        // Levels smallest first, straight after the thumbnail, the largest ending the file.
        QCOMPARE(file.ImageOffset(file.MipCount() - 1), vtf::kHeaderSize + file.Thumbnail().size());
        QCOMPARE(file.ImageOffset(0) + file.Image(0).size(), file.bytes.size());

        const vtex::RgbaImage largest = DecodeVtfImage(file);
        // Alpha is compared only where the file claims to have one; otherwise just the three
        // colour channels count.
        const int channels = file.header.flags & (vtf::flags::kOneBitAlpha | vtf::flags::kEightBitAlpha) ? 4 : 3;
        // The prefix covers BGR888 and BGRA8888 alike. Both store whole bytes per channel, so the
        // picture must come back exactly, while the DXT formats lose detail and only have to stay
        // close.
        if (format.startsWith("BGR"))
            QCOMPARE(MaxDifference(largest, source, channels), 0);
        else
            QVERIFY2(Psnr(largest, source, channels) > 28.0,
                     qPrintable(QString::number(Psnr(largest, source, channels))));
        // The smallest level and the thumbnail keep the image's mean colour.
        const vtex::RgbaImage smallest = DecodeVtfImage(file, file.MipCount() - 1);
        const vtex::RgbaImage thumbnail = DecodeVtfThumbnail(file);
        // The thumbnail shrinks the longer side to 16 and keeps the proportions. 64 x 32 gives a
        // width of 64 * 16 / 64 = 16; 4 x 256 gives 4 * 16 / 256 = 0, raised to 1. The 16 inside
        // the max stops small images from being enlarged: 1 x 1 stays 1.
        QCOMPARE(thumbnail.width, std::max(1, width * 16 / std::max({width, height, 16})));
        // The mean is taken over green alone, the second byte of each pixel, and compared with the
        // green of the first pixel of the smallest level and of the thumbnail. The thumbnail can
        // have many pixels, so its first one may stray further from the mean and gets the wider
        // bound.
        double mean = 0;
        for (std::size_t i = 0; i < source.ByteCount(); i += 4)
            mean += source.pixels[i + 1];
        mean /= double(width) * height;
        if (width * height > 1) {
            QVERIFY2(std::abs(smallest.pixels[1] - mean) < 40, qPrintable(QString::number(smallest.pixels[1])));
            QVERIFY(std::abs(thumbnail.pixels[1] - mean) < 60);
        }
    }

    void handMadeKinds_data()
    {
        QTest::addColumn<HandMadeVtf>("vtf");
        QTest::addColumn<QString>("flagNames");

        // Three frames of four levels make twelve images, each of which handMadeKinds() looks up
        // by level, frame and face.
        HandMadeVtf animated;
        animated.frames = 3;
        animated.mipCount = 4;
        QTest::newRow("animated: 3 frames, 4 levels") << animated << "none";

        // Frames count from 0, so 2 is the highest first frame that three frames allow. The
        // refusals hold the case one past the end.
        HandMadeVtf later = animated;
        later.firstFrame = 2;
        QTest::newRow("first frame 2 of 3") << later << "none";

        // With ENVMAP set, a first frame of 0xFFFF is no frame number but the mark of a cube map
        // with six faces. It is therefore exempt from the rule that the first frame lies below the
        // frame count.
        HandMadeVtf six;
        six.width = six.height = 16;
        six.flags = vtf::flags::kEnvMap | vtf::flags::kNoMip;
        six.firstFrame = 0xFFFF;
        six.faces = 6;
        six.thumbnailFormat = 13;
        six.thumbnailWidth = six.thumbnailHeight = 16;
        QTest::newRow("cube map, six faces (first frame 0xFFFF)") << six << "NOMIP, ENVMAP";

        // The same cube without the mark: a first frame of 0 together with ENVMAP makes the reader
        // expect seven faces. Five levels are the full chain of 16 x 16.
        HandMadeVtf seven = six;
        seven.firstFrame = 0;
        seven.faces = 7;
        seven.mipCount = 5;
        seven.flags = vtf::flags::kEnvMap;
        QTest::newRow("cube map, seven faces") << seven << "ENVMAP";

        // Copied from the six-face cube, so it keeps the 0xFFFF mark. Three levels are fewer than
        // the five that 16 x 16 allows, and a chain that stops early is accepted: 3 levels, 2
        // frames and 6 faces make 36 images.
        HandMadeVtf animatedCube = six;
        animatedCube.frames = 2;
        animatedCube.mipCount = 3;
        animatedCube.format = 15;
        // Zero bytes per pixel goes with a block size: DXT5 is stored in blocks of 4 x 4 pixels
        // and 16 bytes, so a size per pixel would not fit.
        animatedCube.bytesPerPixel = 0;
        animatedCube.blockBytes = 16;
        animatedCube.flags = vtf::flags::kEnvMap | vtf::flags::kEightBitAlpha;
        QTest::newRow("animated DXT5 cube map") << animatedCube << "EIGHTBITALPHA, ENVMAP";

        HandMadeVtf hdr;
        hdr.width = 4;
        hdr.height = 2;
        hdr.format = 24;
        hdr.bytesPerPixel = 8;
        hdr.mipCount = 3;
        QTest::newRow("HDR: RGBA16161616F") << hdr << "none";

        // Neither side is a power of two. Each level halves the sides, rounds down and stops at 1:
        // 5 x 3, 2 x 1, 1 x 1.
        HandMadeVtf odd;
        odd.width = 5;
        odd.height = 3;
        odd.format = 3;
        odd.bytesPerPixel = 3;
        odd.mipCount = 3;
        QTest::newRow("BGR888, 5 x 3") << odd << "none";

        // The levels are 8 x 2, 4 x 1, 2 x 1 and 1 x 1. The first needs two blocks, 16 bytes; each
        // of the others still takes a whole block of 8 bytes.
        HandMadeVtf tiny;
        tiny.width = 8;
        tiny.height = 2;
        tiny.format = 13;
        tiny.bytesPerPixel = 0;
        tiny.blockBytes = 8;
        tiny.mipCount = 4;
        QTest::newRow("DXT1 levels below one block") << tiny << "none";

        HandMadeVtf normal;
        normal.width = 32;
        normal.height = 16;
        normal.format = 12;
        normal.mipCount = 6;
        // The flags are combined in another order than the names expected below, which follow the
        // order of DescribeFlags.
        normal.flags = vtf::flags::kNormal | vtf::flags::kSsBump | vtf::flags::kTrilinear | vtf::flags::kBorder;
        normal.bumpScale = 2.5f;
        normal.thumbnailFormat = 13;
        normal.thumbnailWidth = 16;
        normal.thumbnailHeight = 8;
        QTest::newRow("normal map, bump scale 2.5") << normal << "TRILINEAR, NORMAL, SSBUMP, BORDER";
    }
    void handMadeKinds()
    {
        // The local variable has the same name as the namespace. Calls such as vtf::Parse still
        // work, because a name before :: is looked up only among namespaces, types and templates.
        QFETCH(HandMadeVtf, vtf);
        QFETCH(QString, flagNames);
        // Has to run before vtf.offsets is used below: the offsets belong to the bytes the writer
        // lays out here, and the reader's own offsets are checked against them.
        const std::vector<std::uint8_t> bytes = vtf.Bytes();
        const vtf::File file = vtf::Parse(bytes);
        QCOMPARE(QString::fromStdString(file.error), QString());
        QCOMPARE(file.Faces(), vtf.faces);
        QCOMPARE(file.Frames(), std::uint32_t(vtf.frames));
        QCOMPARE(file.MipCount(), std::uint32_t(vtf.mipCount));
        QCOMPARE(QString::fromStdString(vtf::DescribeFlags(file.header.flags)), flagNames);
        QCOMPARE(file.header.bumpScale, vtf.bumpScale);
        QCOMPARE(file.header.reflectivity[2], 0.75f);
        QCOMPARE(file.bytes, bytes);

        // Every image where the writer put it, with its own content.
        for (const auto& [where, offset] : vtf.offsets) {
            const auto [level, frame, face] = where;
            const std::span<const std::uint8_t> image = file.Image(level, frame, face);
            QCOMPARE(file.ImageOffset(level, frame, face), std::uint64_t(offset));
            QCOMPARE(image.size(), vtf.ImageSize(file.LevelWidth(level), file.LevelHeight(level)));
            // The tag depends on level, frame, face and position, so two images read in each
            // other's place show up. Testing the first and the last byte pins both ends of the
            // span.
            QCOMPARE(image.front(), HandMadeVtf::Tag(level, frame, face, 0));
            QCOMPARE(image.back(), HandMadeVtf::Tag(level, frame, face, image.size() - 1));
            QCOMPARE(
                vtf::DecodeRgba8(file.header.format, file.LevelWidth(level), file.LevelHeight(level), image).size(),
                std::size_t(file.LevelWidth(level)) * file.LevelHeight(level) * 4);
        }
        // Keeps the loop above honest: with too few offsets it would pass without having looked at
        // every image.
        QCOMPARE(vtf.offsets.size(), std::size_t(vtf.mipCount) * vtf.frames * vtf.faces);
        // Each call puts one index just past its limit and leaves the other two valid, so every
        // index is shown to be checked by itself.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, file.Image(0, vtf.frames, 0));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, file.Image(0, 0, vtf.faces));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, file.Image(vtf.mipCount, 0, 0));
    }

    void refusals_data()
    {
        QTest::addColumn<Mutation>("mutate");
        QTest::addColumn<QString>("error");
        // Tells how far the parser came. Failures of the signature, the version or the header size
        // leave it false; failures in the values of a header that could be read, or in the file's
        // length, leave it true.
        QTest::addColumn<bool>("headerRead");

        // Two ways to break the file. This one changes only the fields of the writer, and
        // refusals() then lays the new header over the old body; the next one changes the finished
        // bytes directly. Either way the unused argument stays as it was.
        auto field = [](auto set) { return Mutation([set](HandMadeVtf& v, std::vector<std::uint8_t>&) { set(v); }); };
        auto bytes = [](auto change) {
            return Mutation([change](HandMadeVtf&, std::vector<std::uint8_t>& b) { change(b); });
        };
        // The sound file has 80 + 32 (thumbnail) + 340 bytes (levels of 1, 4, 16 and 64 pixels).
        QTest::newRow("empty") << bytes([](auto& b) { b.clear(); }) << "the file is empty" << false;
        QTest::newRow("not a VTF") << bytes([](auto& b) { b[0] = 'P'; })
                                   << "not a VTF file: it does not begin with \"VTF\"" << false;
        QTest::newRow("short text") << bytes([](auto& b) {
            b = {'a', 'b'};
        }) << "not a VTF file: it does not begin with \"VTF\""
                                    << false;
        QTest::newRow("ends in the header")
            << bytes([](auto& b) { b.resize(79); }) << "the file ends inside its header: 79 of 80 bytes" << false;
        QTest::newRow("version 7.7") << field([](auto& v) { v.minor = 7; })
                                     << "version 7.7 is not supported; this reader reads versions 7.0 to 7.6" << false;
        QTest::newRow("version 8.2") << field([](auto& v) { v.major = 8; })
                                     << "version 8.2 is not supported; this reader reads versions 7.0 to 7.6" << false;
        // The header size says where the thumbnail begins.
        QTest::newRow("header size larger")
            << field([](auto& v) { v.headerSize = 96; })
            << "the file is cut short: its header describes 468 bytes, the file has 452" << true;
        QTest::newRow("header size smaller") << field([](auto& v) { v.headerSize = 72; })
                                             << "the header size is 72 bytes, less than the 80 of version 7.2" << false;
        // The sound file has 452 bytes, so 453 is the smallest header size that does not fit.
        QTest::newRow("header size past the end") << field([](auto& v) { v.headerSize = 453; })
                                                  << "the file ends inside its header: 452 of 453 bytes" << false;
        QTest::newRow("no width") << field([](auto& v) { v.width = 0; }) << "the image size is 0 x 8" << true;
        // The depth halves with each level as the sides do, so only the largest level gets a
        // second slice: 80 + 32 + 2 * 256 + 64 + 16 + 4 = 708.
        QTest::newRow("depth 2 without its slices")
            << field([](auto& v) { v.depth = 2; })
            << "the file is cut short: its header describes 708 bytes, the file has 452" << true;
        QTest::newRow("depth 0") << field([](auto& v) { v.depth = 0; }) << "the depth is 0" << true;
        QTest::newRow("no frames") << field([](auto& v) { v.frames = 0; }) << "the frame count is 0" << true;
        QTest::newRow("no levels") << field([](auto& v) { v.mipCount = 0; }) << "the mip count is 0" << true;
        QTest::newRow("more levels than a chain")
            << field([](auto& v) { v.mipCount = 5; })
            << "the mip count is 5, but an image of 8 x 8 has at most 4 levels" << true;
        QTest::newRow("first frame past the end")
            << field([](auto& v) { v.firstFrame = 1; }) << "the first frame is 1, not below the frame count 1" << true;
        // Without ENVMAP, 0xFFFF is an ordinary frame number and falls under the usual limit.
        QTest::newRow("six-face mark without ENVMAP")
            << field([](auto& v) { v.firstFrame = 0xFFFF; }) << "the first frame is 65535, not below the frame count 1"
            << true;
        QTest::newRow("paletted format") << field([](auto& v) {
            v.format = 7;
        }) << "image format P8 (7) is not supported: a paletted format that the engine never implemented"
                                         << true;
        QTest::newRow("depth render format")
            << field([](auto& v) { v.format = 31; })
            << "image format NV_DST24 (31) is not supported: a depth or null render format, never stored in a file"
            << true;
        QTest::newRow("format unknown") << field([](auto& v) { v.format = 99; }) << "image format 99 is unknown"
                                        << true;
        // For the main image -1 is an unknown format. Only the thumbnail may use it, to say that
        // there is none.
        QTest::newRow("negative format") << field([](auto& v) { v.format = -1; }) << "image format -1 is unknown"
                                         << true;
        QTest::newRow("thumbnail format")
            << field([](auto& v) { v.thumbnailFormat = 36; })
            << "thumbnail format NV_NULL (36) is not supported: a depth or null render format, never stored in a file"
            << true;
        QTest::newRow("thumbnail format unknown")
            << field([](auto& v) { v.thumbnailFormat = 40; }) << "thumbnail format 40 is unknown" << true;
        QTest::newRow("thumbnail without size")
            << field([](auto& v) { v.thumbnailHeight = 0; }) << "the thumbnail size is 8 x 0" << true;
        // The thumbnail's format field starts at byte 57, right after the one-byte mip count, and
        // is not aligned. All bits set reads as -1, no thumbnail, while the size stays 8 x 8, so
        // the two contradict each other.
        QTest::newRow("size without thumbnail")
            << bytes([](auto& b) { PutU32(b, 57, 0xFFFFFFFF); })
            << "the header gives no thumbnail format but a thumbnail size of 8 x 8" << true;
        QTest::newRow("one byte short") << bytes([](auto& b) { b.pop_back(); })
                                        << "the file is cut short: its header describes 452 bytes, the file has 451"
                                        << true;
        // The length has to match exactly: a byte too many is refused just as a byte too few is.
        QTest::newRow("one byte more") << bytes([](auto& b) { b.push_back(0); })
                                       << "the file has 1 bytes more than its header describes" << true;
        // 32768 * 32768 pixels of 8 bytes in 65535 frames, plus 112 bytes of header and thumbnail,
        // make 562941363486832. The sum needs 64-bit arithmetic, as a 32-bit one would wrap round.
        QTest::newRow("a lie of gigabytes") << field([](auto& v) {
            v.width = v.height = 32768;
            v.format = 24;
            v.frames = 65535;
            v.mipCount = 1;
        }) << "the file is cut short: its header describes 562941363486832 bytes, the file has 452"
                                            << true;
        QTest::newRow("six faces written, seven read")
            << Mutation([](HandMadeVtf& v, std::vector<std::uint8_t>& b) {
                   // ENVMAP with a first frame of 0 asks for seven faces, 112 + 7 * 340 = 2492
                   // bytes, but six are written, 112 + 6 * 340 = 2152. The bytes are replaced
                   // here, so refusals() does not lay a header over them.
                   v.flags = vtf::flags::kEnvMap;
                   v.faces = 6;
                   b = v.Bytes();
               })
            << "the file is cut short: its header describes 2492 bytes, the file has 2152 (it would fit six cube "
               "faces, which needs the first frame 0xFFFF)"
            << true;
    }
    void refusals()
    {
        QFETCH(Mutation, mutate);
        QFETCH(QString, error);
        QFETCH(bool, headerRead);
        HandMadeVtf vtf = SoundFile();
        std::vector<std::uint8_t> untouched = vtf.Bytes();
        // Proves that the file is accepted before it is broken, so the refusal below can only come
        // from the mutation.
        QVERIFY(vtf::Parse(untouched).Ok());
        std::vector<std::uint8_t> bytes = untouched;
        mutate(vtf, bytes);
        // Unchanged bytes mean that the mutation touched only the writer's fields. The body stays
        // as it was, which is why a larger size in the header shows as a file cut short. std::copy
        // does not make the vector grow, so the header must not be longer than the file.
        if (bytes == untouched) {  // a header field changed: write it over the sound body
            const std::vector<std::uint8_t> header = vtf.Header();
            std::copy(header.begin(), header.end(), bytes.begin());
        }

        const vtf::File parsed = vtf::Parse(bytes);
        QCOMPARE(QString::fromStdString(parsed.error), error);
        QCOMPARE(parsed.headerRead, headerRead);
        // A refused file gives out no data, even when its header was read: no bytes, an empty
        // thumbnail and an exception for any image.
        QVERIFY(parsed.bytes.empty());
        QVERIFY(parsed.Thumbnail().empty());
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, parsed.Image(0));

        // Read from disk, the same refusal, with nothing read past the header.
        QTemporaryDir dir;
        QFile out(dir.filePath("t.vtf"));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(ToBytes(bytes));
        // Closing writes out what QFile still buffers; the reader opens the same path next and has
        // to find the whole file.
        out.close();
        const vtf::File read = vtf::ReadFile(dir.filePath("t.vtf").toStdString());
        QCOMPARE(QString::fromStdString(read.error), error);
        // The capacity says more than the size: an emptied vector could still hold on to its
        // memory, while 0 shows that the returned file owns no buffer.
        QCOMPARE(read.bytes.capacity(), std::size_t(0));
        QCOMPARE(QString::fromStdString(vtf::ReadStructure(dir.filePath("t.vtf").toStdString()).error), error);
    }

    void readsFilesFromDisk()
    {
        QTemporaryDir dir;
        QCOMPARE(QString::fromStdString(vtf::ReadFile(dir.filePath("none.vtf").toStdString()).error),
                 QString("the file does not exist"));
        // A directory exists but cannot be read as a file, so it has a message of its own, apart
        // from that for a missing path.
        QCOMPARE(QString::fromStdString(vtf::ReadFile(dir.path().toStdString()).error), QString("not a file"));

        HandMadeVtf vtf = SoundFile();
        const std::vector<std::uint8_t> bytes = vtf.Bytes();
        QFile out(dir.filePath("sound.vtf"));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(ToBytes(bytes));
        out.close();
        const vtf::File read = vtf::ReadFile(dir.filePath("sound.vtf").toStdString());
        QVERIFY(read.Ok());
        QCOMPARE(read.bytes, bytes);

        // Its structure alone, for reading an image at a time: the same places.
        const vtf::Texture structure = vtf::ReadStructure(dir.filePath("sound.vtf").toStdString());
        QVERIFY(structure.Ok());
        QCOMPARE(structure.layout.fileSize, std::uint64_t(bytes.size()));
        for (const auto& [where, offset] : vtf.offsets) {
            const auto [level, frame, face] = where;
            // The offsets must match the writer's although no image data is held. ImageBytes takes
            // just the level, since all frames and faces of a level have the same size.
            QCOMPARE(structure.ImageOffset(level, frame, face), std::uint64_t(offset));
            QCOMPARE(structure.ImageBytes(level), std::uint64_t(read.Image(level, frame, face).size()));
        }
    }

    // Unused header bytes that are not zero do not change the layout.
    void nonZeroPaddingIsReadAndNoted()
    {
        std::vector<std::uint8_t> bytes = SoundFile().Bytes();
        // Byte 70 lies inside the 80-byte header, beyond its last field, so only the padding note
        // may change.
        bytes[70] = 1;
        const vtf::File file = vtf::Parse(bytes);
        QVERIFY(file.Ok());
        QVERIFY(!file.header.paddingIsZero);
    }

    void decodesEachFormat_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("width");
        // The DXT rows hold one block each. Index byte 0xE4 is 11 10 01 00 in bits, read from the
        // low end, so the four pixels of the first row take colours 0, 1, 2 and 3 in turn. The
        // DXT5 alpha indices 0x88, 0x06 likewise give 0 to 3: 255, 0, 6/7 of 255 = 218 and 5/7 of
        // 255 = 182.
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QByteArray>("rgba");  // one row

        // Takes ints so that values above 127 can be written plainly; putting them straight into a
        // list of char would be a narrowing error where char is signed.
        auto b = [](std::initializer_list<int> values) {
            QByteArray out;
            for (int v : values)
                out.append(char(v));
            return out;
        };
        QTest::newRow("RGBA8888") << 0 << 2 << b({1, 2, 3, 4, 5, 6, 7, 8}) << b({1, 2, 3, 4, 5, 6, 7, 8});
        QTest::newRow("BGR888") << 3 << 2 << b({1, 2, 3, 4, 5, 6}) << b({3, 2, 1, 255, 6, 5, 4, 255});
        QTest::newRow("BGRA8888") << 12 << 1 << b({1, 2, 3, 4}) << b({3, 2, 1, 4});
        // Red above blue: four colours, the two between at thirds.
        QTest::newRow("DXT1, four colours") << 13 << 4 << b({0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0})
                                            << b({255, 0, 0, 255, 0, 0, 255, 255, 170, 0, 85, 255, 85, 0, 170, 255});
        // Blue not above red: three colours and transparent black.
        QTest::newRow("DXT1, three colours") << 13 << 4 << b({0x1F, 0x00, 0x00, 0xF8, 0xE4, 0, 0, 0})
                                             << b({0, 0, 255, 255, 255, 0, 0, 255, 127, 0, 127, 255, 0, 0, 0, 0});
        // The same colour endpoints in DXT5 still mean four colours.
        QTest::newRow("DXT5") << 15 << 4 << b({255, 0, 0x88, 0x06, 0, 0, 0, 0, 0x1F, 0x00, 0x00, 0xF8, 0xE4, 0, 0, 0})
                              << b({0, 0, 255, 255, 255, 0, 0, 0, 85, 0, 170, 218, 170, 0, 85, 182});
        // 1.0, 0.5, 0, alpha 0.5; 2.0, -1.0, 0.25, alpha 1.0 (linear light, shown in sRGB)
        QTest::newRow("RGBA16161616F") << 24 << 2
                                       << b({0x00, 0x3C, 0x00, 0x38, 0x00, 0x00, 0x00, 0x38, 0x00, 0x40, 0x00, 0xBC,
                                             0x00, 0x34, 0x00, 0x3C})
                                       << b({255, 188, 0, 128, 255, 0, 137, 255});
    }
    void decodesEachFormat()
    {
        QFETCH(int, format);
        QFETCH(int, width);
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, rgba);
        // The block formats need all four rows of their block, the others are stored as a single
        // row.
        const int height = format == 13 || format == 15 ? 4 : 1;
        const std::vector<std::uint8_t> data = FromBytes(stored);
        const std::vector<std::uint8_t> pixels = vtf::DecodeRgba8(format, width, height, data);
        QCOMPARE(pixels.size(), std::size_t(width) * height * 4);
        // Runs over the expected bytes only, which is the first row. The tolerance of 1 leaves the
        // rounding of blended colours open, such as 127 or 128 for half of 255. In the half-float
        // row, 0.5 becomes 188 as a colour through the sRGB curve but 128 as alpha, which stays
        // linear.
        for (int i = 0; i < rgba.size(); ++i)
            QVERIFY2(std::abs(int(pixels[i]) - int(std::uint8_t(rgba[i]))) <= 1,
                     qPrintable(QString("byte %1: %2, not %3").arg(i).arg(pixels[i]).arg(std::uint8_t(rgba[i]))));
    }

    // Bands decoded apart, as the preview does on several threads, give the whole.
    void bandsDecodeLikeTheWhole()
    {
        // Blocks of 8 bytes, blocks of 16 bytes and plain pixels. 10 x 10 is no multiple of 4, so
        // both the last block column and the last band are only partly used.
        for (const int format : {13, 15, 3}) {
            const std::uint32_t w = 10, h = 10;
            std::vector<std::uint8_t> data(*vtf::ImageBytes(format, w, h));
            for (std::size_t i = 0; i < data.size(); ++i)
                data[i] = std::uint8_t(i * 7919 >> 3);
            const std::vector<std::uint8_t> whole = vtf::DecodeRgba8(format, w, h, data);
            // The offset of the row past the end is the full size, so the last band can be cut
            // like the others. For DXT1 the cuts fall at 0, 24, 48 and 72, as three blocks of 8
            // bytes make a row of blocks.
            QCOMPARE(vtf::StoredRowOffset(format, w, h), data.size());
            // The filler differs from zero so that rows no band has written are likely to stand
            // out in the comparison.
            std::vector<std::uint8_t> banded(whole.size(), 0xCD);
            for (std::uint32_t y = 0; y < h; y += 4) {
                const std::uint32_t end = std::min(h, y + 4);
                const auto from = vtf::StoredRowOffset(format, w, y), to = vtf::StoredRowOffset(format, w, end);
                const std::vector<std::uint8_t> band(data.begin() + std::ptrdiff_t(from),
                                                     data.begin() + std::ptrdiff_t(to));
                // The input begins at the band's own first row, not at the top of the image, and
                // so does the output pointer. The sizes are still those of the whole image, from
                // which the decoder tells where partial blocks end.
                vtf::DecodeRows(format, w, h, band, y, end, banded.data() + y * w * 4, w * 4);
            }
            QCOMPARE(banded, whole);
        }
        // Below one block, a level still stores a whole one.
        QCOMPARE(vtf::StoredRowOffset(13, 2, 1), std::uint64_t(8));
        // Two rows of an 8-pixel-wide DXT5 level still take both blocks in full, 2 * 16 = 32
        // bytes.
        QCOMPARE(vtf::StoredRowOffset(15, 8, 2), std::uint64_t(32));
        std::vector<std::uint8_t> out(400), block(*vtf::ImageBytes(13, 10, 10));
        // One rule is broken per call: a band must start on a block row, must not end before it
        // starts or past the height, and its output rows must hold at least 10 * 4 = 40 bytes.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, vtf::DecodeRows(13, 10, 10, block, 2, 10, out.data(), 40));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, vtf::DecodeRows(13, 10, 10, block, 4, 2, out.data(), 40));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, vtf::DecodeRows(13, 10, 10, block, 0, 11, out.data(), 40));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, vtf::DecodeRows(13, 10, 10, block, 0, 10, out.data(), 39));
        // The data goes from 72 bytes to 71, one too few for nine DXT1 blocks. The last call then
        // asks for a format that has no decoder.
        block.pop_back();
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, vtf::DecodeRows(13, 10, 10, block, 0, 10, out.data(), 40));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, vtf::DecodeRows(7, 4, 4, block, 0, 4, out.data(), 16));
    }

    void halfFloats_data()
    {
        // An int column, so the bit patterns can be streamed as plain literals; the test narrows
        // them to 16 bits.
        QTest::addColumn<int>("half");
        QTest::addColumn<float>("value");
        QTest::newRow("1") << 0x3C00 << 1.0f;
        QTest::newRow("-2") << 0xC000 << -2.0f;
        QTest::newRow("largest") << 0x7BFF << 65504.0f;
        // Subnormal halves have no implied leading 1 and count in steps of 2 to the power -24, so
        // 0x0001 is one step and 0x03FF is 1023 steps.
        QTest::newRow("smallest subnormal") << 0x0001 << std::ldexp(1.0f, -24);
        QTest::newRow("largest subnormal") << 0x03FF << std::ldexp(1023.0f, -24);
        QTest::newRow("-0") << 0x8000 << -0.0f;
        QTest::newRow("infinity") << 0x7C00 << INFINITY;
    }
    void halfFloats()
    {
        QFETCH(int, half);
        QFETCH(float, value);
        QCOMPARE(vtf::HalfToFloat(std::uint16_t(half)), value);
        // A NaN equals nothing, not even itself, so it needs isnan instead of a comparison of
        // values.
        QVERIFY(std::isnan(vtf::HalfToFloat(0x7E00)));
        // Exact through the float decoder; a NaN pixel shows as black.
        const std::uint8_t stored[8] = {std::uint8_t(half), std::uint8_t(half >> 8), 0x00, 0x7E, 0, 0, 0, 0x3C};
        // The pixel holds the half under test in red, low byte first, a NaN in green, 0 in blue
        // and 1.0 in alpha. The float decoder must pass red on without clamping it, so -2 and
        // infinity survive.
        QCOMPARE(vtf::DecodeRgbaFloat(24, 1, 1, stored)[0], value);
        QCOMPARE(vtf::DecodeRgba8(24, 1, 1, stored)[1], std::uint8_t(0));
    }

    void names()
    {
        QCOMPARE(QString::fromStdString(vtf::DescribeFormat(14)), QString("DXT3 (14)"));
        QCOMPARE(QString::fromStdString(vtf::DescribeFormat(24)), QString("RGBA16161616F (24)"));
        QCOMPARE(QString::fromStdString(vtf::DescribeFormat(7)), QString("P8 (7)"));
        QCOMPARE(QString::fromStdString(vtf::DescribeFormat(38)), QString("ATI1N (38)"));
        QCOMPARE(QString::fromStdString(vtf::DescribeFormat(39)), QString("unknown format 39"));
        QCOMPARE(QString::fromStdString(vtf::DescribeFormat(-1)), QString("none"));
        QCOMPARE(QString::fromStdString(vtf::DescribeFlags(0)), QString("none"));
        // Bits 0x4 and 0x4000 have names; the bit left over is added at the end in hex instead of
        // being dropped.
        QCOMPARE(QString::fromStdString(vtf::DescribeFlags(0x40004004)), QString("CLAMPS, ENVMAP, 0x40000000"));
        std::uint32_t all = 0;
        // No two names may share a bit. With all named bits set together, no hex remainder may
        // appear, so each bit in the table is also one that DescribeFlags can name. A flag added
        // to the table changes the count expected below.
        for (const vtf::FlagName& flag : vtf::NamedFlags()) {
            QCOMPARE(all & flag.bit, 0u);
            all |= flag.bit;
        }
        QCOMPARE(vtf::NamedFlags().size(), std::size_t(20));
        QVERIFY(!QString::fromStdString(vtf::DescribeFlags(all)).contains("0x"));
    }
};

// Starts without a GUI application, so no display is needed. The class is declared in a source
// file, so the moc output has to be included after it.
QTEST_GUILESS_MAIN(VtfReaderTest)
#include "VtfReaderTest.moc"
