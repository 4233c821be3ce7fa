// The chain made and compressed in bands must be the chain made level by
// level and then compressed, byte for byte, for every shape, filter and edge.
#include "base/ThreadPool.h"
#include "encoding/BlockCompressor.h"
#include "pipeline/BandedMipChain.h"
#include "pipeline/MipChain.h"
#include "vtex/testsupport/TestTextures.h"

#include <QTest>

#include <cstring>

using namespace vtex;
using namespace vtex::test;

// Lets MipSettings be a column type of the test data. The macro has to stand outside any namespace
// and before the first use.
Q_DECLARE_METATYPE(MipSettings)

namespace {

// Copies the pixels themselves, so each builder can be given an image of its own while the source
// stays intact for the next thread count.
RgbaImage Copy(const RgbaImage& image)
{
    RgbaImage copy = RgbaImage::Allocate(image.width, image.height);
    std::memcpy(copy.pixels.get(), image.pixels.get(), image.ByteCount());
    return copy;
}

}  // namespace

class BandedMipChainTest : public QObject {
    Q_OBJECT

private slots:
    void sameAsLevelByLevel_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<MipSettings>("mips");
        QTest::addColumn<bool>("alpha");
        const std::pair<const char*, MipSettings> settings[] = {
            {"lanczos, wrapping", {}},
            {"box, clamped", {MipFilter::Box, EdgeMode::Clamp, EdgeMode::Clamp, MipColour::Srgb}},
            {"lanczos, clamped down, linear",
             {MipFilter::Lanczos3, EdgeMode::Wrap, EdgeMode::Clamp, MipColour::Linear}},
            {"box, wrapping, normals", {MipFilter::Box, EdgeMode::Wrap, EdgeMode::Wrap, MipColour::Normal}},
        };
        // Square, wide and tall shapes, down to a height of 2, which is less than one row of 4 x 4
        // blocks. With 4 settings and 2 formats, the 6 sizes make 48 cases.
        const std::pair<int, int> sizes[] = {{256, 256}, {512, 64}, {16, 1024}, {64, 4}, {8, 8}, {1024, 2}};
        for (const auto& [name, mips] : settings)
            for (const auto& [width, height] : sizes)
                for (const bool alpha : {false, true})
                    QTest::addRow("%s, %d x %d, %s", name, width, height, alpha ? "DXT5" : "DXT1")
                        << width << height << mips << alpha;
    }

    void sameAsLevelByLevel()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(MipSettings, mips);
        QFETCH(bool, alpha);
        const RgbaImage source = alpha ? MakeDecalTexture(width, height) : MakeBrickTexture(width, height);
        const BlockFormat asked = alpha ? BlockFormat::Dxt5 : BlockFormat::Dxt1;
        const int levels = FullMipCount(width, height);
        // The way bands are shared among threads must not show in the result.
        for (unsigned threads : {1u, 3u}) {
            ThreadPool pool(threads);
            const std::vector<RgbaImage> chain = BuildMipChain(Copy(source), levels, mips, pool);
            // The pointers refer into the chain, which is const and stays alive to the end of the
            // round.
            std::vector<const RgbaImage*> images;
            for (const RgbaImage& level : chain)
                images.push_back(&level);
            const auto expected = CompressImages(images, asked, kDefaultEncoder, pool);

            // A variable of its own, so that the check after the call can tell whether the format
            // is still the one asked for.
            BlockFormat format = asked;
            const CompressedChain banded = CompressChainInBands(Copy(source), levels, format, mips, pool);
            QCOMPARE(int(format), int(asked));
            QCOMPARE(banded.blocks.size(), expected.size());
            // The top level is not among the pixels handed back, so the list is one shorter than
            // the chain and below[0] is level 1.
            QCOMPARE(banded.below.size(), chain.size() - 1);
            // Compares the compressed blocks of every level, the top one included.
            for (std::size_t level = 0; level < expected.size(); ++level)
                QVERIFY2(banded.blocks[level] == expected[level], qPrintable(QString("level %1").arg(level)));
            // Starts at 1 to match that shift. The pixels are compared as well as the blocks,
            // since differing pixels can compress to equal blocks.
            for (std::size_t level = 1; level < chain.size(); ++level)
                QVERIFY2(std::memcmp(banded.below[level - 1].pixels.get(), chain[level].pixels.get(),
                                     chain[level].ByteCount()) == 0,
                         qPrintable(QString("pixels of level %1").arg(level)));
        }
    }
};

QTEST_GUILESS_MAIN(BandedMipChainTest)
#include "BandedMipChainTest.moc"
