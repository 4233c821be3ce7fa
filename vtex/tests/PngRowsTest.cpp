#include "input/ImageLoader.h"
#include "vtex/CompileError.h"
#include "vtex/SourceImage.h"
#include "vtex/testsupport/PngEncoder.h"

#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

using namespace vtex;
using namespace vtex::test;

namespace {

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// What the row decoder makes of a file, at once and streamed, against what
// the image library makes of the same bytes: both refuse it, with the same
// reason, or all give the same pixels and alpha kind.
void RowsMatchTheLibrary(const std::filesystem::path& path)
{
    const std::vector<std::uint8_t> bytes = ReadAll(path);
    std::string libraryError, rowError, streamedError;
    LoadedImage library, rows, streamed;
    try {
        library = DecodeImage(bytes.data(), bytes.size());
    } catch (const std::exception& e) {
        libraryError = e.what();
    }
    try {
        rows = LoadImageFile(path);
    } catch (const CompileError& e) {
        rowError = e.what();
    }
    try {
        streamed = StartLoadingImageFile(path);
        FinishLoading(streamed);
    } catch (const CompileError& e) {
        streamedError = e.what();
    }
    const QString name = QString::fromStdString(path.filename().string());
    QVERIFY2(rowError == libraryError,
             qPrintable(name + ": " + QString::fromStdString(rowError) + " / " + QString::fromStdString(libraryError)));
    QCOMPARE(streamedError, libraryError);
    if (!libraryError.empty())
        return;
    for (const LoadedImage* image : {&rows, &streamed}) {
        QCOMPARE(image->image.width, library.image.width);
        QCOMPARE(image->image.height, library.image.height);
        QVERIFY2(std::memcmp(image->image.pixels.get(), library.image.pixels.get(), library.image.ByteCount()) == 0,
                 qPrintable(name));
        QCOMPARE(int(image->alpha), int(library.alpha));
        QCOMPARE(QString(image->formatName), QString("PNG"));
    }
}

struct Form {
    const char* name;
    int colour, depth;
    bool transparency;
};

}  // namespace

class PngRowsTest : public QObject {
    Q_OBJECT

private slots:
    // Every colour type at every depth it allows, with and without a tRNS
    // chunk, every filter, a width that leaves bits over in the last byte,
    // and data chunks that split rows (and the zlib header) anywhere.
    void everyFormMatchesTheLibrary_data()
    {
        QTest::addColumn<int>("colour");
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("transparency");
        QTest::addColumn<int>("chunkBytes");
        const int depths[7][5] = {{1, 2, 4, 8, 16}, {}, {8, 16}, {1, 2, 4, 8}, {8, 16}, {}, {8, 16}};
        for (int colour : {0, 2, 3, 4, 6}) {
            for (int depth : depths[colour]) {
                if (depth == 0)
                    continue;
                for (bool transparency : {false, true}) {
                    if (transparency && (colour == 4 || colour == 6))
                        continue;  // tRNS is refused beside an alpha channel
                    for (int chunkBytes : {1, 7, 1 << 16}) {
                        QTest::addRow("type %d, %d bits%s, chunks of %d", colour, depth, transparency ? ", tRNS" : "",
                                      chunkBytes)
                            << colour << depth << transparency << chunkBytes;
                    }
                }
            }
        }
    }

    void everyFormMatchesTheLibrary()
    {
        QFETCH(int, colour);
        QFETCH(int, depth);
        QFETCH(bool, transparency);
        QFETCH(int, chunkBytes);
        std::mt19937 random(unsigned(colour * 100 + depth));
        PngForm form;
        form.width = 13;
        form.height = 9;
        form.colour = colour;
        form.depth = depth;
        form.chunkBytes = chunkBytes;
        form.filters = {0, 1, 2, 3, 4, 4, 3, 2, 1};
        const int perPixel = colour == 3 ? 1 : (colour & 2 ? 3 : 1) + (colour & 4 ? 1 : 0);
        const int top = colour == 3 ? 11 : (1 << depth) - 1;  // a palette of 12 entries
        std::uniform_int_distribution<int> sample(0, top);
        for (int i = 0; i < form.width * form.height * perPixel; ++i)
            form.samples.push_back(std::uint16_t(sample(random)));
        if (colour == 3) {
            for (int i = 0; i < 12 * 3; ++i)
                form.palette.push_back(std::uint8_t(random()));
            if (transparency)
                form.transparency = {0, 128, 255, 7, 0};  // entries past the fifth stay opaque
        } else if (transparency) {
            // The colour of the first pixel, so that some pixels match it.
            for (int k = 0; k < perPixel; ++k)
                form.transparency.insert(form.transparency.end(),
                                         {std::uint8_t(form.samples[k] >> 8), std::uint8_t(form.samples[k])});
        }
        QTemporaryDir dir;
        const std::filesystem::path path = std::filesystem::path(dir.path().toStdString()) / "form.png";
        WriteAll(path, EncodePng(form));
        RowsMatchTheLibrary(path);
    }

    // The fuzz corpus' PNG files, as they are and cut short at every few bytes.
    void corpusMatchesTheLibrary()
    {
        QTemporaryDir dir;
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(VTEX_IMAGE_CORPUS)) {
            if (entry.path().extension() != ".png")
                continue;
            ++files;
            RowsMatchTheLibrary(entry.path());
            const std::vector<std::uint8_t> bytes = ReadAll(entry.path());
            for (std::size_t cut = 8; cut < bytes.size(); cut += 5) {
                const std::filesystem::path path = std::filesystem::path(dir.path().toStdString()) / "cut.png";
                WriteAll(path, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut)));
                RowsMatchTheLibrary(path);
            }
        }
        QVERIFY(files >= 5);
    }

    // Damaged data: a bad zlib header, data that does not inflate. The row
    // decoder refuses both, at once and streamed, for the same reason (the
    // image library's where it refuses the file too; it inflates some
    // damaged data into pixels of no meaning instead).
    void damageIsRefused()
    {
        PngForm form;
        form.width = 8;
        form.height = 8;
        form.colour = 0;
        form.samples.assign(64, 9);
        const std::vector<std::uint8_t> bytes = EncodePng(form);
        QTemporaryDir dir;
        const std::filesystem::path path = std::filesystem::path(dir.path().toStdString()) / "damaged.png";
        // The data chunk's bytes start after the signature (8), IHDR (25) and
        // the chunk's length and type (8).
        for (const std::size_t at : {std::size_t(8 + 25 + 8), std::size_t(8 + 25 + 8 + 5)}) {
            std::vector<std::uint8_t> damaged = bytes;
            damaged[at] ^= 0xff;
            WriteAll(path, damaged);
            std::string atOnce, streamedError;
            try {
                LoadImageFile(path);
            } catch (const CompileError& e) {
                atOnce = e.what();
            }
            try {
                LoadedImage streamed = StartLoadingImageFile(path);
                FinishLoading(streamed);
            } catch (const CompileError& e) {
                streamedError = e.what();
            }
            QVERIFY2(!atOnce.empty(), qPrintable(QString::number(at)));
            QCOMPARE(streamedError, atOnce);
        }
    }
};

QTEST_GUILESS_MAIN(PngRowsTest)
#include "PngRowsTest.moc"
