#include "BlockCompressor.h"
#include "ImageMetrics.h"
#include "TestTextures.h"

#include <QTest>

#include <squish.h>

using namespace vtex;
using namespace vtex::test;

namespace {

RgbaImage RoundTrip(const RgbaImage& image, BlockFormat format, BlockEncoder encoder, ThreadPool& pool)
{
    std::vector<std::uint8_t> blocks(CompressedSize(format, image.width, image.height));
    CompressImage(image, format, encoder, blocks.data(), pool);
    RgbaImage decoded = RgbaImage::Allocate(image.width, image.height);
    squish::DecompressImage(decoded.pixels.get(), image.width, image.height, blocks.data(),
                            format == BlockFormat::Dxt1 ? squish::kDxt1 : squish::kDxt5);
    return decoded;
}

}  // namespace

class BlockCompressorTest : public QObject {
    Q_OBJECT

private slots:
    void sizes()
    {
        QCOMPARE(CompressedSize(BlockFormat::Dxt1, 1, 1), std::size_t(8));
        QCOMPARE(CompressedSize(BlockFormat::Dxt5, 2, 1), std::size_t(16));
        QCOMPARE(CompressedSize(BlockFormat::Dxt1, 8, 4), std::size_t(16));
        QCOMPARE(CompressedSize(BlockFormat::Dxt5, 2048, 2048), std::size_t(2048 * 2048));
    }

    // The endpoint search starts from stb_dxt's blocks and keeps a block only
    // when it is better, so it can never lose to it.
    void searchNeverLosesToItsStart()
    {
        ThreadPool pool;
        const RgbaImage images[] = {MakeBrickTexture(256, 256), MakeDecalTexture(256, 256)};
        for (const RgbaImage& image : images) {
            for (BlockFormat format : {BlockFormat::Dxt1, BlockFormat::Dxt5}) {
                const int channels = format == BlockFormat::Dxt1 ? 3 : 4;
                const double start = Psnr(RoundTrip(image, format, BlockEncoder::StbDxt, pool), image, channels);
                const double refined = Psnr(RoundTrip(image, format, kDefaultEncoder, pool), image, channels);
                QVERIFY2(refined >= start, qPrintable(QString("%1 < %2").arg(refined).arg(start)));
                QVERIFY(refined > 30.0);
            }
        }
    }

    void exactColoursSurvive()
    {
        ThreadPool pool(2);
        // Colours that RGB565 holds exactly, and alpha levels: flat blocks decode exactly.
        const RgbaImage flat = MakeSolid(8, 8, 255, 0, 132, 255);
        QCOMPARE(MaxDifference(RoundTrip(flat, BlockFormat::Dxt1, kDefaultEncoder, pool), flat, 3), 0);
        const RgbaImage clear = MakeSolid(8, 8, 0, 255, 0, 0);
        QCOMPARE(MaxDifference(RoundTrip(clear, BlockFormat::Dxt5, kDefaultEncoder, pool), clear, 4), 0);
    }

    void levelsSmallerThanABlock()
    {
        ThreadPool pool(2);
        for (auto [w, h] : {std::pair{1, 1}, {2, 1}, {1, 4}, {2, 2}, {8, 2}}) {
            const RgbaImage image = MakeBrickTexture(w, h);
            const RgbaImage decoded = RoundTrip(image, BlockFormat::Dxt1, kDefaultEncoder, pool);
            if (w * h == 1)
                QVERIFY(MaxDifference(decoded, image, 3) <= 4);  // within RGB565's steps
            else
                QVERIFY(Psnr(decoded, image, 3) > 30.0);
        }
    }

    void dxt1StaysOpaqueForAnyInput()
    {
        ThreadPool pool(2);
        RgbaImage holes = MakeDecalTexture(64, 64);  // alpha down to 0
        const RgbaImage decoded = RoundTrip(holes, BlockFormat::Dxt1, kDefaultEncoder, pool);
        for (int i = 0; i < 64 * 64; ++i)
            QCOMPARE(int(decoded.pixels[std::size_t(i) * 4 + 3]), 255);
    }
};

QTEST_APPLESS_MAIN(BlockCompressorTest)
#include "BlockCompressorTest.moc"
