// The structure of files of every version, laid out as the format describes
// them: the 7.0/7.1 header without depth, 7.2, and from 7.3 on the resource
// table, with its entries in any order, tags the reader does not know, and
// lies; cube maps by each version's face rule; volume textures.
#include "vtf/VtfFile.h"
#include "vtf/testsupport/HandMadeVtf.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

using Entry = HandMadeVtf::Entry;
using Mutation = std::function<void(HandMadeVtf&)>;

// Stops before the terminating zero, so a blob made from it is exactly as long as its text: "key
// value" gives the 9 bytes that readsOnlyTheStructure expects to be read.
std::vector<std::uint8_t> Text(const char* text)
{
    return std::vector<std::uint8_t>(text, text + std::strlen(text));
}

// An 8 x 4 BGR888 texture of three levels and two frames with a 4 x 2
// RGBA8888 thumbnail, of the given version.
HandMadeVtf Sample(std::uint32_t minor)
{
    // One frame takes 96 + 24 + 6 = 126 bytes (8 x 4, 4 x 2 and 2 x 1 pixels of 3 bytes), two
    // frames 252, and the thumbnail 4 x 2 x 4 = 32. The offsets and file sizes in the messages of
    // lies_data rest on these numbers, so a change here changes them too.
    HandMadeVtf vtf;
    vtf.minor = minor;
    vtf.headerSize = minor < 2 ? 64 : 80;
    vtf.width = 8;
    vtf.height = 4;
    vtf.format = 3;
    vtf.bytesPerPixel = 3;
    vtf.mipCount = 3;
    vtf.frames = 2;
    vtf.thumbnailFormat = 0;
    vtf.thumbnailWidth = 4;
    vtf.thumbnailHeight = 2;
    vtf.thumbnailBytesPerPixel = 4;
    // Counts down from 200 to 169 over the 32 bytes, so a thumbnail read from a shifted offset
    // does not match.
    vtf.thumbnailFill = [](std::size_t i) { return std::uint8_t(200 - i); };
    // The table comes after the thumbnail fields are set; versions_data makes it again once it has
    // taken the thumbnail away.
    if (minor >= 3)
        vtf.UseResources(minor);
    return vtf;
}

// A QVERIFY that fails notes the failure and returns from this function alone, so the function has
// to be void and its caller runs on.
void WriteFile(const QString& path, const std::vector<std::uint8_t>& bytes)
{
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// Every image where the writer put it, with its own bytes; the thumbnail too.
void CheckImages(const vtf::File& file, const HandMadeVtf& vtf)
{
    // Stops at a refused file with the reader's own words as the message; the checks below call
    // Image, which throws for such a file.
    QVERIFY2(file.Ok(), file.error.c_str());
    QCOMPARE(file.MipCount(), std::uint32_t(vtf.mipCount));
    QCOMPARE(file.Frames(), std::uint32_t(vtf.frames));
    QCOMPARE(file.Faces(), vtf.faces);
    // Bytes() fills sliceOffsets, so the caller must have called it on this same object first. An
    // empty map would skip the loop, and the count after it would then fail.
    for (const auto& [where, offset] : vtf.sliceOffsets) {
        const auto [level, frame, face, slice] = where;
        QCOMPARE(file.ImageOffset(level, frame, face, slice), std::uint64_t(offset));
        const std::span<const std::uint8_t> image = file.Image(level, frame, face, slice);
        // The size is compared first because front and back need an image that is not empty.
        QCOMPARE(image.size(), vtf.ImageSize(file.LevelWidth(level), file.LevelHeight(level)));
        // A slice adds 29 to the tag, wrapping at 256, so slices of one face differ. The first and
        // the last byte together show that the span begins and ends in the right image.
        QCOMPARE(image.front(), std::uint8_t(HandMadeVtf::Tag(level, frame, face, 0) + 29 * slice));
        QCOMPARE(image.back(), std::uint8_t(HandMadeVtf::Tag(level, frame, face, image.size() - 1) + 29 * slice));
    }
    std::size_t images = 0;
    // Counts what the writer should have laid down, so that no image is missing from the loop
    // above: 3 levels x 2 frames = 6 for Sample, 4 + 2 + 1 + 1 = 8 for the 8 x 4 x 4 volume of one
    // frame.
    for (std::uint32_t level = 0; level < vtf.mipCount; ++level)
        images += std::size_t(vtf.frames) * vtf.faces * vtf.Slices(level);
    QCOMPARE(vtf.sliceOffsets.size(), images);
    // The first index past the end in each direction: frame, face, slice and level. The slice is
    // tried at level 0, where the full depth holds.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, file.Image(0, vtf.frames));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, file.Image(0, 0, vtf.faces));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, file.Image(0, 0, 0, vtf.depth));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, file.Image(vtf.mipCount));

    // From 7.3 on, only a resource stores a thumbnail.
    const bool stored = vtf.thumbnailFormat != -1 &&
                        (vtf.minor < 3 || std::any_of(vtf.resources.begin(), vtf.resources.end(), [](const Entry& e) {
                             return e.kind == HandMadeVtf::Kind::Thumbnail;
                         }));
    // Where nothing is stored the span must be empty, and the loop below then has nothing to
    // compare.
    const auto thumbnail = file.Thumbnail();
    QCOMPARE(thumbnail.size(), stored ? vtf.ImageSize(vtf.thumbnailWidth, vtf.thumbnailHeight, true) : 0);
    for (std::size_t i = 0; i < thumbnail.size(); ++i)
        QCOMPARE(thumbnail[i], vtf.thumbnailFill ? vtf.thumbnailFill(i) : std::uint8_t(0x55));
}

}  // namespace

// Columns of these types need them known to Qt's meta-type system. The macro has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(HandMadeVtf)
Q_DECLARE_METATYPE(Mutation)

class VtfStructureTest : public QObject {
    Q_OBJECT

private slots:
    void versions_data()
    {
        QTest::addColumn<HandMadeVtf>("vtf");
        QTest::addColumn<QString>("version");
        // Sample moves from a 64-byte to an 80-byte header at 7.2 and adds the table at 7.3, so
        // these seven rows take in the three layouts.
        for (std::uint32_t minor = 0; minor <= 6; ++minor)
            QTest::addRow("7.%u", minor) << Sample(minor) << QStringLiteral("7.%1").arg(minor);

        HandMadeVtf wide = Sample(1);
        wide.headerSize = 80;  // the header size, not the version, says where the thumbnail begins
        QTest::newRow("7.1 with an 80-byte header") << wide << "7.1";
        HandMadeVtf noThumbnail = Sample(5);
        noThumbnail.thumbnailFormat = -1;
        noThumbnail.thumbnailWidth = noThumbnail.thumbnailHeight = 0;
        // Makes the table again now that the format is -1. The copy below puts the thumbnail
        // fields back and keeps this table, which is what its row is about.
        noThumbnail.UseResources(5);
        QTest::newRow("7.5 without a thumbnail") << noThumbnail << "7.5";
        HandMadeVtf thumbnailFieldsOnly = noThumbnail;
        thumbnailFieldsOnly.thumbnailFormat = 13;
        thumbnailFieldsOnly.thumbnailWidth = thumbnailFieldsOnly.thumbnailHeight = 16;
        QTest::newRow("7.3: thumbnail fields but no resource, nothing stored") << thumbnailFieldsOnly << "7.5";
        HandMadeVtf imagesFirst = Sample(4);
        // Indices into the resource table, where Sample has the thumbnail at 0 and the images at
        // 1: the data changes places while the table keeps its order.
        imagesFirst.dataOrder = {1, 0};
        imagesFirst.gap = 13;
        QTest::newRow("7.4: images before the thumbnail, with gaps") << imagesFirst << "7.4";
        HandMadeVtf tableOrder = Sample(3);
        // The reverse of the row above: the table changes its order, and dataOrder is left as
        // Sample has it.
        tableOrder.resources = {HandMadeVtf::ImagesEntry(), HandMadeVtf::ThumbnailEntry()};
        QTest::newRow("7.3: images listed first") << tableOrder << "7.3";
        HandMadeVtf largerHeader = Sample(5);
        // Two entries end at byte 80 + 2 x 8 = 96, which leaves 24 bytes of the header behind the
        // table.
        largerHeader.headerSize = 120;  // more than its entries need
        QTest::newRow("7.5 with room after its entries") << largerHeader << "7.5";
    }
    void versions()
    {
        QFETCH(HandMadeVtf, vtf);
        QFETCH(QString, version);
        const std::vector<std::uint8_t> bytes = vtf.Bytes();
        const vtf::File file = vtf::Parse(bytes);
        CheckImages(file, vtf);
        QCOMPARE(QString::fromStdString(file.Version()), version);
        // Asked of 7.0 and 7.1 as well, whose header has no depth: the reader must then give 1,
        // not 0.
        QCOMPARE(file.header.depth, std::uint16_t(1));
        QCOMPARE(file.header.reflectivity[1], 0.5f);
        QVERIFY(file.header.paddingIsZero);
        QCOMPARE(file.bytes, bytes);

        // From disk the same structure, read without the images.
        QTemporaryDir dir;
        WriteFile(dir.filePath("t.vtf"), bytes);
        const vtf::Texture structure = vtf::ReadStructure(dir.filePath("t.vtf").toStdString());
        QVERIFY(structure.Ok());
        QCOMPARE(structure.layout.fileSize, std::uint64_t(bytes.size()));
        // Frame 1 rather than 0, so that the size of a frame enters into the offset: at level 0
        // the second frame begins 96 bytes after the first.
        for (std::uint32_t level = 0; level < file.MipCount(); ++level)
            QCOMPARE(structure.ImageOffset(level, 1), file.ImageOffset(level, 1));
        // ReadFile, unlike ReadStructure, has to bring the whole file into memory.
        QCOMPARE(vtf::ReadFile(dir.filePath("t.vtf").toStdString()).bytes, bytes);
    }

    // ENVMAP textures: six faces in 7.0 and from 7.5 on, seven in 7.1 to 7.4
    // but where the first frame is 0xFFFF.
    void cubeMapFaces_data()
    {
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("firstFrame");
        QTest::addColumn<int>("faces");
        for (int minor = 0; minor <= 6; ++minor) {
            const int withSphere = minor >= 1 && minor <= 4 ? 7 : 6;
            QTest::addRow("7.%d", minor) << minor << 0 << withSphere;
            // In 7.0, 7.5 and 7.6 the first frame changes nothing, as the faces are six already;
            // in 7.1 to 7.4 it takes the seventh away.
            QTest::addRow("7.%d, first frame 0xFFFF", minor) << minor << 0xFFFF << 6;
        }
    }
    void cubeMapFaces()
    {
        QFETCH(int, minor);
        QFETCH(int, firstFrame);
        QFETCH(int, faces);
        HandMadeVtf vtf = Sample(std::uint32_t(minor));
        // Faces are square. The three levels are now 4, 2 and 1 wide, (16 + 4 + 1) x 3 = 63 bytes
        // for a face of one frame: 756 bytes for six faces in two frames, 882 for seven.
        vtf.width = vtf.height = 4;
        vtf.flags = vtf::flags::kEnvMap;
        vtf.firstFrame = std::uint16_t(firstFrame);
        // The header has no field for the number of faces; the reader works it out from the flag,
        // the version and the first frame. This sets only how many the writer lays down, which is
        // how the second half of the test can make the two disagree.
        vtf.faces = std::uint32_t(faces);
        CheckImages(vtf::Parse(vtf.Bytes()), vtf);

        // Six faces where seven belong are cut short, and the refusal says
        // what would make them fit. Seven where six belong fill a file of up
        // to 7.2 with more than it describes; from 7.3 on the seventh is
        // left unread, as the engine leaves it.
        vtf.faces = faces == 7 ? 6 : 7;
        const vtf::File wrong = vtf::Parse(vtf.Bytes());
        // In 7.2 with first frame 0xFFFF the reader expects 756 bytes of images and finds 882, so
        // it refuses; in 7.5 it accepts the same surplus. Six faces where seven belong are refused
        // in 7.1 to 7.4 alike.
        QCOMPARE(wrong.Ok(), faces == 6 && minor >= 3);
        // An accepted file has an empty error and one with too much data a different one, so the
        // hint about the first frame may appear only where seven faces were expected.
        QCOMPARE(QString::fromStdString(wrong.error).endsWith("which needs the first frame 0xFFFF)"), faces == 7);
        if (wrong.Ok())
            QCOMPARE(wrong.Faces(), 6u);
    }

    // Depth > 1: each level holds max(1, depth >> level) slices inside each face.
    void volumes_data()
    {
        QTest::addColumn<HandMadeVtf>("vtf");
        // 7.2 has a depth but no resource table, 7.5 has both, so volumes are tried in either
        // layout.
        for (const std::uint32_t minor : {2u, 5u}) {
            HandMadeVtf volume = Sample(minor);
            volume.depth = 4;
            volume.frames = 1;
            // The width of 8 gives the levels 8, 4, 2 and 1, whose slices number 4, 2, 1 and 1:
            // the depth stops at 1 while the width still halves.
            volume.mipCount = 4;
            QTest::addRow("7.%u: 8 x 4 x 4, four levels", minor) << volume;
            HandMadeVtf deep = volume;
            deep.width = deep.height = 4;
            deep.depth = 16;
            deep.mipCount = 5;  // the depth makes the chain longer than the sides
            QTest::addRow("7.%u: 4 x 4 x 16, five levels", minor) << deep;
            HandMadeVtf animated = volume;
            animated.frames = 3;
            animated.format = 13;
            // With no bytes per pixel the writer counts in blocks of 4 x 4 pixels. An 8 x 4 slice
            // is two blocks, 16 bytes; slices of 4 x 2, 2 x 1 and 1 x 1 still take a whole block
            // of 8.
            animated.bytesPerPixel = 0;
            animated.blockBytes = 8;
            QTest::addRow("7.%u: three frames of DXT1 slices", minor) << animated;
        }
    }
    void volumes()
    {
        QFETCH(HandMadeVtf, vtf);
        const vtf::File file = vtf::Parse(vtf.Bytes());
        CheckImages(file, vtf);
        QCOMPARE(file.Depth(), std::uint32_t(vtf.depth));
        for (std::uint32_t level = 0; level < file.MipCount(); ++level)
            QCOMPARE(file.Slices(level), vtf.Slices(level));
    }

    void resources_data()
    {
        QTest::addColumn<HandMadeVtf>("vtf");
        QTest::addColumn<QStringList>("listed");  // name, tag, flags and value of each entry

        HandMadeVtf all = Sample(5);
        // ValueEntry sets flag 0x02, "the number is the value itself", unless another flag is
        // given, as for the last entry.
        all.resources = {
            HandMadeVtf::ValueEntry({'C', 'R', 'C'}, 0xDEADBEEF),
            HandMadeVtf::BlobEntry({'K', 'V', 'D'}, Text("\"Info\"\n{\n\t\"author\" \"someone\"\n}\n")),
            HandMadeVtf::ImagesEntry(),
            HandMadeVtf::ValueEntry({'L', 'O', 'D'}, 0x0000'0507),
            HandMadeVtf::BlobEntry({'+', 0, 0}, {1, 2, 3, 4, 5, 6, 7, 8}),
            HandMadeVtf::ValueEntry({'T', 'S', 'O'}, 0x0000'0011),
            HandMadeVtf::ThumbnailEntry(),
            HandMadeVtf::BlobEntry({0x10, 0, 0}, {9, 9, 9}),
            HandMadeVtf::ValueEntry({'X', 'Y', 'Z'}, 1234, 0x02),
            HandMadeVtf::ValueEntry({0x7F, 0, 1}, 42, 0x00),
        };
        // Indices into the table above, in the order the data is written: particle sheet,
        // thumbnail, images, KVD, hotspot. The value entries have no data of their own and are
        // left out.
        all.dataOrder = {7, 6, 2, 1, 4};
        all.gap = 3;
        // A tag such as KVD is listed as letters, one with zero bytes as three hex numbers; the
        // number after it is the flags. The last entry has flag 0x00, yet its 42 is only listed
        // and not followed, since the reader does not know the tag.
        QTest::newRow("every kind, in an unusual order") << all
                                                         << QStringList{"CRC CRC 0x02 3735928559",
                                                                        "KVD KVD 0x00",
                                                                        "high-resolution image 0x30 0x00 0x00 0x00",
                                                                        "LOD LOD 0x02 1287",
                                                                        "hotspot 0x2B 0x00 0x00 0x00",
                                                                        "TSO TSO 0x02 17",
                                                                        "low-resolution image 0x01 0x00 0x00 0x00",
                                                                        "particle sheet 0x10 0x00 0x00 0x00",
                                                                        "unknown XYZ 0x02 1234",
                                                                        "unknown 0x7F 0x00 0x01 0x00 42"};
        HandMadeVtf empty = Sample(3);
        // Writes a length of 0 with nothing behind it. KeyValues() must then give an empty text,
        // not the absence of one.
        empty.resources.push_back(HandMadeVtf::BlobEntry({'K', 'V', 'D'}, {}));
        QTest::newRow("an empty KVD") << empty
                                      << QStringList{"low-resolution image 0x01 0x00 0x00 0x00",
                                                     "high-resolution image 0x30 0x00 0x00 0x00", "KVD KVD 0x00"};
    }
    void resources()
    {
        QFETCH(HandMadeVtf, vtf);
        QFETCH(QStringList, listed);
        const vtf::File file = vtf::Parse(vtf.Bytes());
        CheckImages(file, vtf);
        // Compared first, since the loop uses one index for the reader's entries, the expected
        // lines and the writer's entries.
        QCOMPARE(file.resources.size(), std::size_t(listed.size()));
        for (std::size_t i = 0; i < file.resources.size(); ++i) {
            const vtf::Resource& r = file.resources[i];
            QString line = QStringLiteral("%1 %2 0x%3")
                               .arg(r.Name(), QString::fromStdString(r.TagText()))
                               .arg(r.flags, 2, 16, QChar('0'));
            // Offsets of known resources stay out of the line, as they change with the layout; the
            // check of blobs below covers them.
            if (r.HoldsValue() || r.kind == vtf::ResourceKind::Unknown)
                line += " " + QString::number(r.value);
            QCOMPARE(line, listed[qsizetype(i)]);
            // What lies behind a length is read, and lies where the writer put it.
            if (vtf.resources[i].kind == HandMadeVtf::Kind::Blob) {
                QCOMPARE(r.data, vtf.resources[i].blob);
                // The entry points at a 4-byte length, and the data begins behind it.
                QCOMPARE(r.dataOffset, std::uint64_t(vtf.resourceOffsets[i] + 4));
            }
        }
        // Tells the two rows apart: only the first has a CRC, and with it the other values.
        if (file.FindResource(vtf::ResourceKind::Crc)) {
            QCOMPARE(file.Crc(), std::optional<std::uint32_t>(0xDEADBEEF));
            // The value is 0x0507: its low byte 7 is u, the next byte 5 is v.
            QCOMPARE(file.Lod()->u, std::uint8_t(7));
            QCOMPARE(file.Lod()->v, std::uint8_t(5));
            QCOMPARE(file.ExtendedFlags(), std::optional<std::uint32_t>(0x11));
            QCOMPARE(QString::fromUtf8(file.KeyValues()->data(), qsizetype(file.KeyValues()->size())),
                     QString("\"Info\"\n{\n\t\"author\" \"someone\"\n}\n"));
        } else {
            QVERIFY(!file.Crc() && !file.Lod() && !file.ExtendedFlags());
            QVERIFY(file.KeyValues()->empty());
        }
    }

    // Only the header, the table and what lies behind lengths is read.
    void readsOnlyTheStructure()
    {
        HandMadeVtf vtf = Sample(5);
        vtf.resources.push_back(HandMadeVtf::BlobEntry({'K', 'V', 'D'}, Text("key value")));
        const std::vector<std::uint8_t> bytes = vtf.Bytes();
        std::vector<std::pair<std::uint64_t, std::size_t>> reads;
        // The callback takes the place of a file: it notes offset and size of each request, then
        // copies the bytes asked for.
        const vtf::Texture texture =
            vtf::ReadStructure(bytes.size(), [&](std::uint64_t offset, std::span<std::uint8_t> into) {
                reads.emplace_back(offset, into.size());
                std::memcpy(into.data(), bytes.data() + offset, into.size());
                return true;
            });
        QVERIFY(texture.Ok());
        // The third entry's offset, known only since Bytes() laid the file out: 104 bytes of
        // header, 32 of thumbnail and 252 of images put it at 388.
        const std::uint64_t kvd = vtf.resourceOffsets[2];
        // The fixed header, three entries of 8 bytes, the KVD's length, then its 9 bytes: 117 of
        // the file's 401 bytes. The order counts too, as each size after the first comes from what
        // was read before it.
        const std::vector<std::pair<std::uint64_t, std::size_t>> expected{{0, 80}, {80, 24}, {kvd, 4}, {kvd + 4, 9}};
        QCOMPARE(reads, expected);
        QCOMPARE(*texture.KeyValues(), std::string_view("key value"));
    }

    void lies_data()
    {
        QTest::addColumn<Mutation>("mutate");
        QTest::addColumn<QString>("error");
        // How much stays readable: Nothing, the Header, or the header and the whole Table.
        QTest::addColumn<char>("read");

        // Makes a lie about one entry: 0 is the thumbnail, 1 the images. Index and change are
        // captured by value because the row is run after lies_data has returned.
        auto entry = [](std::size_t i, auto change) {
            return Mutation([i, change](HandMadeVtf& v) { change(v.resources[i]); });
        };
        // Sample(5): a 96-byte header (two entries), the thumbnail (32 bytes), the images (2 x 126 bytes).
        QTest::newRow("no images") << Mutation([](HandMadeVtf& v) { v.resources.pop_back(); })
                                   << "the resource table has no high-resolution image" << 'T';
        QTest::newRow("images twice") << Mutation(
                                             [](HandMadeVtf& v) { v.resources.push_back(HandMadeVtf::ImagesEntry()); })
                                      << "the resource table lists the high-resolution image resource twice" << 'H';
        // The two values differ, but the repeated tag is enough for a refusal.
        QTest::newRow("CRC twice") << Mutation([](HandMadeVtf& v) {
            v.resources.push_back(HandMadeVtf::ValueEntry({'C', 'R', 'C'}, 1));
            v.resources.push_back(HandMadeVtf::ValueEntry({'C', 'R', 'C'}, 2));
        }) << "the resource table lists the CRC resource twice"
                                   << 'H';
        QTest::newRow("images as a value") << entry(1, [](Entry& e) { e.kind = HandMadeVtf::Kind::Value, e.flags = 2; })
                                           << "the high-resolution image resource holds a value (flag 0x02), not an "
                                              "offset"
                                           << 'H';
        // The fixed part takes 80 bytes and an entry 8, so 88 has room for one of the two. This is
        // the one row where even the header counts as unread.
        QTest::newRow("more entries than the header holds")
            << Mutation([](HandMadeVtf& v) { v.headerSize = 88; })
            << "the header size is 88 bytes, too small for its 2 resource entries (96 bytes)" << 'N';
        // 300 + 252 bytes of images = 552.
        QTest::newRow("images past the end") << entry(1, [](Entry& e) { e.pointAt = 300; })
                                             << "the file is cut short: its high-resolution image ends at byte 552, "
                                                "the file has 380 bytes"
                                             << 'T';
        // 4294967040 + 252 = 4294967292, the largest kind of end that still fits in 32 bits, only
        // 4 below the limit.
        QTest::newRow("images far past the end")
            << entry(1, [](Entry& e) { e.pointAt = 0xFFFFFF00; })
            << "the file is cut short: its high-resolution image ends at byte 4294967292, the file has 380 bytes"
            << 'T';
        // Bytes 8 to 260 lie wholly inside the file, so the end of the file cannot be the reason
        // for the refusal, only the overlap.
        QTest::newRow("images over the header")
            << entry(1, [](Entry& e) { e.pointAt = 8; })
            << "the high-resolution image (bytes 8 to 260) lies over the header (bytes 0 to 96)" << 'T';
        QTest::newRow("thumbnail over the images")
            << entry(0, [](Entry& e) { e.pointAt = 300; })
            << "the low-resolution image (bytes 300 to 332) lies over the high-resolution image (bytes 128 to 380)"
            << 'T';
        // From 360 the thumbnail would also lie over the images, which end at 380; the message
        // shows that the end of the file is checked before overlaps.
        QTest::newRow("thumbnail past the end")
            << entry(0, [](Entry& e) { e.pointAt = 360; })
            << "the low-resolution image (bytes 360 to 392) runs past the end of the file (380 bytes)" << 'T';
        QTest::newRow("thumbnail without a format") << Mutation([](HandMadeVtf& v) {
            v.thumbnailFormat = -1;
            v.thumbnailFill = [](std::size_t) { return std::uint8_t(0); };
        }) << "the file has a low-resolution image resource, but the header gives no thumbnail format"
                                                    << 'T';
        // The third entry makes the header 104 bytes and the file 388. Offset 386 is still inside
        // it, but the 4-byte length there would need bytes up to 390.
        QTest::newRow("KVD offset past the end") << Mutation([](HandMadeVtf& v) {
            v.resources.push_back(HandMadeVtf::ValueEntry({'K', 'V', 'D'}, 386, 0));
        }) << "the KVD resource lies past the end of the file: offset 386, the file has 388 bytes"
                                                 << 'H';
        // A length that runs on past the end: the 0x100 at the start of the last blob.
        QTest::newRow("KVD length past the end") << Mutation([](HandMadeVtf& v) {
            // Four entries put the last blob's length at 396 and its data at 400, where 00 01 00
            // 00 reads as 256. The KVD, pointed at 400, would have its data from 404 on, and the
            // file ends at 406.
            v.resources.push_back(HandMadeVtf::ValueEntry({'K', 'V', 'D'}, 0, 0));
            v.resources.push_back(HandMadeVtf::BlobEntry({'Q', 0, 0}, {0x00, 0x01, 0, 0, 1, 2}));
            // Called for the offsets it notes, not for its result; lies() lays the file out again
            // after the change.
            v.Bytes();
            v.resources[2].value = std::uint32_t(v.resourceOffsets[3] + 4);
        }) << "the KVD resource runs past the end of the file: 256 bytes from offset 404, the file has 406 bytes"
                                                 << 'H';
        // The thumbnail's first bytes read as a length of 4.
        QTest::newRow("KVD over the thumbnail") << Mutation([](HandMadeVtf& v) {
            // The length of 4 gives the KVD the bytes 104 to 112, its own length included.
            v.thumbnailFill = [](std::size_t i) { return std::uint8_t(i == 0 ? 4 : 0); };
            v.resources.push_back(HandMadeVtf::BlobEntry({'K', 'V', 'D'}, {1, 2, 3}));
            v.resources.back().pointAt = 104;
        }) << "the KVD resource (bytes 104 to 112) lies over the low-resolution image (bytes 104 to 136)"
                                                << 'T';
        QTest::newRow("hotspot over the KVD") << Mutation([](HandMadeVtf& v) {
            // The data begins with 8, 0, 0, 0 so that the hotspot, pointed behind the KVD's own
            // length, finds a length of 8 there: 400 + 4 + 8 = 412, where the KVD ends as well.
            v.resources.push_back(HandMadeVtf::BlobEntry({'K', 'V', 'D'}, {8, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}));
            v.resources.push_back(HandMadeVtf::BlobEntry({'+', 0, 0}, {}));
            v.Bytes();
            v.resources[3].pointAt = std::int64_t(v.resourceOffsets[2] + 4);
        }) << "the hotspot resource (bytes 400 to 412) lies over the KVD resource (bytes 396 to 412)"
                                              << 'T';
        // The entry's value of 0 plays no part: the tag's presence in a 7.6 file is what makes the
        // reader refuse.
        QTest::newRow("compressed levels (7.6)") << Mutation([](HandMadeVtf& v) {
            v.minor = 6;
            v.resources.push_back(HandMadeVtf::ValueEntry({'A', 'X', 'C'}, 0, 0));
        }) << "the levels are compressed (AXC resource), which this reader does not decode"
                                                 << 'T';
    }
    void lies()
    {
        QFETCH(Mutation, mutate);
        QFETCH(QString, error);
        QFETCH(char, read);
        HandMadeVtf vtf = Sample(5);
        // The sample has to be accepted before the change, so that the error afterwards can come
        // only from the lie.
        QVERIFY(vtf::Parse(vtf.Bytes()).Ok());
        mutate(vtf);
        const vtf::File file = vtf::Parse(vtf.Bytes());
        QCOMPARE(QString::fromStdString(file.error), error);
        // A refused file gives out neither its bytes nor an image, even where the header and the
        // table were read.
        QVERIFY(file.bytes.empty());
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, file.Image(0));
        // The header, and the table unless it is the lie, stay readable.
        QCOMPARE(file.headerRead, read != 'N');
        // For 'H' nothing is asked about the number of entries, as the table itself is what was
        // refused.
        if (read == 'T')
            QCOMPARE(file.resources.size(), vtf.resources.size());
        QCOMPARE(file.LevelsCompressed(), error.contains("AXC"));
    }
};

// No application object is made: parsing and plain file access need none.
QTEST_APPLESS_MAIN(VtfStructureTest)
#include "VtfStructureTest.moc"
