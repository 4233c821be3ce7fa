/*
 * Checks how mip levels are made: the sRGB conversion, the number and sizes of the levels, the
 * filters with their edge modes, and the average colour. Some tests compare with values worked out
 * by hand; others run two routes to the same image, such as one thread and many, plain and vector
 * code, or the compiler's bands and the level-by-level chain, and demand equal results. Each test
 * makes its own images and thread pool, so nothing is shared between them. Slots ending in _data
 * fill the table for the test of the same name.
 */
#include "encoding/BlockCompressor.h"
#include "pipeline/MipChain.h"
#include "pipeline/TextureCompiler.h"
#include "vtex/ColorSpace.h"
#include "vtex/testsupport/ImageMetrics.h"
#include "vtex/testsupport/TestTextures.h"

#include <QTest>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

using namespace vtex;
using namespace vtex::test;
// Lets the enums be table columns in flatImageStaysFlat_data.
Q_DECLARE_METATYPE(vtex::MipFilter)
Q_DECLARE_METATYPE(vtex::EdgeMode)

namespace {

// Makes a black image whose red channel is taken from red, row by row from the first. red must
// hold at least width * height values.
RgbaImage FromRows(int width, int height, const std::vector<std::uint8_t>& red)
{
    RgbaImage image = MakeSolid(width, height, 0, 0, 0);
    for (int i = 0; i < width * height; ++i)
        image.pixels[std::size_t(i) * 4] = red[std::size_t(i)];
    return image;
}

}  // namespace

class MipChainTest : public QObject {
    Q_OBJECT

private slots:
    // Each of the 256 codes must survive the way to linear light and back. For 0.5 the result
    // 187.52 has to be rounded to the nearest code, as cutting it off would give 187. Values
    // outside 0 to 1 go to the nearest end, and NaN goes to 0.
    void sRgbRoundTripsAndRoundsInSrgbSpace()
    {
        for (int v = 0; v < 256; ++v)
            QCOMPARE(int(LinearToSrgb(SrgbToLinear(std::uint8_t(v)))), v);
        QCOMPARE(int(LinearToSrgb(0.5f)), 188);  // 187.52 in sRGB units
        QCOMPARE(int(LinearToSrgb(-1.0f)), 0);
        QCOMPARE(int(LinearToSrgb(2.0f)), 255);
        QCOMPARE(int(LinearToSrgb(std::nanf(""))), 0);
    }

    // A row's colours take the same codes as single values, on both sides of
    // every code's edge and outside 0..1.
    void rowsEncodeAsSingleValues()
    {
        std::vector<float> values = {-INFINITY,  -1.0f, -0.0f,    0.0f,          1e-30f,        1.0f,
                                     1.0000001f, 2.0f,  INFINITY, std::nanf(""), -std::nanf("")};
        // Steps of one millionth from -0.05 to 1.05, so both ends of the range are passed.
        for (int i = 0; i <= 1'100'000; ++i)
            values.push_back(float(i) * 1e-6f - 0.05f);
        for (int code = 0; code < 255; ++code) {  // the smallest value of the next code, and those around it
            float below = SrgbToLinear(std::uint8_t(code)), edge = SrgbToLinear(std::uint8_t(code + 1));
            // Bisects between two neighbouring codes until no float lies between the bounds.
            // Throughout, below encodes to at most code and edge to more than code, so edge ends
            // as the smallest float that gives the next code.
            while (std::nextafter(below, 2.0f) < edge) {
                const float middle = below + (edge - below) / 2;
                (LinearToSrgb(middle) > code ? edge : below) = middle;
            }
            // Goes 8 floats below the edge; the loop after it adds 16 values in a row, from 8
            // floats below the edge to 7 above it. A row encoder that is off by a single float at
            // a code's edge is caught here.
            for (int step = 0; step < 8; ++step)
                edge = std::nextafter(edge, -1.0f);
            for (int step = 0; step < 16; ++step, edge = std::nextafter(edge, 2.0f))
                values.push_back(edge);
        }
        std::vector<float> rgba;
        // Each value fills red, green and blue of one pixel. Alpha is a constant and is not
        // compared below.
        for (float v : values)
            rgba.insert(rgba.end(), {v, v, v, 0.5f});
        std::vector<std::uint8_t> bytes(rgba.size());
        EncodeLinearRow(rgba.data(), values.size(), bytes.data());
        for (std::size_t i = 0; i < values.size(); ++i) {
            const int expected = LinearToSrgb(values[i]);
            for (int c = 0; c < 3; ++c) {
                // Compared by hand, so that the failure message can give the input. Nine
                // significant digits are enough to identify any float exactly.
                if (bytes[i * 4 + std::size_t(c)] != expected)
                    QFAIL(qPrintable(QString("%1 made %2, not %3")
                                         .arg(double(values[i]), 0, 'g', 9)
                                         .arg(bytes[i * 4 + std::size_t(c)])
                                         .arg(expected)));
            }
        }
    }

    void fullChainCount_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("count");
        QTest::newRow("1 x 1") << 1 << 1 << 1;
        // The count follows the longer side: 2048 halves 11 times to reach 1, which makes 12
        // levels with the first. For the same reason 2048 x 8 also has 12, and 1 x 8 has 4.
        QTest::newRow("2048 x 2048") << 2048 << 2048 << 12;
        QTest::newRow("8192 x 8192") << 8192 << 8192 << 14;
        QTest::newRow("2048 x 8") << 2048 << 8 << 12;
        QTest::newRow("1 x 8") << 1 << 8 << 4;
    }
    void fullChainCount()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, count);
        QCOMPARE(FullMipCount(width, height), count);
    }

    void boxAveragesInLinearLight()
    {
        ThreadPool pool(2);
        RgbaImage image = FromRows(2, 2, {0, 255, 255, 0});
        // The first pixel is clear yet counts in full towards red. Weighting colour by alpha would
        // give a linear mean of 2/3 and a code near 213 instead of the 188 expected below.
        image.pixels[3] = 0;  // alpha 0, 255, 255, 255 averages to 191.25
        const RgbaImage half = Downsample(image, {MipFilter::Box, EdgeMode::Wrap, EdgeMode::Wrap}, pool);
        QCOMPARE(half.width, 1);
        QCOMPARE(half.height, 1);
        QCOMPARE(int(half.pixels[0]), 188);  // not 128: the mean of 0 and 1 in linear light
        // Alpha is averaged as plain numbers, without the sRGB curve.
        QCOMPARE(int(half.pixels[3]), 191);
    }

    void levelsHalveDownToOnePixel()
    {
        ThreadPool pool(4);
        const auto chain = BuildMipChain(MakeBrickTexture(32, 4), FullMipCount(32, 4), {}, pool);
        // The short side stays at 1 once it gets there, while the long side goes on halving. The
        // first level is the source at its own size.
        const int expected[][2] = {{32, 4}, {16, 2}, {8, 1}, {4, 1}, {2, 1}, {1, 1}};
        QCOMPARE(chain.size(), std::size(expected));
        for (std::size_t i = 0; i < chain.size(); ++i) {
            QCOMPARE(chain[i].width, expected[i][0]);
            QCOMPARE(chain[i].height, expected[i][1]);
        }
    }

    void flatImageStaysFlat_data()
    {
        QTest::addColumn<MipFilter>("filter");
        QTest::addColumn<EdgeMode>("edge");
        QTest::newRow("lanczos, wrap") << MipFilter::Lanczos3 << EdgeMode::Wrap;
        QTest::newRow("lanczos, clamp") << MipFilter::Lanczos3 << EdgeMode::Clamp;
        QTest::newRow("box, wrap") << MipFilter::Box << EdgeMode::Wrap;
    }
    // Any filter must return a constant colour unchanged at every level, which holds only if its
    // weights add up to one, also where it reads past an edge. The alpha of 77 shows that this
    // applies to the fourth channel too.
    void flatImageStaysFlat()
    {
        QFETCH(MipFilter, filter);
        QFETCH(EdgeMode, edge);
        ThreadPool pool(3);
        const RgbaImage flat = MakeSolid(16, 4, 10, 128, 250, 77);
        const auto chain = BuildMipChain(MakeSolid(16, 4, 10, 128, 250, 77), 5, {filter, edge, edge}, pool);
        for (const auto& level : chain) {
            // All pixels of flat are equal, so its first pixel serves as the reference for every
            // level, whatever the level's size.
            for (int i = 0; i < level.width * level.height; ++i)
                QVERIFY(std::memcmp(level.pixels.get() + i * 4, flat.pixels.get(), 4) == 0);
        }
    }

    void edgesWrapOrClamp()
    {
        ThreadPool pool(2);
        // A white first column: wrapping lets it reach the last column of the next level.
        std::vector<std::uint8_t> red(64, 0);
        for (int y = 0; y < 8; ++y)
            red[std::size_t(y) * 8] = 255;
        const RgbaImage image = FromRows(8, 8, red);
        const RgbaImage wrapped = Downsample(image, {MipFilter::Lanczos3, EdgeMode::Wrap, EdgeMode::Wrap}, pool);
        // Only the horizontal mode differs from the call above. All rows are alike, so the
        // vertical mode has no bearing on the result.
        const RgbaImage clamped = Downsample(image, {MipFilter::Lanczos3, EdgeMode::Clamp, EdgeMode::Wrap}, pool);
        // Red of the last column in the first row of the 4-pixel-wide level. Wrapping places the
        // white column 0 right after column 7, within the filter's reach; clamping repeats the
        // black column 7 there.
        QVERIFY(wrapped.pixels[3 * 4] > 0);
        QCOMPARE(int(clamped.pixels[3 * 4]), 0);
        // Clamping repeats the white column beyond the left edge, which keeps the first pixel
        // bright.
        QVERIFY(clamped.pixels[0] > 128);
    }

    // Builds all 8 levels of a 128 x 64 image with one thread and with eight. Every channel must
    // match exactly, so how the work is split must not affect rounding.
    void resultDoesNotDependOnThreadCount()
    {
        ThreadPool one(1), many(8);
        const auto a = BuildMipChain(MakeDecalTexture(128, 64), 8, {}, one);
        const auto b = BuildMipChain(MakeDecalTexture(128, 64), 8, {}, many);
        for (std::size_t i = 0; i < a.size(); ++i)
            QCOMPARE(MaxDifference(a[i], b[i], 4), 0);
    }

    // The filter's vector code must make the very image the plain code
    // makes: every filter, edge and kind of colour, on odd widths whose
    // last pixel has no partner in a pair, HDR too.
    void vectorFilterMatchesPlain()
    {
        // Without this check the AVX2 code would run on a processor that lacks those instructions.
        if (!SimdLevelRuns(SimdLevel::Avx2))
            QSKIP("this processor does not run AVX2");
        ThreadPool pool(2);
        for (const MipFilter filter : {MipFilter::Lanczos3, MipFilter::Box}) {
            for (const MipColour colour : {MipColour::Srgb, MipColour::Linear, MipColour::Normal}) {
                for (const auto& [w, h] : {std::pair{128, 64}, {90, 34}, {27, 9}}) {
                    MipSettings plain;
                    plain.filter = filter;
                    plain.colour = colour;
                    plain.edgeS = EdgeMode::Clamp;
                    plain.simd = SimdLevel::Scalar;
                    // A copy with only the SIMD level changed, so any difference comes from the
                    // vector code.
                    MipSettings vector = plain;
                    vector.simd = SimdLevel::Avx2;
                    const RgbaImage source = MakeDecalTexture(w, h);
                    QCOMPARE(MaxDifference(Downsample(source, plain, pool), Downsample(source, vector, pool), 4), 0);
                }
            }
        }
        FloatImage hdr = FloatImage::Allocate(45, 20);
        // Values run from 0 to 36 * 0.37 = 13.32, so many lie above 1, as HDR colours may. The
        // cycle of 37 does not divide by the four channels, so each channel gets its own sequence.
        for (std::size_t i = 0; i < std::size_t(45 * 20 * 4); ++i)
            hdr.pixels[i] = float(i % 37) * 0.37f;
        MipSettings plain;
        plain.simd = SimdLevel::Scalar;
        MipSettings vector;
        vector.simd = SimdLevel::Avx2;
        const FloatImage a = Downsample(hdr, plain, pool), b = Downsample(hdr, vector, pool);
        QVERIFY(a.pixels == b.pixels);
    }

    // The compiler compresses level 0 in bands while it makes level 1 from
    // it, handing the rows of level 0 back as it goes: the texture must be
    // exactly the chain made and compressed level by level, with the filter
    // reading across the edges both ways.
    void texturesMadeInBandsMatchTheWholeChain_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("alpha");
        QTest::addColumn<bool>("clamp");
        QTest::addColumn<bool>("box");
        QTest::addColumn<int>("threads");
        QTest::newRow("wrapping, DXT1") << 512 << 512 << false << false << false << 3;
        QTest::newRow("clamped, DXT5") << 256 << 1024 << true << true << false << 2;
        QTest::newRow("box filter, wide") << 1024 << 128 << false << false << true << 5;
        QTest::newRow("small, one thread") << 64 << 32 << true << false << false << 1;
        // 4 MB: level 0 lies in 2 MB pages where the system has them, and its
        // rows are handed back from inside those pages.
        QTest::newRow("large pages, DXT1") << 2048 << 512 << false << false << false << 4;
    }

    void texturesMadeInBandsMatchTheWholeChain()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, alpha);
        QFETCH(bool, clamp);
        QFETCH(bool, box);
        QFETCH(int, threads);
        ThreadPool pool{unsigned(threads)};
        // The flag picks the image, the alpha kind given to the compiler and the block format
        // expected from it, and these three have to agree.
        const RgbaImage source = alpha ? MakeDecalTexture(width, height) : MakeBrickTexture(width, height);
        CompileSettings settings;
        settings.clamps = settings.clampt = clamp;
        settings.nonice = box;
        LoadedImage image;
        image.image = RgbaImage::Allocate(width, height);
        // The pixels are copied because the compiler takes over its image, while source is needed
        // again for the reference chain.
        std::memcpy(image.image.pixels.get(), source.pixels.get(), source.ByteCount());
        image.alpha = alpha ? AlphaKind::EightBit : AlphaKind::Opaque;
        const CompiledTexture texture = CompileTexture(std::move(image), settings, pool);

        // The same choices as in settings, in the terms of the mip code: nonice means the box
        // filter, and clamps and clampt give the two edge modes. If the two sets drift apart, the
        // comparison fails for no fault in the bands.
        MipSettings mips;
        mips.filter = box ? MipFilter::Box : MipFilter::Lanczos3;
        mips.edgeS = mips.edgeT = clamp ? EdgeMode::Clamp : EdgeMode::Wrap;
        RgbaImage copy = RgbaImage::Allocate(width, height);
        std::memcpy(copy.pixels.get(), source.pixels.get(), source.ByteCount());
        const std::vector<RgbaImage> chain = BuildMipChain(std::move(copy), FullMipCount(width, height), mips, pool);
        QCOMPARE(texture.levels.size(), chain.size());
        const BlockFormat format = alpha ? BlockFormat::Dxt5 : BlockFormat::Dxt1;
        for (std::size_t level = 0; level < chain.size(); ++level) {
            std::vector<std::uint8_t> blocks(CompressedSize(format, chain[level].width, chain[level].height));
            CompressImage(chain[level], format, kDefaultEncoder, blocks.data(), pool);
            // Compressed bytes are compared, so a single texel that changes a block is noticed.
            // The message names the level.
            QVERIFY2(texture.levels[level] == blocks, qPrintable(QString("level %1").arg(level)));
        }
        // Finds the first level whose longer side is at most 16: level 5 for 512 x 512, and level
        // 6, which is 16 x 2, for 1024 x 128.
        int thumbnail = 0;
        while (std::max(width >> thumbnail, height >> thumbnail) > 16)
            ++thumbnail;
        // The thumbnail is DXT1 even when the texture itself is DXT5.
        std::vector<std::uint8_t> blocks(CompressedSize(BlockFormat::Dxt1, chain[std::size_t(thumbnail)].width,
                                                        chain[std::size_t(thumbnail)].height));
        CompressImage(chain[std::size_t(thumbnail)], BlockFormat::Dxt1, kDefaultEncoder, blocks.data(), pool);
        QVERIFY(texture.thumbnail == blocks);
    }

    void averageColourIsInLinearLight()
    {
        ThreadPool pool(4);
        const auto grey = AverageLinearColour(MakeSolid(4, 4, 128, 0, 255), pool);
        // QCOMPARE allows floats a small relative difference, but against 0.0f, as in the next
        // check, it leaves no room.
        QCOMPARE(grey[0], SrgbToLinear(128));
        QCOMPARE(grey[1], 0.0f);
        QCOMPARE(grey[2], 1.0f);
        const auto half = AverageLinearColour(FromRows(2, 1, {0, 255}), pool);
        QCOMPARE(half[0], 0.5f);
    }

    // Every byte value of a small image in every channel: the average is the
    // plain sum of the texels' values (exact at this size) over the count.
    void averageColourIsThePlainSum_data()
    {
        QTest::addColumn<bool>("srgb");
        QTest::newRow("srgb") << true;
        QTest::newRow("linear") << false;
    }

    void averageColourIsThePlainSum()
    {
        QFETCH(bool, srgb);
        // Odd sides give 2257 texels, a count that does not divide evenly into groups of two, four
        // or eight.
        const int width = 61, height = 37;
        RgbaImage image = MakeSolid(width, height, 0, 0, 0);
        std::uint32_t state = 12345;
        for (std::size_t i = 0; i < image.ByteCount(); ++i) {
            // A generator with a fixed seed, so each run tests the same image. The unsigned
            // arithmetic wraps at 32 bits, and the top byte is used because the low bits of such a
            // generator repeat after a short period.
            state = state * 1664525u + 1013904223u;
            image.pixels[i] = std::uint8_t(state >> 24);
        }
        std::array<double, 3> sum{};
        // Sums three channels in double and skips alpha, which the average does not include.
        for (std::size_t i = 0; i < image.ByteCount(); i += 4) {
            for (std::size_t c = 0; c < 3; ++c) {
                const std::uint8_t byte = image.pixels[i + c];
                sum[c] += srgb ? SrgbToLinear(byte) : byte / 255.0f;
            }
        }
        ThreadPool pool(3);
        const auto average = AverageLinearColour(image, pool, srgb ? MipColour::Srgb : MipColour::Linear);
        // Divides in double and rounds to float once, at the end.
        for (std::size_t c = 0; c < 3; ++c)
            QCOMPARE(average[c], float(sum[c] / (double(width) * height)));
    }
};

QTEST_APPLESS_MAIN(MipChainTest)
#include "MipChainTest.moc"
