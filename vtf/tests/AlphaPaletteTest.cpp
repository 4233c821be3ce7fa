// The DXT5 alpha palette rule against values worked out by hand, in both of
// its modes, unrounded as the alpha-test settling needs them and rounded
// down as a decoder gives them; and the order of the 3-bit indices.
#include "vtf/AlphaPalette.h"

#include <QTest>

#include <array>

using Fractions = std::array<int, 8>;
Q_DECLARE_METATYPE(Fractions)

class AlphaPaletteTest : public QObject {
    Q_OBJECT

private slots:
    void palette_data()
    {
        QTest::addColumn<int>("a0");
        QTest::addColumn<int>("a1");
        QTest::addColumn<int>("steps");  // of the six or four values between a0 and a1
        QTest::addColumn<Fractions>("sums");
        QTest::addColumn<Fractions>("values");

        // a0 > a1: value i (2 to 7) is ((8 - i) * a0 + (i - 1) * a1) / 7.
        QTest::newRow("seven steps") << 200 << 10 << 7 << Fractions{1400, 70, 1210, 1020, 830, 640, 450, 260}
                                     << Fractions{200, 10, 172, 145, 118, 91, 64, 37};
        QTest::newRow("seven steps, full range") << 255 << 0 << 7 << Fractions{1785, 0, 1530, 1275, 1020, 765, 510, 255}
                                                 << Fractions{255, 0, 218, 182, 145, 109, 72, 36};
        QTest::newRow("seven steps, one apart")
            << 1 << 0 << 7 << Fractions{7, 0, 6, 5, 4, 3, 2, 1} << Fractions{1, 0, 0, 0, 0, 0, 0, 0};
        // a0 <= a1: value i (2 to 5) is ((6 - i) * a0 + (i - 1) * a1) / 5, then 0 and 255.
        QTest::newRow("five steps") << 10 << 200 << 5 << Fractions{50, 1000, 240, 430, 620, 810, 0, 255}
                                    << Fractions{10, 200, 48, 86, 124, 162, 0, 255};
        QTest::newRow("five steps, equal ends") << 77 << 77 << 5 << Fractions{385, 385, 385, 385, 385, 385, 0, 255}
                                                << Fractions{77, 77, 77, 77, 77, 77, 0, 255};
        QTest::newRow("five steps, rounding down")
            << 0 << 4 << 5 << Fractions{0, 20, 4, 8, 12, 16, 0, 255} << Fractions{0, 4, 0, 1, 2, 3, 0, 255};
    }
    void palette()
    {
        QFETCH(int, a0);
        QFETCH(int, a1);
        QFETCH(int, steps);
        QFETCH(Fractions, sums);
        QFETCH(Fractions, values);
        QCOMPARE(int(vtf::AlphaStepsOf(std::uint32_t(a0), std::uint32_t(a1))), steps);
        for (std::uint32_t i = 0; i < 8; ++i) {
            const vtf::AlphaFraction fraction = vtf::AlphaPaletteFraction(std::uint32_t(a0), std::uint32_t(a1), i);
            const int divisor = i >= 6 && steps == 5 ? 1 : steps;
            QCOMPARE(int(fraction.steps), divisor);
            QCOMPARE(int(fraction.sum), sums[i]);
            QCOMPARE(int(vtf::AlphaPaletteValue(std::uint32_t(a0), std::uint32_t(a1), i)), values[i]);
        }
    }

    void indices()
    {
        // Texel 0's index in the lowest bits of byte 2, texel 15's in the top of byte 7.
        const std::uint8_t block[8] = {0, 0, 0b10'001'000, 0, 0, 0, 0, 0b111'00000};
        const std::uint64_t bits = vtf::AlphaIndexBits(block);
        QCOMPARE(int(bits & 7), 0);
        QCOMPARE(int((bits >> 3) & 7), 1);
        QCOMPARE(int((bits >> 6) & 7), 2);
        QCOMPARE(int((bits >> 45) & 7), 7);
        QCOMPARE(bits >> 48, std::uint64_t(0));
    }
};

QTEST_GUILESS_MAIN(AlphaPaletteTest)
#include "AlphaPaletteTest.moc"
