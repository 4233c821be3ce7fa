// The built vtftool on hand-made files: info's lines, export of every kind
// of image to PNG, TGA and PFM (read back with the compiler's own image
// reader), the choice of image, whole trees, bad arguments and exit
// statuses; and export, compile, export again giving the same picture.
#include "vtex/SourceImage.h"
#include "vtf/VtfDecode.h"
#include "vtf/VtfFile.h"
#include "vtf/testsupport/HandMadeVtf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

namespace {

// The exit code stays -1 where there is none to report, which keeps such a run apart from the
// tool's own 0, 1 and 2.
struct Run {
    int exitCode = -1;
    QString out, err;
};

Run RunProgram(const QString& program, const QString& folder, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    // The program finds its input at an end, so one that waits for a key cannot hang the test.
    process.closeWriteChannel();
    // Two minutes at most. A program that could not be started ends up here too, and both give the
    // empty Run with exit code -1.
    if (!process.waitForFinished(120000))
        return {};
    // After a crash the exit code means nothing, so it is replaced by -1; what the program wrote
    // before is still kept for the messages.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

Run Vtftool(const QString& folder, const QStringList& arguments)
{
    // The path of the built program is a macro set by the build. The folder becomes the working
    // directory, so relative names in the arguments are resolved there.
    return RunProgram(VTFTOOL_PROGRAM_PATH, folder, arguments);
}

void WriteBytes(const QString& path, const std::vector<std::uint8_t>& bytes)
{
    // Makes the folders on the way, which lets exportTree write "a/b/Floor.VTF" into a tree that
    // does not exist yet.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// The "key value" lines of one file's info.
QMap<QString, QString> Keys(const QString& text)
{
    QMap<QString, QString> keys;
    for (const QString& line : text.split('\n', Qt::SkipEmptyParts)) {
        // Only the first blank divides, so "reflectivity 0.25 0.5 0.75" has the value "0.25 0.5
        // 0.75" and a path may contain blanks.
        const qsizetype blank = line.indexOf(' ');
        // A line without a blank becomes a key with an empty value, since left() with -1 gives the
        // whole line. Of two lines with the same key the later one stays.
        keys.insert(line.left(blank), blank < 0 ? QString() : line.mid(blank + 1));
    }
    return keys;
}

// A texture of the format with pixels that use every bit, `levels` levels.
HandMadeVtf OfFormat(int format, std::uint16_t side, std::uint8_t levels)
{
    // The format must be one the table knows, as the result is used without a check for null.
    const vtf::FormatFacts& facts = *vtf::FindFormat(format);
    HandMadeVtf vtf;
    vtf.width = vtf.height = side;
    vtf.format = format;
    // The table gives bytes for a pixel or for a block, depending on the format; the writer has a
    // field for each, and the one that does not apply is 0.
    vtf.bytesPerPixel = facts.blocks ? 0 : facts.bytes;
    vtf.blockBytes = facts.blocks ? facts.bytes : 0;
    vtf.mipCount = levels;
    vtf.fill = [](std::uint32_t level, std::uint32_t frame, std::uint32_t face, std::size_t i) {
        // 97 is odd, so i * 97 runs through all 256 byte values before it repeats, and the shifted
        // i breaks that repetition: byte 0 of the first image is 0, byte 256 is 32. Level, frame
        // and face shift the pattern, so that a wrong choice of image shows.
        return std::uint8_t((i * 97 + level * 31 + frame * 7 + face * 13) ^ (i >> 3));
    };
    return vtf;
}

// An image file read back as the compiler reads its sources.
vtex::LoadedImage Load(const QString& path)
{
    return vtex::LoadImageFile(QFile::encodeName(path).toStdString());
}

// A portable float map's values as stored, rows top first, 3 a pixel (1 for
// grey): the compiler's own reader keeps them to what a half float holds.
struct Pfm {
    int width = 0, height = 0, channels = 0;
    std::vector<float> values;
};

// Gives an empty map of 0 x 0 when the file is missing, big-endian or of the wrong length;
// SameAsDecoded then reports the size as different.
Pfm ReadPfm(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    Pfm pfm;
    // The header is three lines, read in this order: kind, width and height, scale. The pixels
    // begin right after the third.
    const QByteArray kind = file.readLine().trimmed(), size = file.readLine().trimmed(),
                     scale = file.readLine().trimmed();
    // "PF" is colour and "Pf" grey, differing in case alone. Another kind gives 0 channels, which
    // the comparison of channels rejects.
    pfm.channels = kind == "PF" ? 3 : kind == "Pf" ? 1 : 0;
    pfm.width = size.split(' ').value(0).toInt();
    pfm.height = size.split(' ').value(1).toInt();
    // The sign of the scale gives the byte order; negative means little-endian.
    if (scale.toDouble() >= 0)
        return {};  // these are written little-endian
    const QByteArray data = file.readAll();
    const std::size_t row = std::size_t(pfm.width) * pfm.channels;
    // The data must fill the map exactly, 4 bytes a value. The copy below relies on this to stay
    // inside it.
    if (std::size_t(data.size()) != row * pfm.height * 4)
        return {};
    pfm.values.resize(row * pfm.height);
    // In a map of 4 rows the first stored row goes to row 3 and the last to row 0. The bits are
    // copied unchanged, for the exact comparison in SameAsDecoded.
    for (int y = 0; y < pfm.height; ++y)  // stored from the bottom up
        std::memcpy(&pfm.values[std::size_t(pfm.height - 1 - y) * row], data.constData() + std::size_t(y) * row * 4,
                    row * 4);
    return pfm;
}

// Whether an image file holds the texture's image as the reader decodes it.
QString SameAsDecoded(const QString& path, const vtf::File& file, std::uint32_t level, std::uint32_t frame = 0,
                      std::uint32_t face = 0, std::uint32_t slice = 0)
{
    // Returns an empty text when the two agree, otherwise the first difference found. The expected
    // pixels are the library's own decode, so this checks the tool's choice of image and its
    // writing, not the decoding itself.
    const std::uint32_t w = file.LevelWidth(level), h = file.LevelHeight(level);
    const auto stored = file.Image(level, frame, face, slice);
    if (path.endsWith(".pfm")) {
        const Pfm pfm = ReadPfm(path);
        // A one-channel float format is written as a grey map, the others as colour.
        const int channels = file.header.format == int(vtf::Format::R32F) ? 1 : 3;
        if (pfm.width != int(w) || pfm.height != int(h) || pfm.channels != channels)
            return QStringLiteral("%1 x %2 x %3").arg(pfm.width).arg(pfm.height).arg(pfm.channels);
        const std::vector<float> floats = vtf::DecodeRgbaFloat(file.header.format, w, h, stored);
        for (std::size_t p = 0; p < std::size_t(w) * h; ++p) {
            for (int c = 0; c < channels; ++c) {
                // The decode has four floats a pixel, the map one or three, hence the two strides;
                // alpha has no place in a PFM and is not compared.
                const float got = pfm.values[p * channels + c], expected = floats[p * 4 + c];
                // Compares bits, not numbers: a NaN would differ from itself, and 0 would equal
                // -0.
                if (std::memcmp(&got, &expected, 4) != 0)
                    return QStringLiteral("pixel %1 channel %2: %3, not %4").arg(p).arg(c).arg(got).arg(expected);
            }
        }
        return {};
    }
    const vtex::LoadedImage image = Load(path);
    // The sizes have to agree before memcmp, which reads as many bytes as the decode has from the
    // loaded image.
    if (std::uint32_t(image.Width()) != w || std::uint32_t(image.Height()) != h)
        return QStringLiteral("%1 x %2, not %3 x %4").arg(image.Width()).arg(image.Height()).arg(w).arg(h);
    const std::vector<std::uint8_t> bytes = vtf::DecodeRgba8(file.header.format, w, h, stored);
    // Four bytes a pixel, alpha included.
    if (std::memcmp(image.image.pixels.get(), bytes.data(), bytes.size()) != 0)
        return QStringLiteral("the pixels differ");
    return {};
}

}  // namespace

Q_DECLARE_METATYPE(HandMadeVtf)

class VtftoolTest : public QObject {
    Q_OBJECT

    QTemporaryDir temp;

    // Takes the texture by value because Bytes() notes offsets in its object: those notes go to
    // the copy, and a test that needs the file's contents calls Bytes() on its own object.
    QString Write(const QString& name, HandMadeVtf vtf)
    {
        const QString path = temp.filePath(name);
        WriteBytes(path, vtf.Bytes());
        return path;
    }

private slots:
    void info_data()
    {
        QTest::addColumn<HandMadeVtf>("vtf");
        QTest::addColumn<QStringList>("lines");

        // The blocks take 128, 32, 8, 8 and 8 bytes for the levels 0 to 4. The thumbnail follows
        // the 80-byte header, and the levels begin at 88 with the smallest, so level 0 starts at
        // 88 + 8 + 8 + 8 + 32 = 144 and the file ends at 272.
        HandMadeVtf plain = OfFormat(13, 16, 5);
        // The highest bit set here has no name, so flag_names has to show it as a number behind
        // the named ones.
        plain.flags = vtf::flags::kNoMip | vtf::flags::kClampS | 0x40000000;
        plain.thumbnailFormat = 13;
        plain.thumbnailWidth = plain.thumbnailHeight = 4;
        QTest::newRow("7.2 DXT1") << plain
                                  << QStringList{"version 7.2",
                                                 "width 16",
                                                 "height 16",
                                                 "depth 1",
                                                 "flags 0x40000104",
                                                 "flag_names CLAMPS NOMIP 0x40000000",
                                                 "format DXT1",
                                                 "format_number 13",
                                                 "format_float no",
                                                 "frames 1",
                                                 "faces 1",
                                                 "mip_levels 5",
                                                 "reflectivity 0.25 0.5 0.75",
                                                 "bump_scale 1",
                                                 "thumbnail_format DXT1",
                                                 "thumbnail_size 4 4",
                                                 "thumbnail_offset 80",
                                                 "thumbnail_bytes 8",
                                                 "level.0.size 16 16",
                                                 "level.0.offset 144",
                                                 "level.0.image_bytes 128",
                                                 "level.4.size 1 1",
                                                 "level.4.offset 88",
                                                 "file_size 272"};
        // A table of seven entries makes the header 80 + 7 x 8 = 136 bytes, where the images
        // begin; 4 x 4 pixels of 16 bytes are 256. The images are entry 0, so the entries added
        // below count from 1.
        HandMadeVtf later = OfFormat(29, 4, 1);
        later.UseResources(5);
        later.resources.push_back(HandMadeVtf::ValueEntry({'C', 'R', 'C'}, 0x1234ABCD));
        // The low byte comes first in the output: 0x0302 is told as "2 3".
        later.resources.push_back(HandMadeVtf::ValueEntry({'L', 'O', 'D'}, 0x0302));
        later.resources.push_back(HandMadeVtf::ValueEntry({'T', 'S', 'O'}, 0x00000101));
        // Has a line break, a tab and a backslash, which info must escape to keep its one line a
        // key; the quotes stay as they are.
        const char* kvd = "\"x\" {\n\t\"a\\b\" \"1\"\n}";
        // 18 is the length of the text without its terminating zero, the number told as
        // resource.4.bytes.
        later.resources.push_back(HandMadeVtf::BlobEntry({'K', 'V', 'D'}, std::vector<std::uint8_t>(kvd, kvd + 18)));
        later.resources.push_back(HandMadeVtf::BlobEntry({'+', 0, 0}, {0xAB, 0x01}));
        // With flag 0x00 the number of an unknown tag is told as an offset, although it points
        // into the header here.
        later.resources.push_back(HandMadeVtf::ValueEntry({'Z', 'Z', 'Z'}, 77, 0x00));
        QTest::newRow("7.5 with resources") << later
                                            << QStringList{"version 7.5",
                                                           "header_size 136",
                                                           "format RGBA32323232F",
                                                           "format_float yes",
                                                           "resource_count 7",
                                                           "resource.0.name high-resolution image",
                                                           "resource.0.offset 136",
                                                           "resource.1.tag CRC",
                                                           "resource.1.flags 0x02",
                                                           "resource.1.crc 0x1234ABCD",
                                                           "resource.2.lod 2 3",
                                                           "resource.3.tso 0x00000101",
                                                           "resource.4.tag KVD",
                                                           "resource.4.bytes 18",
                                                           "resource.4.text \"x\" {\\n\\t\"a\\\\b\" \"1\"\\n}",
                                                           "resource.5.name hotspot",
                                                           "resource.5.data ab01",
                                                           "resource.6.tag ZZZ",
                                                           "resource.6.name unknown",
                                                           "resource.6.flags 0x00",
                                                           "resource.6.offset 77",
                                                           "level.0.offset 136",
                                                           "level.0.image_bytes 256"};
        HandMadeVtf cube = OfFormat(12, 8, 1);
        // The older version needs its shorter header set as well. Without a thumbnail the single
        // level follows it at once, at byte 64.
        cube.minor = 1;
        cube.headerSize = 64;
        cube.flags = vtf::flags::kEnvMap;
        cube.faces = 7;
        QTest::newRow("7.1 cube map with a sphere map")
            << cube
            << QStringList{"version 7.1", "header_size 64", "faces 7", "flag_names ENVMAP", "level.0.offset 64"};
        HandMadeVtf volume = OfFormat(0, 4, 3);
        // Three levels of 4, 2 and 1 slices: the depth halves along with the sides.
        volume.depth = 4;
        QTest::newRow("volume") << volume
                                << QStringList{"depth 4", "level.0.slices 4", "level.1.slices 2", "level.2.slices 1"};
    }
    void info()
    {
        QFETCH(HandMadeVtf, vtf);
        QFETCH(QStringList, lines);
        const QString path = Write("info.vtf", vtf);
        const Run run = Vtftool(temp.path(), {"info", path});
        QCOMPARE(run.exitCode, 0);
        // Nothing may go to the error stream for a file that was read without trouble.
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
        const QMap<QString, QString> keys = Keys(run.out);
        QCOMPARE(keys.value("file"), path);
        QVERIFY(!keys.contains("error"));
        // The rows name only the lines that matter to them; others may be there too. A missing key
        // gives an empty value, so the comparison shows which line it was.
        for (const QString& line : lines) {
            const qsizetype blank = line.indexOf(' ');
            QCOMPARE(line.left(blank) + " " + keys.value(line.left(blank)), line);
        }
    }

    // A refused file: what could be read, then why; the other files still told.
    void infoOfRefusedFiles()
    {
        // Format 7 is one the table names but the reader refuses, so the header can be told in
        // full before the error.
        HandMadeVtf paletted = OfFormat(7, 4, 1);
        const QString bad = Write("p8.vtf", paletted), good = Write("good.vtf", OfFormat(0, 4, 1));
        // The good file stands last on purpose: it must still be told after two failures, while
        // the exit code stays 1.
        const Run run = Vtftool(temp.path(), {"info", bad, temp.filePath("none.vtf"), good});
        QCOMPARE(run.exitCode, 1);
        // An empty line divides the files, so the three parts come in the order of the arguments.
        const QStringList files = run.out.split("\n\n");
        QCOMPARE(files.size(), 3);
        const auto first = Keys(files[0]), missing = Keys(files[1]), last = Keys(files[2]);
        QCOMPARE(first.value("format"), QString("P8"));
        QCOMPARE(first.value("error"),
                 QString("image format P8 (7) is not supported: a paletted format that the engine never implemented"));
        // A file that could not be opened has an error but no header, and so no version either.
        QCOMPARE(missing.value("error"), QString("the file does not exist"));
        QVERIFY(!missing.contains("version"));
        QVERIFY(!last.contains("error"));
        QCOMPARE(last.value("format"), QString("RGBA8888"));
    }

    // Every decodable format to each file type, read back as the compiler
    // reads its sources: PNG and TGA hold the 8-bit decode, PFM the floats.
    void exportEachFormat_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("type");
        // The rows come from the format table itself, so a format added there as decodable is
        // tried here without a change.
        for (const vtf::FormatFacts& facts : vtf::kFormats) {
            if (!vtf::IsDecodable(int(facts.format)))
                continue;
            for (const char* type : {"png", "tga", "pfm"})
                QTest::addRow("%s to %s", facts.name, type) << int(facts.format) << QString(type);
        }
    }
    void exportEachFormat()
    {
        QFETCH(int, format);
        QFETCH(QString, type);
        // Level 1 of 8 x 8 is 4 x 4, one whole block in the block formats, and it is not the level
        // exported by default, so the option has to work as well.
        HandMadeVtf vtf = OfFormat(format, 8, 3);
        const QString path = Write("each.vtf", vtf);
        const QString out = temp.filePath("each." + type);
        // The rows share their file names. Without this a picture left by the row before could
        // pass for this one's.
        QFile::remove(out);
        const Run run = Vtftool(temp.path(), {"export", path, "-o", out, "--level", "1"});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // One line for the exported image, the source and the target exactly as they were given,
        // and nothing else.
        QCOMPARE(run.out, path + " \u2192 " + out + "\n");
        const vtf::File file = vtf::Parse(vtf.Bytes());
        const QString difference = SameAsDecoded(out, file, 1);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void exportChoosesTheImage_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QList<int>>("image");  // level, frame, face, slice
        QTest::newRow("default: the largest of the first") << QStringList{} << QList<int>{0, 0, 0, 0};
        QTest::newRow("level 2") << QStringList{"--level", "2"} << QList<int>{2, 0, 0, 0};
        QTest::newRow("frame 1, face 5") << QStringList{"--frame", "1", "--face", "5"} << QList<int>{0, 1, 5, 0};
        // The options come in another order than the image's indices. Slice 1 exists at level 1
        // because a depth of 4 leaves two slices there.
        QTest::newRow("every option") << QStringList{"--slice", "1", "--face", "3", "--level", "1", "--frame", "1"}
                                      << QList<int>{1, 1, 3, 1};
    }
    void exportChoosesTheImage()
    {
        QFETCH(QStringList, options);
        QFETCH(QList<int>, image);
        // Frames, faces and slices together in one texture let each of the four options be
        // something other than 0; the fill of OfFormat makes a wrong level, frame or face show.
        HandMadeVtf vtf = OfFormat(0, 8, 4);
        vtf.minor = 5;
        vtf.frames = 2;
        vtf.flags = vtf::flags::kEnvMap;
        // Six, as 7.5 has no sphere map; the reader would look for the images elsewhere if the
        // writer laid down another number.
        vtf.faces = 6;
        vtf.depth = 4;
        vtf.UseResources(5);
        const QString path = Write("chosen.vtf", vtf);
        // Removes what the row before left. No -o is given, so the tool has to name the picture
        // after the texture and put it beside it.
        QFile::remove(temp.filePath("chosen.png"));
        const Run run = Vtftool(temp.path(), QStringList{"export", path} + options);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const vtf::File file = vtf::Parse(vtf.Bytes());
        const QString difference =
            SameAsDecoded(temp.filePath("chosen.png"), file, std::uint32_t(image[0]), std::uint32_t(image[1]),
                          std::uint32_t(image[2]), std::uint32_t(image[3]));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // --all: one file an image, named by where it lies in the texture.
    void exportAll()
    {
        HandMadeVtf vtf = OfFormat(3, 4, 3);
        vtf.frames = 2;
        const QString path = Write("all.vtf", vtf);
        // The folder is listed as a whole below, so it has to start out empty.
        QDir(temp.filePath("all")).removeRecursively();
        QDir().mkpath(temp.filePath("all"));
        const Run run = Vtftool(temp.path(), {"export", path, "--all", "-o", temp.filePath("all/a.tga")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QStringList expected;
        for (int level = 0; level < 3; ++level) {
            // Three levels of two frames make six files. The names have no slice part, as the
            // texture has no depth.
            for (int frame = 0; frame < 2; ++frame)
                expected << QStringLiteral("a_level%1_frame%2_face0.tga").arg(level).arg(frame);
        }
        expected.sort();
        // Comparing the whole listing finds missing files and surplus ones alike; both lists are
        // sorted for it.
        QCOMPARE(QDir(temp.filePath("all")).entryList(QDir::Files, QDir::Name), expected);
        QCOMPARE(run.out.count('\n'), 6);
        const vtf::File file = vtf::Parse(vtf.Bytes());
        // One picture that is neither the first level nor the first frame, to show that the names
        // belong to the contents.
        const QString difference = SameAsDecoded(temp.filePath("all/a_level1_frame1_face0.tga"), file, 1, 1);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));

        HandMadeVtf volume = OfFormat(0, 4, 2);
        // Two slices at level 0, one at level 1. The names carry the slice at both levels, and no
        // file may appear for a second slice at level 1.
        volume.depth = 2;
        const Run slices =
            Vtftool(temp.path(), {"export", Write("vol.vtf", volume), "--all", "-o", temp.filePath("all/v.png")});
        QCOMPARE(slices.exitCode, 0);
        QVERIFY(QFile::exists(temp.filePath("all/v_level0_frame0_face0_slice1.png")));
        QVERIFY(QFile::exists(temp.filePath("all/v_level1_frame0_face0_slice0.png")));
        QVERIFY(!QFile::exists(temp.filePath("all/v_level1_frame0_face0_slice1.png")));
    }

    void exportFailures_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        // The levels of the texture are 0 to 2, so 3 is the first that does not exist; the rows
        // below do the same for frame and slice.
        QTest::newRow("no such level") << QStringList{"--level", "3"}
                                       << "the texture has 3 levels (0 to 2), no level 3";
        QTest::newRow("no such frame") << QStringList{"--frame", "1"} << "the texture has 1 frame (0 to 0), no frame 1";
        QTest::newRow("no such face") << QStringList{"--face", "6"} << "the texture has 1 face (0 to 0), no face 6";
        // The number of slices belongs to a level, so the message has to name the level too.
        QTest::newRow("no such slice") << QStringList{"--slice", "1", "--level", "1"}
                                       << "the texture has 1 slice (0 to 0) at level 1, no slice 1";
        QTest::newRow("a missing folder")
            << QStringList{"-o", "none/x.png"} << "cannot write none/x.png: its folder does not exist";
    }
    void exportFailures()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        // Written under a relative name for the tool, which runs in the same folder; the message
        // repeats that name, not the full path.
        Write("fails.vtf", OfFormat(0, 4, 3));
        const Run run = Vtftool(temp.path(), QStringList{"export", "fails.vtf"} + arguments);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, "vtftool: error: fails.vtf: " + error + "\n");
    }

    void refusedFileIsNotExported()
    {
        HandMadeVtf cut = OfFormat(0, 4, 1);
        std::vector<std::uint8_t> bytes = cut.Bytes();
        // 80 bytes of header and 4 x 4 x 4 = 64 of pixels make 144; one byte less is enough for a
        // refusal.
        bytes.pop_back();
        WriteBytes(temp.filePath("cut.vtf"), bytes);
        const Run run = Vtftool(temp.path(), {"export", "cut.vtf"});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err,
                 QString("vtftool: error: cut.vtf: the file is cut short: its header describes 144 bytes, the file "
                         "has 143\n"));
        // Nothing may be left behind under the name the picture would have had.
        QVERIFY(!QFile::exists(temp.filePath("cut.png")));
    }

    void badArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        QTest::newRow("nothing") << QStringList{} << "no command given";
        // None of the files named in these rows exists. Exit code 2 rather than 1 shows that the
        // arguments are judged before a file is opened.
        QTest::newRow("unknown command") << QStringList{"show", "a.vtf"} << "unknown command \"show\" (info or export)";
        QTest::newRow("info without a file") << QStringList{"info"} << "no file given";
        QTest::newRow("info with an option") << QStringList{"info", "-x", "a.vtf"} << "unknown option \"-x\"";
        QTest::newRow("export without a file") << QStringList{"export"} << "no file given";
        QTest::newRow("two files") << QStringList{"export", "a.vtf", "b.vtf"}
                                   << "export takes one file (-r converts a folder)";
        QTest::newRow("level without a number")
            << QStringList{"export", "a.vtf", "--level"} << "--level needs a number";
        QTest::newRow("level not a number")
            << QStringList{"export", "a.vtf", "--level", "-1"} << "--level needs a number, not \"-1\"";
        QTest::newRow("frame twice") << QStringList{"export", "a.vtf", "--frame", "1", "--frame", "2"}
                                     << "--frame given twice";
        QTest::newRow("unknown output type")
            << QStringList{"export", "a.vtf", "-o", "a.jpg"} << "-o names a .png, .tga or .pfm file";
        QTest::newRow("type against -o") << QStringList{"export", "a.vtf", "-o", "a.png", "--type", "tga"}
                                         << "--type and -o's extension disagree";
        QTest::newRow("unknown type") << QStringList{"export", "-r", "d", "--type", "bmp"}
                                      << "--type needs png, tga or pfm, not \"bmp\"";
        QTest::newRow("all with a level")
            << QStringList{"export", "a.vtf", "--all", "--level", "1"}
            << "--all writes every image; it takes no --level, --frame, --face or --slice";
        QTest::newRow("tree without a folder") << QStringList{"export", "-r"} << "no folder given";
        QTest::newRow("unknown option") << QStringList{"export", "a.vtf", "--quick"} << "unknown option \"--quick\"";
    }
    void badArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        const Run run = Vtftool(temp.path(), arguments);
        QCOMPARE(run.exitCode, 2);
        // The usage follows the message on the error stream, and the output stream stays empty for
        // whoever reads it.
        QVERIFY2(run.err.startsWith("vtftool: " + error + "\n\nUsage: vtftool"), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
    }

    void help_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("-help") << QStringList{"-help"};
        QTest::newRow("--help") << QStringList{"--help"};
        QTest::newRow("help") << QStringList{"help"};
        // Help wins over the command beside it: a.vtf does not exist, yet the exit code is 0.
        QTest::newRow("among others") << QStringList{"export", "a.vtf", "--help"};
    }
    void help()
    {
        QFETCH(QStringList, arguments);
        const Run run = Vtftool(temp.path(), arguments);
        QCOMPARE(run.exitCode, 0);
        // Here the usage goes to the output stream, as it was asked for.
        QVERIFY(run.out.startsWith("Usage: vtftool info FILE..."));
        QVERIFY(run.out.contains("Exit status: 0 done, 1 a file could not be read or written, 2 bad arguments."));
    }

    // A whole tree: mirrored below the output folder, a line a texture, the
    // good ones written though one fails, nothing hidden, nothing outside.
    void exportTree()
    {
        const QString tree = temp.filePath("tree"), out = temp.filePath("tree-out");
        QDir(tree).removeRecursively();
        QDir(out).removeRecursively();
        WriteBytes(tree + "/a/wall.vtf", OfFormat(13, 8, 2).Bytes());
        // The extension in capitals must be found as well, and must be replaced in the name of the
        // picture.
        WriteBytes(tree + "/a/b/Floor.VTF", OfFormat(15, 8, 1).Bytes());
        WriteBytes(tree + "/sky.vtf", OfFormat(24, 4, 1).Bytes());
        // Five bytes: the signature and the first byte of the version, too short to be a header.
        WriteBytes(tree + "/broken.vtf", {'V', 'T', 'F', 0, 7});
        WriteBytes(tree + "/.hidden/x.vtf", OfFormat(0, 4, 1).Bytes());
        WriteBytes(tree + "/notes.txt", {'t'});
        const Run run = Vtftool(temp.path(), {"export", "-r", "tree", "-o", "tree-out", "--type", "tga"});
        // One failed texture is enough for exit code 1, though the other three are written.
        QCOMPARE(run.exitCode, 1);
        QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
        // Three exported textures and the summary; the failed one is told on the error stream.
        // Hidden folders and other files do not enter into the count of 4.
        QCOMPARE(lines.size(), 4);
        QVERIFY2(lines.last().startsWith("vtftool: 4 textures: 3 exported, 1 failed, in "), qPrintable(lines.last()));
        // In the order they end, each counted.
        for (const QString name : {"a/b/Floor", "a/wall", "sky"}) {
            // The number in front may be anything from 1 to 4, because the order in which the
            // textures end is not fixed.
            const QRegularExpression line("^\\[[1-4]/4\\] " + QRegularExpression::escape(name) +
                                          "\\.(vtf|VTF) → tree-out/" + QRegularExpression::escape(name) + "\\.tga$");
            QVERIFY2(lines.indexOf(line) >= 0, qPrintable(run.out));
            QVERIFY(QFile::exists(out + "/" + name + ".tga"));
        }
        QVERIFY(run.err.contains("broken.vtf: error: the file ends inside its header: 5 bytes\n"));
        // The failure is told twice: when it happens, and again in the list at the end.
        QVERIFY(run.err.endsWith("vtftool: failed:\n  broken.vtf: the file ends inside its header: 5 bytes\n"));
        QVERIFY(!QFileInfo::exists(out + "/.hidden"));
        // The text file must not have been taken for a texture.
        QVERIFY(!QFileInfo::exists(out + "/notes.tga"));

        // Beside the textures when no output folder is named.
        const Run beside = Vtftool(temp.path(), {"export", "-r", tree});
        // The broken file is still in the tree, so this run fails in part as well; the others
        // become PNG, the type used when none is named.
        QCOMPARE(beside.exitCode, 1);
        QVERIFY(QFile::exists(tree + "/a/b/Floor.png"));
        QVERIFY(QFile::exists(tree + "/sky.png"));
    }

    // A link below the output folder never leads the images out of it.
    void exportTreeStaysInside()
    {
#ifndef Q_OS_UNIX
        QSKIP("the links below are symbolic links, which QFile::link makes on Unix only");
#else
        const QString tree = temp.filePath("inside"), out = temp.filePath("inside-out"),
                      elsewhere = temp.filePath("elsewhere");
        // Starts from nothing, since files left in any of the three folders would change what the
        // checks below see.
        QDir(tree).removeRecursively();
        QDir(out).removeRecursively();
        QDir(elsewhere).removeRecursively();
        QDir().mkpath(elsewhere);
        QDir().mkpath(out);
        WriteBytes(tree + "/a/wall.vtf", OfFormat(0, 4, 1).Bytes());
        WriteBytes(tree + "/b/wall.vtf", OfFormat(0, 4, 1).Bytes());
        WriteBytes(tree + "/c.vtf", OfFormat(0, 4, 1).Bytes());
        // A folder on the way is a link here, so writing a/wall.png would put it into the other
        // folder.
        QVERIFY(QFile::link(elsewhere, out + "/a"));
        // Here the picture's own name is a link, and its target does not exist: a plain open for
        // writing would create the file over there.
        QVERIFY(QFile::link(elsewhere + "/c.png", out + "/c.png"));
        const Run run = Vtftool(temp.path(), {"export", "-r", tree, "-o", out});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("a/wall.vtf: error: " + out +
                                  "/a is a symbolic link; images are written only "
                                  "inside the output folder"),
                 qPrintable(run.err));
        QVERIFY(run.err.contains("c.vtf: error: " + out + "/c.png is a symbolic link"));
        // The folder without links is served as usual, so the refusal touches only the textures
        // behind the links.
        QVERIFY(QFile::exists(out + "/b/wall.png"));
        // Lists hidden entries as well, so that not even a temporary file may have landed there.
        QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
#endif
    }

    // Lossless formats: an exported image compiled without compression and
    // exported again is the same picture, and so is the texture compiled
    // from the .vtf itself.
    void exportCompileExport_data()
    {
        QTest::addColumn<int>("format");
        for (const int format : {0, 1, 2, 3, 4, 5, 6, 8, 11, 12, 16, 17, 18, 19, 21, 22, 23, 26})
            QTest::newRow(vtf::FindFormat(format)->name) << format;
    }
    void exportCompileExport()
    {
        QFETCH(int, format);
        const QString folder = temp.filePath("round");
        // The folder is used by each row and must not keep a texture or picture of the format
        // before.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        WriteBytes(folder + "/first.vtf", OfFormat(format, 16, 1).Bytes());
        // Has to come before the second compile below, which replaces first.vtf.
        QVERIFY(Vtftool(folder, {"export", "first.vtf", "-o", "source.tga"}).exitCode == 0);
        // The compiler takes a source's options from the text file of the same name, so each of
        // the two sources needs its own.
        WriteBytes(folder + "/source.txt", {'n', 'o', 'c', 'o', 'm', 'p', 'r', 'e', 's', 's', '\n'});
        WriteBytes(folder + "/first.txt", {'n', 'o', 'c', 'o', 'm', 'p', 'r', 'e', 's', 's', '\n'});
        // Makes source.vtf from source.tga; the next step turns it back into a picture.
        const Run compiled = RunProgram(VTEX_PROGRAM_PATH, folder, {"-nopause", "source.tga"});
        QVERIFY2(compiled.exitCode == 0, qPrintable(compiled.err));
        QVERIFY(Vtftool(folder, {"export", "source.vtf", "-o", "again.tga"}).exitCode == 0);
        // vtex writes its texture beside a .vtf outside materialsrc: here, over it.
        const Run recompiled = RunProgram(VTEX_PROGRAM_PATH, folder, {"-nopause", "first.vtf"});
        QVERIFY2(recompiled.exitCode == 0, qPrintable(recompiled.err));
        // Exports the texture that has just replaced the original, not the one written at the
        // start.
        QVERIFY(Vtftool(folder, {"export", "first.vtf", "-o", "direct.tga"}).exitCode == 0);

        const vtex::LoadedImage source = Load(folder + "/source.tga");
        // Both ways are held against the first export: through the TGA and back, and straight from
        // the texture.
        for (const char* name : {"/again.tga", "/direct.tga"}) {
            const vtex::LoadedImage again = Load(folder + name);
            QCOMPARE(again.Width(), source.Width());
            QVERIFY2(std::memcmp(again.image.pixels.get(), source.image.pixels.get(), source.image.ByteCount()) == 0,
                     name);
        }
    }
};

// Makes an application object without a user interface, so the test also runs where there is no
// display.
QTEST_GUILESS_MAIN(VtftoolTest)
#include "VtftoolTest.moc"
