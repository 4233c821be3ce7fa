#include "encoding/AlphaBlockEncoder.h"
#include "encoding/BlockCompressor.h"
#include "vtex/testsupport/ImageMetrics.h"
#include "vtex/testsupport/TestTextures.h"

#include <QTest>

#include <squish.h>

#include <cstring>
#include <random>
#include <vector>

using namespace vtex;
using namespace vtex::test;

namespace {

// 16 pixels whose alphas are `alphas`, the colour left black.
std::vector<std::uint8_t> AlphaPixels(const std::vector<int>& alphas)
{
    std::vector<std::uint8_t> pixels(64, 0);
    for (int i = 0; i < 16; ++i)
        pixels[std::size_t(i) * 4 + 3] = std::uint8_t(alphas[std::size_t(i) % alphas.size()]);
    return pixels;
}

// Blocks from stb_dxt's encoding of each image, with the pixels they came from.
struct RealBlock {
    std::uint8_t pixels[64];
    std::uint8_t stb[8];
};

std::vector<RealBlock> RealBlocks()
{
    ThreadPool pool(2);
    std::vector<RealBlock> blocks;
    for (const RgbaImage& image : {MakeDecalTexture(64, 64), MakeAlphaGradientImage(64, 64)}) {
        std::vector<std::uint8_t> stb(CompressedSize(BlockFormat::Dxt5, image.width, image.height));
        CompressImage(image, BlockFormat::Dxt5, BlockEncoder::StbDxt, stb.data(), pool);
        for (int b = 0; b < (image.width / 4) * (image.height / 4); ++b) {
            RealBlock block;
            const int bx = b % (image.width / 4), by = b / (image.width / 4);
            for (int y = 0; y < 4; ++y)
                std::memcpy(block.pixels + 16 * y, image.Row(by * 4 + y) + std::size_t(bx) * 16, 16);
            std::memcpy(block.stb, stb.data() + std::size_t(b) * 16, 8);
            blocks.push_back(block);
        }
    }
    return blocks;
}

// Random blocks: a few alphas or many, near the ends of the range or not,
// with pixels left out now and then.
struct RandomBlock {
    std::uint8_t pixels[64];
    int mask;
};

std::vector<RandomBlock> RandomBlocks(int count)
{
    std::mt19937 random(11);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<RandomBlock> blocks(static_cast<std::size_t>(count));
    for (int trial = 0; trial < count; ++trial) {
        RandomBlock& block = blocks[std::size_t(trial)];
        const int distinct = 1 + trial % 16;
        const int centre = byte(random), spread = 1 + byte(random) % (trial % 3 == 0 ? 255 : 40);
        int values[16];
        for (int k = 0; k < distinct; ++k) {
            const int pick = byte(random);
            values[k] = pick < 30    ? 0
                        : pick > 225 ? 255
                                     : std::clamp(centre + byte(random) % spread - spread / 2, 0, 255);
        }
        std::memset(block.pixels, 0, sizeof block.pixels);
        for (int i = 0; i < 16; ++i)
            block.pixels[i * 4 + 3] = std::uint8_t(values[byte(random) % distinct]);
        block.mask = trial % 6 == 0 ? (byte(random) << 8 | byte(random)) | 1 : 0xffff;
    }
    return blocks;
}

}  // namespace

class AlphaBlockEncoderTest : public QObject {
    Q_OBJECT

private slots:
    // Blocks the format holds exactly come out exact, in the mode they need.
    void exactBlocksStayExact_data()
    {
        QTest::addColumn<QVector<int>>("alphas");
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("mode");  // 8 or 6 values, or 0 when either will do
        QTest::newRow("one alpha") << QVector<int>{77} << 0xffff << 0;
        QTest::newRow("clear") << QVector<int>{0} << 0xffff << 0;
        QTest::newRow("opaque") << QVector<int>{255} << 0xffff << 0;
        QTest::newRow("two alphas") << QVector<int>{3, 250} << 0xffff << 0;
        QTest::newRow("two alphas one apart") << QVector<int>{128, 129} << 0xffff << 0;
        QTest::newRow("clear and opaque") << QVector<int>{0, 255} << 0xffff << 0;
        QTest::newRow("one alpha between clear and opaque") << QVector<int>{0, 255, 90} << 0xffff << 6;
        QTest::newRow("eight even steps") << QVector<int>{10, 20, 30, 40, 50, 60, 70, 80} << 0xffff << 8;
        QTest::newRow("six steps with clear and opaque")
            << QVector<int>{0, 255, 100, 110, 120, 130, 140, 150} << 0xffff << 6;
        // Left-out pixels hold alphas that would spoil the block if counted.
        QTest::newRow("two counted alphas among others") << QVector<int>{40, 41, 200, 7} << 0x3333 << 0;
    }

    void exactBlocksStayExact()
    {
        QFETCH(QVector<int>, alphas);
        QFETCH(int, mask);
        QFETCH(int, mode);
        const auto pixels = AlphaPixels(std::vector<int>(alphas.begin(), alphas.end()));
        for (SimdLevel level : {SimdLevel::Scalar, SimdLevel::Sse2, SimdLevel::Avx2}) {
            std::uint8_t block[8];
            EncodeAlphaBlock(pixels.data(), mask, block, level);
            QCOMPARE(AlphaBlockError(pixels.data(), mask, block), 0);
            if (mode == 8)
                QVERIFY(block[0] > block[1]);
            if (mode == 6)
                QVERIFY(block[0] <= block[1]);
        }
        // The whole compressor, which starts from stb_dxt's block.
        RgbaImage image = RgbaImage::Allocate(4, 4);
        std::memcpy(image.pixels.get(), pixels.data(), 64);
        if (mask == 0xffff) {
            ThreadPool pool(1);
            std::uint8_t blocks[16];
            CompressImage(image, BlockFormat::Dxt5, kDefaultEncoder, blocks, pool);
            QCOMPARE(AlphaBlockError(pixels.data(), mask, blocks), 0);
        }
    }

    // The refinement keeps stb_dxt's block byte for byte unless it has found
    // a smaller error, and never ends above it, nor below the least error of
    // any endpoint pair.
    void refinementNeverLosesToItsStart()
    {
        int improved = 0, kept = 0;
        for (const RealBlock& real : RealBlocks()) {
            std::uint8_t block[8];
            std::memcpy(block, real.stb, 8);
            RefineAlphaBlock(real.pixels, 0xffff, block);
            const int before = AlphaBlockError(real.pixels, 0xffff, real.stb);
            const int after = AlphaBlockError(real.pixels, 0xffff, block);
            if (std::memcmp(block, real.stb, 8) == 0) {
                ++kept;
                continue;
            }
            QVERIFY2(after < before, qPrintable(QString("%1 >= %2").arg(after).arg(before)));
            ++improved;
        }
        QVERIFY(improved > 0);
        QVERIFY(kept > 0);
        ThreadPool pool(1);
        RgbaImage image = RgbaImage::Allocate(4, 4);
        for (const RandomBlock& random : RandomBlocks(300)) {
            std::memcpy(image.pixels.get(), random.pixels, 64);
            std::uint8_t stb[16], block[8];
            CompressImage(image, BlockFormat::Dxt5, BlockEncoder::StbDxt, stb, pool);
            std::memcpy(block, stb, 8);
            RefineAlphaBlock(random.pixels, 0xffff, block);
            const int after = AlphaBlockError(random.pixels, 0xffff, block);
            QVERIFY(after <= AlphaBlockError(random.pixels, 0xffff, stb));
            QVERIFY(after >= LeastAlphaBlockError(random.pixels, 0xffff));
            EncodeAlphaBlock(random.pixels, random.mask, block);
            QVERIFY(AlphaBlockError(random.pixels, random.mask, block) >=
                    LeastAlphaBlockError(random.pixels, random.mask));
        }
    }

    // On the decal, whose alpha fades, the compressor's alpha beats both
    // libraries'.
    void alphaBeatsTheLibraries()
    {
        ThreadPool pool(2);
        const RgbaImage image = MakeDecalTexture(128, 128);
        const auto alphaPsnr = [&](BlockEncoder encoder) {
            std::vector<std::uint8_t> blocks(CompressedSize(BlockFormat::Dxt5, image.width, image.height));
            CompressImage(image, BlockFormat::Dxt5, encoder, blocks.data(), pool);
            RgbaImage decoded = RgbaImage::Allocate(image.width, image.height);
            squish::DecompressImage(decoded.pixels.get(), image.width, image.height, blocks.data(), squish::kDxt5);
            return AlphaPsnr(decoded, image);
        };
        const double own = alphaPsnr(kDefaultEncoder);
        QVERIFY2(own > alphaPsnr(BlockEncoder::StbDxt), qPrintable(QString::number(own)));
        QVERIFY2(own >= alphaPsnr(BlockEncoder::SquishRange), qPrintable(QString::number(own)));
    }

    // The vector kernels return the plain kernel's errors, so the blocks are
    // the same on every processor.
    void vectorPathsWriteThePlainBytes_data()
    {
        QTest::addColumn<SimdLevel>("level");
        QTest::newRow("SSE2") << SimdLevel::Sse2;
        QTest::newRow("AVX2") << SimdLevel::Avx2;
    }

    void vectorPathsWriteThePlainBytes()
    {
        QFETCH(SimdLevel, level);
        if (!SimdLevelRuns(level))
            QSKIP("this processor does not run that level");
        // The compiler's settings, and every stage at work.
        AlphaEncoderSettings searching;
        searching.anchoredStarts = kMaxAnchoredStarts;
        searching.searchRounds = 8;
        searching.finalRadius = kMaxFinalRadius;
        for (const AlphaEncoderSettings& settings : {AlphaEncoderSettings{}, searching}) {
            for (const RandomBlock& random : RandomBlocks(3000)) {
                std::uint8_t plain[8], vector[8];
                EncodeAlphaBlock(random.pixels, random.mask, plain, settings, SimdLevel::Scalar);
                EncodeAlphaBlock(random.pixels, random.mask, vector, settings, level);
                QCOMPARE(std::memcmp(plain, vector, 8), 0);
            }
            for (const RealBlock& real : RealBlocks()) {
                std::uint8_t plain[8], vector[8];
                std::memcpy(plain, real.stb, 8);
                std::memcpy(vector, real.stb, 8);
                RefineAlphaBlock(real.pixels, 0xffff, plain, settings, SimdLevel::Scalar);
                RefineAlphaBlock(real.pixels, 0xffff, vector, settings, level);
                QCOMPARE(std::memcmp(plain, vector, 8), 0);
            }
        }
        std::uint8_t pixels[64] = {};
        for (int i = 0; i < 16; ++i)
            pixels[i * 4 + 3] = std::uint8_t(i * 17);
        QCOMPARE(LeastAlphaBlockError(pixels, 0xffff, level), LeastAlphaBlockError(pixels, 0xffff, SimdLevel::Scalar));
    }

    // The search's yardstick, on blocks worked out by hand.
    void leastErrorOfEveryPair()
    {
        // a0 = 3, a1 = 0: 3, 0 and the sevenths 2, 2, 1, 1, 0, 0 (rounded
        // down) hold all three alphas.
        const auto exact = AlphaPixels({0, 1, 3});
        QCOMPARE(LeastAlphaBlockError(exact.data(), 0xffff), 0);
        // Nine distinct alphas: more than a palette of eight holds.
        const auto spread = AlphaPixels({0, 32, 64, 128, 192, 255, 96, 160, 224});
        QVERIFY(LeastAlphaBlockError(spread.data(), 0xffff) > 0);
        // 0 and 255 with one texel at 128: the six-value mode holds all three.
        const auto ends = AlphaPixels({0, 255, 128});
        QCOMPARE(LeastAlphaBlockError(ends.data(), 0xffff), 0);
        // Nothing counted: nothing to miss.
        QCOMPARE(LeastAlphaBlockError(ends.data(), 0), 0);
    }
};

QTEST_APPLESS_MAIN(AlphaBlockEncoderTest)
#include "AlphaBlockEncoderTest.moc"
