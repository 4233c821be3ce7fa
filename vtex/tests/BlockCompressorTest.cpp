#include "encoding/BlockCompressor.h"
#include "encoding/ColourBlockEncoder.h"
#include "vtex/testsupport/ImageMetrics.h"
#include "vtex/testsupport/TestTextures.h"

#include <QTest>

#include <squish.h>

#include <cstring>
#include <random>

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

std::vector<RgbaImage> ImageKinds(int side)
{
    std::vector<RgbaImage> images;
    images.push_back(MakeBrickTexture(side, side));
    images.push_back(MakeDecalTexture(side, side));
    images.push_back(MakeNoiseImage(side, side));
    images.push_back(MakeGradientImage(side, side));
    images.push_back(MakeEdgesAndTextImage(side, side));
    images.push_back(MakeAlphaGradientImage(side, side));
    return images;
}

// Blocks of two or three random colours each, opaque: the blocks that the
// few-colour fit is for.
RgbaImage FewColourBlocks(int side)
{
    std::mt19937 random(5);
    RgbaImage image = RgbaImage::Allocate(side, side);
    for (int by = 0; by < side / 4; ++by) {
        for (int bx = 0; bx < side / 4; ++bx) {
            std::uint8_t colours[3][4];
            for (auto& colour : colours) {
                for (int c = 0; c < 3; ++c)
                    colour[c] = std::uint8_t(random() % 256);
                colour[3] = 255;
            }
            const unsigned count = 2 + (bx + by) % 2;
            for (int i = 0; i < 16; ++i) {
                const unsigned k = unsigned(i) < count ? unsigned(i) : unsigned(random() % count);
                std::memcpy(image.Row(by * 4 + i / 4) + std::size_t(bx * 4 + i % 4) * 4, colours[k], 4);
            }
        }
    }
    return image;
}

void GatherBlock(const RgbaImage& image, int bx, int by, std::uint8_t pixels[64])
{
    for (int y = 0; y < 4; ++y)
        std::memcpy(pixels + y * 16, image.Row(by * 4 + y) + bx * 16, 16);
}

int Endpoint(const std::uint8_t* colourBlock, int which)
{
    return colourBlock[2 * which] | (colourBlock[2 * which + 1] << 8);
}

// Encodes and refines blocks of every kind of image, and random blocks, at
// `level` and with the plain code, with the settings given (nullptr: the
// built-in ones), and fails at the first block where the two differ.
void EncodersAgreeWithScalar(SimdLevel level, const ColourEncoderSettings* settings, std::mt19937& random)
{
    const auto encode = [settings](const std::uint8_t* pixels, int mask, bool dxt5, std::uint8_t* block,
                                   SimdLevel simd) {
        if (settings)
            EncodeColourBlock(pixels, mask, dxt5, block, *settings, simd);
        else
            EncodeColourBlock(pixels, mask, dxt5, block, simd);
    };
    const auto refine = [settings](const std::uint8_t* pixels, int mask, bool dxt5, std::uint8_t* block,
                                   SimdLevel simd) {
        if (settings)
            RefineColourBlock(pixels, mask, dxt5, block, *settings, simd);
        else
            RefineColourBlock(pixels, mask, dxt5, block, simd);
    };
    std::uniform_int_distribution<int> byte(0, 255);
    // Block by block, on every kind of image.
    ThreadPool pool(2);
    for (const RgbaImage& image : ImageKinds(32)) {
        for (BlockFormat format : {BlockFormat::Dxt1, BlockFormat::Dxt5}) {
            const bool dxt5 = format == BlockFormat::Dxt5;
            std::vector<std::uint8_t> start(CompressedSize(format, image.width, image.height));
            CompressImage(image, format, BlockEncoder::StbDxt, start.data(), pool);
            for (int block = 0; block < 64; ++block) {
                std::uint8_t pixels[64];
                GatherBlock(image, block % 8, block / 8, pixels);
                std::uint8_t* colour = start.data() + block * (dxt5 ? 16 : 8) + (dxt5 ? 8 : 0);
                std::uint8_t bySimd[8], byScalar[8];
                std::memcpy(bySimd, colour, 8);
                std::memcpy(byScalar, colour, 8);
                refine(pixels, 0xffff, dxt5, bySimd, level);
                refine(pixels, 0xffff, dxt5, byScalar, SimdLevel::Scalar);
                QCOMPARE(std::memcmp(bySimd, byScalar, 8), 0);
                encode(pixels, block % 7 == 0 ? 0x0ff0 : 0xffff, dxt5, bySimd, level);
                encode(pixels, block % 7 == 0 ? 0x0ff0 : 0xffff, dxt5, byScalar, SimdLevel::Scalar);
                QCOMPARE(std::memcmp(bySimd, byScalar, 8), 0);
            }
        }
    }
    // And random blocks that reach the ends of the channels (codes at 0
    // and at the top, where the refit's window is cut short), a few
    // colours or many, with pixels left out.
    for (int trial = 0; trial < 4000; ++trial) {
        std::uint8_t pixels[64];
        const int colours = 2 + trial % 15;
        std::uint8_t palette[16][4];
        for (int k = 0; k < colours; ++k) {
            for (int c = 0; c < 4; ++c) {
                const int pick = byte(random);
                palette[k][c] = std::uint8_t(pick < 40 ? 0 : pick > 215 ? 255 : byte(random));
            }
        }
        for (int i = 0; i < 16; ++i)
            std::memcpy(pixels + 4 * i, palette[byte(random) % colours], 4);
        const int mask = trial % 5 == 0 ? (byte(random) << 8 | byte(random)) | 1 : 0xffff;
        for (const bool dxt5 : {false, true}) {
            std::uint8_t bySimd[8], byScalar[8];
            encode(pixels, mask, dxt5, bySimd, level);
            encode(pixels, mask, dxt5, byScalar, SimdLevel::Scalar);
            QCOMPARE(std::memcmp(bySimd, byScalar, 8), 0);
            std::memcpy(byScalar, bySimd, 8);
            bySimd[0] ^= 0x21;  // a worse start for the search
            byScalar[0] ^= 0x21;
            refine(pixels, mask, dxt5, bySimd, level);
            refine(pixels, mask, dxt5, byScalar, SimdLevel::Scalar);
            QCOMPARE(std::memcmp(bySimd, byScalar, 8), 0);
        }
    }
}

}  // namespace

Q_DECLARE_METATYPE(vtex::SimdLevel)
Q_DECLARE_METATYPE(vtex::ColourEncoderSettings)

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

    // Every value the kernels add up is an exact integer in a float, so the
    // vector kernels must agree with the scalar ones to the last bit: the
    // program writes the same file on any processor. Random blocks, and
    // blocks whose pixels lie exactly between two entries (ties).
    void simdKernelsAgreeWithScalar_data()
    {
        QTest::addColumn<SimdLevel>("level");
        QTest::newRow("SSE2") << SimdLevel::Sse2;
        QTest::newRow("AVX2") << SimdLevel::Avx2;
    }

    void simdKernelsAgreeWithScalar()
    {
        QFETCH(SimdLevel, level);
        if (!SimdLevelRuns(level))
            QSKIP("this processor does not run these instructions");
        const PaletteKernels scalar = PaletteKernelsFor(SimdLevel::Scalar);
        const PaletteKernels vector = PaletteKernelsFor(level);
        QVERIFY(vector.error != scalar.error);
        std::mt19937 random(7);
        std::uniform_int_distribution<int> byte(0, 255);
        for (int trial = 0; trial < 20000; ++trial) {
            BlockPixels pixels;
            const bool ties = trial % 2;
            int entries[3][4];  // [channel][entry]
            for (int k = 0; k < 4; ++k) {
                // Ties: entries on even values, pixels halfway between them.
                for (auto& channel : entries)
                    channel[k] = ties ? byte(random) & ~1 : byte(random);
            }
            Palette palette;
            for (int k = 0; k < 4; ++k)
                palette.Set(k, entries[0][k], entries[1][k], entries[2][k]);
            float* planes[3] = {pixels.r, pixels.g, pixels.b};
            for (int i = 0; i < 16; ++i) {
                const int a = byte(random) % 4, b = byte(random) % 4;
                for (int c = 0; c < 3; ++c)
                    planes[c][i] = ties ? float((entries[c][a] + entries[c][b]) / 2) : float(byte(random));
                pixels.weight[i] = byte(random) < 16 ? 0.0f : 1.0f;
            }
            PackPixels(pixels);
            QCOMPARE(vector.error(pixels, palette), scalar.error(pixels, palette));
            QCOMPARE(vector.nearest(pixels, palette), scalar.nearest(pixels, palette));
            // The pair: a second palette that differs in one channel.
            const int channel = trial % 3;
            for (int k = 0; k < 4; ++k)
                entries[channel][k] = ties ? byte(random) & ~1 : byte(random);
            Palette other;
            for (int k = 0; k < 4; ++k)
                other.Set(k, entries[0][k], entries[1][k], entries[2][k]);
            int errors[2] = {-1, -1};
            vector.errorPair(pixels, palette, other, channel, errors);
            QCOMPARE(errors[0], scalar.error(pixels, palette));
            QCOMPARE(errors[1], scalar.error(pixels, other));
        }
        // And the whole encoder and search.
        EncodersAgreeWithScalar(level, nullptr, random);
    }

    // The settings reach the vector code (the refit's window, the power
    // iteration), so the plain and vector paths must agree on other
    // settings too; and on the defaults given at run time, the encoder must
    // write what its built-in path writes.
    void simdEncodersAgreeOnOtherSettings_data()
    {
        QTest::addColumn<SimdLevel>("level");
        QTest::addColumn<ColourEncoderSettings>("settings");
        const auto with = [](auto change) {
            ColourEncoderSettings settings;
            change(settings);
            return settings;
        };
        const std::pair<const char*, ColourEncoderSettings> variants[] = {
            {"defaults", ColourEncoderSettings{}},
            {"refit window 0", with([](ColourEncoderSettings& s) { s.refitWindow = 0; })},
            {"few-colour windows 1 and 0, span 0", with([](ColourEncoderSettings& s) {
                 s.fewColoursTrialWindow = 1;
                 s.fewColoursFinalWindow = 0;
                 s.fewColoursSpan = 0;
             })},
            {"two few colours, one power step", with([](ColourEncoderSettings& s) {
                 s.fewColours = 2;
                 s.powerIterations = 1;
             })},
            {"no flat tables, no power iteration", with([](ColourEncoderSettings& s) {
                 s.flatBlockTables = false;
                 s.powerIterations = 0;
             })},
            {"five refits, one search round", with([](ColourEncoderSettings& s) {
                 s.refitRounds = 5;
                 s.searchRounds = 1;
             })},
        };
        for (const SimdLevel level : {SimdLevel::Sse2, SimdLevel::Avx2}) {
            for (const auto& [name, settings] : variants)
                QTest::addRow("%s, %s", SimdLevelName(level), name) << level << settings;
        }
    }

    void simdEncodersAgreeOnOtherSettings()
    {
        QFETCH(SimdLevel, level);
        QFETCH(ColourEncoderSettings, settings);
        if (!SimdLevelRuns(level))
            QSKIP("this processor does not run these instructions");
        std::mt19937 random(11);
        EncodersAgreeWithScalar(level, &settings, random);
    }

    void defaultSettingsGivenMatchTheBuiltInOnes()
    {
        ThreadPool pool(2);
        for (const RgbaImage& image : ImageKinds(64)) {
            for (BlockFormat format : {BlockFormat::Dxt1, BlockFormat::Dxt5}) {
                std::vector<std::uint8_t> builtIn(CompressedSize(format, image.width, image.height)),
                    given(builtIn.size());
                CompressImage(image, format, kDefaultEncoder, builtIn.data(), pool);
                CompressImage(image, format, ColourEncoderSettings{}, given.data(), pool);
                QVERIFY(builtIn == given);
            }
        }
    }

    // Each stage switched off, and each number changed, must change some
    // blocks: else the benchmark would report a stage as worth nothing
    // because its setting never reached it.
    void everySettingReachesTheEncoder_data()
    {
        QTest::addColumn<ColourEncoderSettings>("settings");
        QTest::addColumn<bool>("dxt5");
        const auto row = [](const char* name, bool dxt5, auto change) {
            ColourEncoderSettings settings;
            change(settings);
            QTest::newRow(name) << settings << dxt5;
        };
        row("no flat tables", false, [](ColourEncoderSettings& s) { s.flatBlockTables = false; });
        row("no power iteration", false, [](ColourEncoderSettings& s) { s.powerIterations = 0; });
        row("no few-colour fit", false, [](ColourEncoderSettings& s) { s.fewColours = 0; });
        row("no few-colour fit, DXT5", true, [](ColourEncoderSettings& s) { s.fewColours = 0; });
        row("two few colours", false, [](ColourEncoderSettings& s) { s.fewColours = 2; });
        row("few-colour span 255", false, [](ColourEncoderSettings& s) { s.fewColoursSpan = 255; });
        row("few-colour trial window 1", false, [](ColourEncoderSettings& s) { s.fewColoursTrialWindow = 1; });
        row("few-colour final window 0", false, [](ColourEncoderSettings& s) { s.fewColoursFinalWindow = 0; });
        row("no refit", false, [](ColourEncoderSettings& s) { s.refitRounds = 0; });
        row("refit window 0", false, [](ColourEncoderSettings& s) { s.refitWindow = 0; });
        row("no search", false, [](ColourEncoderSettings& s) { s.searchRounds = 0; });
        row("no search, DXT5", true, [](ColourEncoderSettings& s) { s.searchRounds = 0; });
    }

    void everySettingReachesTheEncoder()
    {
        QFETCH(ColourEncoderSettings, settings);
        QFETCH(bool, dxt5);
        const BlockFormat format = dxt5 ? BlockFormat::Dxt5 : BlockFormat::Dxt1;
        ThreadPool pool(2);
        std::vector<RgbaImage> images = ImageKinds(64);
        images.push_back(FewColourBlocks(64));
        int changed = 0;
        for (const RgbaImage& image : images) {
            std::vector<std::uint8_t> builtIn(CompressedSize(format, image.width, image.height)), given(builtIn.size());
            CompressImage(image, format, kDefaultEncoder, builtIn.data(), pool);
            CompressImage(image, format, settings, given.data(), pool);
            changed += builtIn != given;
        }
        QVERIFY(changed > 0);
    }

    // A decoder that reads DXT5 colour blocks by the DXT1 rule (three colours
    // when the first endpoint is not above the second) must draw them right:
    // every four-colour block has its larger endpoint first, or equal
    // endpoints and index 0 throughout. Equal endpoints come from a colour
    // that RGB565 holds exactly (the flat colour below, under varying alpha).
    // DXT1 blocks may use three colours, but never index 3 (transparent black).
    void fourColourBlocksPutTheLargerEndpointFirst()
    {
        ThreadPool pool(2);
        std::vector<RgbaImage> images = ImageKinds(64);
        RgbaImage flat = MakeSolid(64, 64, 255, 0, 132, 255);
        for (int i = 0; i < 64 * 64; ++i)
            flat.pixels[std::size_t(i) * 4 + 3] = std::uint8_t(i % 256);
        images.push_back(std::move(flat));
        // Two colours whose best DXT1 block has three.
        RgbaImage twoColours = MakeSolid(8, 8, 210, 103, 144, 255);
        for (int i = 1; i < 64; i += 2) {
            const std::uint8_t other[4] = {206, 5, 58, 255};
            std::memcpy(twoColours.pixels.get() + i * 4, other, 4);
        }
        images.push_back(std::move(twoColours));
        int equalEndpoints = 0, threeColour = 0;
        for (const RgbaImage& image : images) {
            for (BlockFormat format : {BlockFormat::Dxt1, BlockFormat::Dxt5}) {
                const bool dxt5 = format == BlockFormat::Dxt5;
                std::vector<std::uint8_t> blocks(CompressedSize(format, image.width, image.height));
                CompressImage(image, format, kDefaultEncoder, blocks.data(), pool);
                for (std::size_t at = 0; at < blocks.size(); at += dxt5 ? 16 : 8) {
                    const std::uint8_t* colour = blocks.data() + at + (dxt5 ? 8 : 0);
                    const int c0 = Endpoint(colour, 0), c1 = Endpoint(colour, 1);
                    const std::uint32_t indices = std::uint32_t(colour[4]) | (colour[5] << 8) | (colour[6] << 16) |
                                                  (std::uint32_t(colour[7]) << 24);
                    const auto text = [&] {
                        return QString("block at byte %1: %2, %3, indices %4")
                            .arg(at)
                            .arg(c0)
                            .arg(c1)
                            .arg(indices, 8, 16, QChar('0'));
                    };
                    if (!dxt5) {
                        threeColour += c0 < c1;
                        for (int i = 0; c0 <= c1 && i < 16; ++i)
                            QVERIFY2(((indices >> (2 * i)) & 3) != 3, qPrintable(text()));
                        continue;
                    }
                    QVERIFY2(c0 > c1 || (c0 == c1 && indices == 0), qPrintable(text()));
                    equalEndpoints += c0 == c1;
                    std::uint8_t asDxt5[64], asDxt1[64];
                    squish::Decompress(asDxt5, blocks.data() + at, squish::kDxt5);
                    squish::Decompress(asDxt1, colour, squish::kDxt1);
                    for (int i = 0; i < 16; ++i)
                        QVERIFY(std::memcmp(asDxt5 + i * 4, asDxt1 + i * 4, 3) == 0);
                }
            }
        }
        QVERIFY(equalEndpoints > 0);  // the equal case was met
        QVERIFY(threeColour > 0);     // and three-colour blocks
    }

    // Two or three colours far apart: the best endpoints often lie beyond
    // them, so that an entry between them lands on a colour (the small teal
    // and yellow block below, whose best block has its second endpoint at a
    // blue no pixel has). Over many random blocks of that kind the encoder
    // must do at least as well as libsquish's cluster fit.
    void fewColourBlocksBeatClusterFit()
    {
        const auto error = [](const std::uint8_t* pixels, const std::uint8_t* block) {
            std::uint8_t decoded[64];
            squish::Decompress(decoded, block, squish::kDxt1);
            long long total = 0;
            for (int i = 0; i < 64; ++i)
                total += i % 4 == 3 ? 0 : (decoded[i] - pixels[i]) * (decoded[i] - pixels[i]);
            return total;
        };
        std::uint8_t tealAndYellow[64];
        for (int i = 0; i < 16; ++i) {
            const bool yellow = i == 15;
            const std::uint8_t colour[4] = {std::uint8_t(yellow ? 255 : 95), std::uint8_t(yellow ? 255 : 160),
                                            std::uint8_t(yellow ? 0 : 128), 255};
            std::memcpy(tealAndYellow + i * 4, colour, 4);
        }
        std::uint8_t block[8];
        EncodeColourBlock(tealAndYellow, 0xffff, false, block);
        QVERIFY2(error(tealAndYellow, block) <= 60, qPrintable(QString::number(error(tealAndYellow, block))));

        float metric[3] = {1.0f, 1.0f, 1.0f};
        std::mt19937 random(3);
        for (int colours = 2; colours <= 3; ++colours) {
            long long ours = 0, clusterFit = 0;
            for (int trial = 0; trial < 2000; ++trial) {
                std::uint8_t palette[3][3], pixels[64];
                for (auto& colour : palette)
                    for (auto& channel : colour)
                        channel = std::uint8_t(random() % 256);
                for (int i = 0; i < 16; ++i) {
                    const int k = i < colours ? i : int(random() % unsigned(colours));
                    std::memcpy(pixels + i * 4, palette[k], 3);
                    pixels[i * 4 + 3] = 255;
                }
                EncodeColourBlock(pixels, 0xffff, false, block);
                ours += error(pixels, block);
                squish::CompressMasked(pixels, 0xffff, block, squish::kDxt1 | squish::kColourClusterFit, metric);
                clusterFit += error(pixels, block);
            }
            QVERIFY2(ours <= clusterFit,
                     qPrintable(QString("%1 colours: %2 > %3").arg(colours).arg(ours).arg(clusterFit)));
        }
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

    // DXT1 is opaque: whatever alpha the pixels carry, every encoder makes
    // the same blocks as for the image made opaque (the fit-and-search
    // encoder reads no alpha there at all; the others are handed alpha 255).
    void dxt1IgnoresAlpha()
    {
        ThreadPool pool(2);
        const RgbaImage holes = MakeDecalTexture(64, 64);  // alpha from 0 to 255
        RgbaImage opaque = RgbaImage::Allocate(64, 64);
        std::memcpy(opaque.pixels.get(), holes.pixels.get(), std::size_t(64) * 64 * 4);
        for (int i = 0; i < 64 * 64; ++i)
            opaque.pixels[std::size_t(i) * 4 + 3] = 255;
        const BlockEncoder encoders[] = {
#if VTEX_HAVE_SQUISH
            BlockEncoder::SquishRange,
            BlockEncoder::SquishCluster,
#endif
            BlockEncoder::StbDxt,
            BlockEncoder::StbDxtHighQuality,
            BlockEncoder::StbDxtRefined,
            BlockEncoder::FitAndSearch
        };
        for (const BlockEncoder encoder : encoders) {
            std::vector<std::uint8_t> fromHoles(CompressedSize(BlockFormat::Dxt1, 64, 64)),
                fromOpaque(fromHoles.size());
            CompressImage(holes, BlockFormat::Dxt1, encoder, fromHoles.data(), pool);
            CompressImage(opaque, BlockFormat::Dxt1, encoder, fromOpaque.data(), pool);
            QVERIFY2(fromHoles == fromOpaque, EncoderName(encoder));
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
