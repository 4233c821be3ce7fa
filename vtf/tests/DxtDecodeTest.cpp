// The reader's own DXT decoders against libsquish's, pixel for pixel: on
// blocks chosen for each way a palette is made, on every alpha pair, on many
// arbitrary blocks, and at the edges of images whose sides are not
// multiples of 4; DXT1, DXT3 and DXT5.
#include "decode/DxtDecode.h"

#include <squish.h>

#include <QTest>

#include <array>
#include <cstring>
#include <vector>

namespace {

using Block = std::array<std::uint8_t, 16>;
using Pixels = std::array<std::uint8_t, 64>;

// The numbers appear in the row names of edgesStayInside_data, so Five prints as DXT5.
enum class Dxt { One = 1, Three = 3, Five = 5 };

int SquishFlags(Dxt kind)
{
    return kind == Dxt::Five ? squish::kDxt5 : kind == Dxt::Three ? squish::kDxt3 : squish::kDxt1;
}

// DXT1 stores just the 8 colour bytes, while DXT3 and DXT5 put 8 alpha bytes in front of them.
int BlockBytes(Dxt kind)
{
    return kind == Dxt::One ? 8 : 16;
}

// A row of blocks decoded by the reader.
void DecodeOwn(const std::uint8_t* blocks, Dxt kind, int width, int rows, std::uint8_t* out, std::size_t stride)
{
    // The three row decoders share one signature, which lets a single call below serve each kind.
    const auto decode = kind == Dxt::Five    ? vtf::DecodeDxt5Row
                        : kind == Dxt::Three ? vtf::DecodeDxt3Row
                                             : vtf::DecodeDxt1Row;
    decode(blocks, std::uint32_t(width), std::uint32_t(rows), out, stride);
}

QString Describe(const std::uint8_t* block, Dxt kind)
{
    QString text;
    for (int i = 0; i < BlockBytes(kind); ++i)
        text += QString::asprintf("%02x ", block[i]);
    return text.trimmed();
}

// Empty when both decode the block alike; else where they part.
QString Difference(const std::uint8_t* block, Dxt kind)
{
    Pixels squished{}, own{};
    squish::Decompress(squished.data(), block, SquishFlags(kind));
    // One block is 4 by 4 pixels of 4 bytes, so the stride of 16 packs the rows just as libsquish
    // does and the two arrays can be compared byte by byte.
    DecodeOwn(block, kind, 4, 4, own.data(), 16);
    for (int i = 0; i < 64; ++i) {
        // Bytes run through the pixels row by row, four channels each: i = 22 is pixel 5, channel
        // 2. The first differing byte ends the comparison.
        if (squished[i] != own[i])
            return QStringLiteral("block %1, pixel %2 channel %3: %4, libsquish %5")
                .arg(Describe(block, kind))
                .arg(i / 4)
                .arg(i % 4)
                .arg(own[i])
                .arg(squished[i]);
    }
    return QString();
}

// A linear congruential generator modulo 2^32, relying on unsigned wrap-around. The top byte is
// taken because the low bits of such a generator repeat after short periods. A given starting
// state yields the same bytes on each run, so a failing block can be reproduced.
struct Random {
    std::uint32_t state;
    std::uint8_t Byte() { return std::uint8_t((state = state * 1664525u + 1013904223u) >> 24); }
};

}  // namespace

// Lets QTest carry a Dxt in a data column. It has to stand at global scope and before the first
// use of the type in addColumn or QFETCH.
Q_DECLARE_METATYPE(Dxt)

class DxtDecodeTest : public QObject {
    Q_OBJECT
private slots:
    void blocksLikeLibsquish_data()
    {
        QTest::addColumn<Dxt>("kind");
        QTest::addColumn<QByteArray>("block");
        auto b = [](std::initializer_list<int> values) {
            QByteArray out;
            for (int v : values)
                out.append(char(v));
            return out;
        };
        // Colour indices 0, 1, 2, 3 along every row.
        const int q = 0xE4;
        // Endpoints are stored low byte first, so these are 0xF800 and 0x001F. The first is the
        // greater, which selects four colours in DXT1; the next row swaps them and gets three.
        QTest::newRow("DXT1 four colours, red above blue") << Dxt::One << b({0x00, 0xF8, 0x1F, 0x00, q, q, q, q});
        QTest::newRow("DXT1 three colours, blue below red") << Dxt::One << b({0x1F, 0x00, 0x00, 0xF8, q, q, q, q});
        // Both endpoints are 0x1234. Equal does not count as greater, so DXT1 takes the
        // three-colour mode and index 3 is transparent black.
        QTest::newRow("DXT1 equal colours: three and transparent black")
            << Dxt::One << b({0x34, 0x12, 0x34, 0x12, q, q, q, q});
        QTest::newRow("DXT1 all zero") << Dxt::One << b({0, 0, 0, 0, 0, 0, 0, 0});
        // The lowest two bits belong to the leftmost pixel, so the four rows read 0 1 2 3, then 3
        // 2 1 0, 2 3 0 1 and 1 0 3 2. Each column thus meets different indices, and swapped rows
        // or pixels would show.
        QTest::newRow("DXT1 white and black") << Dxt::One << b({0xFF, 0xFF, 0x00, 0x00, q, 0x1B, 0x4E, 0xB1});
        QTest::newRow("DXT1 odd sums round down") << Dxt::One << b({0x01, 0x08, 0x22, 0x10, q, q, q, q});
        QTest::newRow("DXT5 colours as DXT1's three-colour block still make four")
            << Dxt::Five << b({255, 0, 0x88, 0x06, 0, 0, 0, 0, 0x1F, 0x00, 0x00, 0xF8, q, q, q, q});
        // The first 8 bytes are 4-bit alphas, low half first: 0x10 gives 0 and then 1. Together
        // they run through the values 0 to 15 once.
        QTest::newRow("DXT3 colours as DXT1's three-colour block still make four")
            << Dxt::Three << b({0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE, 0x1F, 0x00, 0x00, 0xF8, q, q, q, q});
        // A row takes two bytes: 0xF0 gives alphas 0 and 15, and 0x0F gives 15 and 0.
        QTest::newRow("DXT3 alphas 0 and 15 alternating")
            << Dxt::Three
            << b({0xF0, 0x0F, 0xF0, 0x0F, 0xF0, 0x0F, 0xF0, 0x0F, 0x00, 0xF8, 0x1F, 0x00, q, 0x1B, 0x4E, 0xB1});
        // Alpha indices 0 to 7, then 7 to 0.
        const std::initializer_list<int> ramp = {0x88, 0xC6, 0xFA, 0x1F, 0xD7, 0x05};
        // Builds a full 16-byte block: two alpha endpoints, six bytes of alpha indices and a
        // colour half that stays the same, so the rows below differ in their alpha palettes alone.
        auto dxt5 = [&](int a0, int a1) {
            QByteArray block = b({a0, a1});
            block += b(ramp);
            return block + b({0x00, 0xF8, 0x1F, 0x00, q, 0x1B, 0x4E, 0xB1});
        };
        QTest::newRow("DXT5 eight alphas") << Dxt::Five << dxt5(200, 10);
        // With a0 not above a1 there are four values between the ends, then 0 and 255. Index 2 is
        // (4 * 10 + 1 * 200) / 5 = 48 here, against (6 * 200 + 1 * 10) / 7 = 172 in the row above.
        QTest::newRow("DXT5 six alphas, 0 and 255") << Dxt::Five << dxt5(10, 200);
        // Equal ends fall on the six-alpha side, so indices 6 and 7 must still give 0 and 255 and
        // not 77.
        QTest::newRow("DXT5 equal alphas") << Dxt::Five << dxt5(77, 77);
        QTest::newRow("DXT5 extremes, eight") << Dxt::Five << dxt5(255, 0);
        QTest::newRow("DXT5 extremes, six") << Dxt::Five << dxt5(0, 255);
    }
    void blocksLikeLibsquish()
    {
        QFETCH(Dxt, kind);
        QFETCH(QByteArray, block);
        const QString difference = Difference(reinterpret_cast<const std::uint8_t*>(block.constData()), kind);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // Every pair of alpha endpoints, with every index; every first colour
    // endpoint with a few second ones, in every format; then arbitrary blocks.
    void manyBlocksLikeLibsquish()
    {
        // The first three bytes hold the indices 0 to 7, three bits each from the lowest up, so
        // each endpoint pair has its whole palette compared.
        const std::uint8_t ramp[6] = {0x88, 0xC6, 0xFA, 0x1F, 0xD7, 0x05};
        Random random{12345};
        Block block{};
        for (int pair = 0; pair < 65536; ++pair) {
            // The low byte is a0 and the high byte a1: pair 0x0AC8 is 200 and 10. Counting to
            // 65535 therefore meets each combination once.
            block[0] = std::uint8_t(pair), block[1] = std::uint8_t(pair >> 8);
            std::memcpy(&block[2], ramp, 6);
            for (int i = 8; i < 16; ++i)
                block[i] = random.Byte();
            const QString difference = Difference(block.data(), Dxt::Five);
            QVERIFY2(difference.isEmpty(), qPrintable(difference));
        }
        for (int first = 0; first < 65536; ++first) {
            for (int k = 0; k < 4; ++k) {
                // The random fill has to come first, since the endpoints set below overwrite part
                // of it.
                for (int i = 0; i < 16; ++i)
                    block[i] = random.Byte();
                // DXT1 reads its colours from byte 0 on, the other two from byte 8 on. Writing the
                // endpoint in both places lets one block serve the three formats.
                block[0] = std::uint8_t(first), block[1] = std::uint8_t(first >> 8);
                block[8] = std::uint8_t(first), block[9] = std::uint8_t(first >> 8);
                // The commas join the four assignments into one statement, so the condition
                // governs them all. Splitting them with semicolons would need braces.
                if (k == 0)  // the same colour twice: DXT1's three-colour mode
                    block[2] = block[0], block[3] = block[1], block[10] = block[8], block[11] = block[9];
                for (const Dxt kind : {Dxt::One, Dxt::Three, Dxt::Five}) {
                    const QString difference = Difference(block.data(), kind);
                    QVERIFY2(difference.isEmpty(), qPrintable(difference));
                }
            }
        }
    }

    // A row of blocks narrower than its blocks, and fewer than four rows:
    // the pixels inside are libsquish's, nothing outside is written.
    void edgesStayInside_data()
    {
        QTest::addColumn<Dxt>("kind");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("rows");
        for (const Dxt kind : {Dxt::One, Dxt::Three, Dxt::Five}) {
            // Most widths end inside a block, 8 fills its blocks exactly, and the row counts run
            // from 1 to 4. The first pair is spelled out because the element type is deduced from
            // it.
            for (const auto& [width, rows] : {std::pair{1, 1}, {2, 2}, {3, 4}, {5, 3}, {7, 4}, {8, 1}, {10, 4}}) {
                QTest::addRow("DXT%d %d wide, %d rows", int(kind), width, rows) << kind << width << rows;
            }
        }
    }
    void edgesStayInside()
    {
        QFETCH(Dxt, kind);
        QFETCH(int, width);
        QFETCH(int, rows);
        // Rounds up to whole blocks: 5 pixels need 2, 8 need 2 and 10 need 3.
        const int blocks = (width + 3) / 4, blockBytes = BlockBytes(kind);
        Random random{std::uint32_t(width * 31 + rows)};
        std::vector<std::uint8_t> data(std::size_t(blocks * blockBytes));
        for (auto& byte : data)
            byte = random.Byte();
        // Rows of the output a little wider than the image, with a sentinel.
        const std::size_t stride = std::size_t(width) * 4 + 12;
        // The 12 spare bytes are three pixels, the furthest a last block can reach past the image.
        // At width 5 the stride is 32 bytes, just the 8 pixels of two blocks, so an uncut block
        // would overwrite sentinels within its own row and not the next row's pixels.
        std::vector<std::uint8_t> out(stride * 5, 0xCD);
        DecodeOwn(data.data(), kind, width, rows, out.data(), stride);
        for (int bx = 0; bx < blocks; ++bx) {
            Pixels squished{};
            // libsquish decodes the full 4 by 4 block whatever the image size, so the cut at the
            // edges is tested against uncut pixels.
            squish::Decompress(squished.data(), data.data() + bx * blockBytes, SquishFlags(kind));
            for (int y = 0; y < 4; ++y) {
                for (int x = 0; x < 4; ++x) {
                    const int px = bx * 4 + x;
                    const std::uint8_t* got = out.data() + std::size_t(y) * stride + std::size_t(px) * 4;
                    // Columns past the width are left to the loop at the end, which covers the
                    // rest of each row.
                    if (px >= width)
                        break;
                    // Rows the decoder was not asked for must keep the sentinel: with 3 rows, y =
                    // 3 is expected to read 0xCD in each channel.
                    const bool inside = y < rows;
                    for (int c = 0; c < 4; ++c) {
                        const int expected = inside ? squished[(y * 4 + x) * 4 + c] : 0xCD;
                        QVERIFY2(got[c] == expected, qPrintable(QStringLiteral("pixel %1,%2 channel %3: %4, not %5")
                                                                    .arg(px)
                                                                    .arg(y)
                                                                    .arg(c)
                                                                    .arg(got[c])
                                                                    .arg(expected)));
                    }
                }
            }
        }
        // Right of the image, in every row, nothing was written.
        for (int y = 0; y < 5; ++y) {
            // Starts at the first byte after the image's last pixel, at width 5 byte 20, and runs
            // to the stride at 32.
            for (std::size_t i = std::size_t(width) * 4; i < stride; ++i)
                QCOMPARE(out[std::size_t(y) * stride + i], std::uint8_t(0xCD));
        }
    }
};

// No application object is created, which suits tests that need no event loop.
QTEST_APPLESS_MAIN(DxtDecodeTest)
#include "DxtDecodeTest.moc"
