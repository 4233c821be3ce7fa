// A PNG compiled while its rows are still being decoded must give the very
// texture that the whole decoded image gives, whatever its alpha holds and
// wherever the first row with alpha lies.
#include "base/ThreadPool.h"
#include "input/CompileOptions.h"
#include "input/ImageLoader.h"
#include "pipeline/TextureCompiler.h"
#include "vtex/SourceImage.h"
#include "vtex/testsupport/PngEncoder.h"
#include "vtex/testsupport/TestTextures.h"

#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <filesystem>
#include <fstream>

using namespace vtex;
using namespace vtex::test;

namespace {

// Stores the image as an RGBA PNG and hands the path back, so the call can stand where a path is
// wanted.
std::filesystem::path WritePng(const std::filesystem::path& path, const RgbaImage& image)
{
    PngForm form;
    form.width = image.width;
    form.height = image.height;
    // Colour type 6 is RGB with alpha. It is used for opaque images too, so the header cannot tell
    // whether a pixel is transparent; only the rows can.
    form.colour = 6;
    form.samples.assign(image.pixels.get(), image.pixels.get() + image.ByteCount());
    // The five filter types that PNG defines, so that undoing each of them is part of the test.
    form.filters = {0, 1, 2, 3, 4};
    const std::vector<std::uint8_t> bytes = EncodePng(form);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before anyone opens the returned path.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

// The brick texture with its rows from `firstRow` on given alpha `alpha` in a
// diagonal stripe (a row of its own at the last row), or none for alpha 255.
RgbaImage BrickWithAlphaFrom(int width, int height, int firstRow, std::uint8_t alpha)
{
    RgbaImage image = MakeBrickTexture(width, height);
    // A firstRow equal to the height runs no row and leaves the brick as it was made. With
    // firstRow 61 and width 128, row 61 changes x = 2, 9, 16 and so on, since 61 + 2 = 63 divides
    // by 7.
    for (int y = firstRow; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((x + y) % 7 == 0 || y == height - 1)
                image.Row(y)[x * 4 + 3] = alpha;
    return image;
}

}  // namespace

class ArrivingCompileTest : public QObject {
    Q_OBJECT

private slots:
    void sameAsTheWholeImage_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("alphaFrom");  // first row with alpha; the height: opaque
        QTest::addColumn<int>("alpha");
        QTest::addColumn<QString>("options");
        struct Row {
            const char* name;
            int width, height, alphaFrom, alpha;
        };
        const Row rows[] = {
            {"opaque RGBA", 128, 128, 128, 255},
            {"alpha from the first row", 128, 128, 0, 100},
            {"one-bit alpha from the middle", 128, 128, 61, 0},
            {"alpha in the last row only", 128, 128, 127, 200},
            {"tall, alpha below the middle", 32, 512, 300, 40},
            {"wide, opaque", 512, 16, 16, 255},
            {"four rows, alpha in the last", 64, 4, 3, 0},
            {"two rows, opaque", 64, 2, 2, 255},
        };
        // Options stand one to a line, so the clamped set holds two of them.
        const std::pair<const char*, const char*> optionSets[] = {
            {"no options", ""},
            {"dxt5", "dxt5"},
            {"stripalphachannel", "stripalphachannel"},
            {"clamped", "clamps\nclampt"},
            {"nonice", "nonice"},
        };
        // Crosses the 5 option sets with the 8 images, which makes 40 cases.
        for (const auto& [label, options] : optionSets)
            for (const Row& row : rows)
                QTest::addRow("%s, %s", row.name, label)
                    << row.width << row.height << row.alphaFrom << row.alpha << QString(options);
    }

    void sameAsTheWholeImage()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, alphaFrom);
        QFETCH(int, alpha);
        QFETCH(QString, options);
        QTemporaryDir dir;
        const std::filesystem::path png = WritePng(std::filesystem::path(dir.path().toStdString()) / "t.png",
                                                   BrickWithAlphaFrom(width, height, alphaFrom, std::uint8_t(alpha)));
        const CompileSettings settings = ParseCompileOptions(options.toStdString()).settings;
        // The thread count changes how decoding and compiling interleave, but must not change a
        // byte of the result. The pool is declared first in each round, so it outlives the images
        // that use it.
        for (unsigned threads : {1u, 4u}) {
            ThreadPool pool(threads);
            LoadedImage arriving = StartLoadingImageFile(png, &pool);
            // Without rows still to come, both compiles would start from a whole image and the
            // comparison would prove nothing.
            QVERIFY(arriving.incoming);
            const CompiledTexture streamed = CompileTexture(std::move(arriving), settings, pool);
            const CompiledTexture whole = CompileTexture(LoadImageFile(png, &pool), settings, pool);
            QCOMPARE(int(streamed.header.format), int(whole.header.format));
            QCOMPARE(streamed.header.flags, whole.header.flags);
            QCOMPARE(streamed.header.mipCount, whole.header.mipCount);
            QVERIFY(streamed.header.reflectivity == whole.header.reflectivity);
            QVERIFY(streamed.thumbnail == whole.thumbnail);
            // Must come before the loop, which indexes both lists by the same level; a failed
            // check returns from the test.
            QCOMPARE(streamed.levels.size(), whole.levels.size());
            for (std::size_t level = 0; level < whole.levels.size(); ++level)
                QVERIFY2(streamed.levels[level] == whole.levels[level], qPrintable(QString("level %1").arg(level)));
        }
    }
};

QTEST_GUILESS_MAIN(ArrivingCompileTest)
#include "ArrivingCompileTest.moc"
