// The format table's names and sizes, and the image sizes the writer lays its
// files out by, against the format's documented sizes; the reader, which
// works out its sizes apart, must agree on the formats it decodes.
#include "output/VtfWriter.h"
#include "vtf/VtfFormat.h"

#include <QTest>

// Each row of the table becomes one run of imageSizes, which looks the number up and holds the
// writer's and the reader's size functions to the same four expected values. The second test
// covers numbers that must find nothing.
class VtfWriterTest : public QObject {
    Q_OBJECT

private slots:
    void imageSizes_data()
    {
        // Bytes of a 1 x 1, 3 x 2, 5 x 9 and 16 x 8 image, worked out by hand:
        // a block format takes whole 4 x 4 blocks, at least one each way.
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("size1x1");
        QTest::addColumn<int>("size3x2");
        QTest::addColumn<int>("size5x9");
        QTest::addColumn<int>("size16x8");

        // The arrays are named for their bytes a pixel or their block format. A 5 x 9 image spans
        // 2 x 3 blocks, so dxt1 gives 6 * 8 = 48 bytes and dxt5 6 * 16 = 96, where one byte a
        // pixel would give 45.
        const int rgb[] = {3, 18, 135, 384}, rgba[] = {4, 24, 180, 512}, two[] = {2, 12, 90, 256};
        const int one[] = {1, 6, 45, 128}, dxt1[] = {8, 8, 48, 64}, dxt5[] = {16, 16, 96, 128};
        const int eight[] = {8, 48, 360, 1024}, none[] = {0, 0, 0, 0};
        // Taking the array by reference fixes its length at four, and a const reference also lets
        // a row pass a braced list. The format name doubles as the row's tag in the test output.
        auto row = [](int number, const char* name, const int(&sizes)[4]) {
            QTest::newRow(name) << number << QString(name) << sizes[0] << sizes[1] << sizes[2] << sizes[3];
        };
        row(0, "RGBA8888", rgba);
        row(1, "ABGR8888", rgba);
        row(2, "RGB888", rgb);
        row(3, "BGR888", rgb);
        row(4, "RGB565", two);
        row(5, "I8", one);
        row(6, "IA88", two);
        row(7, "P8", one);
        row(8, "A8", one);
        row(9, "RGB888_BLUESCREEN", rgb);
        row(10, "BGR888_BLUESCREEN", rgb);
        row(11, "ARGB8888", rgba);
        row(12, "BGRA8888", rgba);
        row(13, "DXT1", dxt1);
        row(14, "DXT3", dxt5);
        row(15, "DXT5", dxt5);
        row(16, "BGRX8888", rgba);
        row(17, "BGR565", two);
        row(18, "BGRX5551", two);
        row(19, "BGRA4444", two);
        row(20, "DXT1_ONEBITALPHA", dxt1);
        row(21, "BGRA5551", two);
        row(22, "UV88", two);
        row(23, "UVWQ8888", rgba);
        row(24, "RGBA16161616F", eight);
        row(25, "RGBA16161616", eight);
        row(26, "UVLX8888", rgba);
        row(27, "R32F", rgba);
        row(28, "RGB323232F", {12, 72, 540, 1536});
        row(29, "RGBA32323232F", {16, 96, 720, 2048});
        // These formats must still be found in the table, but with a size of 0 for every image.
        row(30, "NV_DST16", none);
        row(31, "NV_DST24", none);
        row(32, "NV_INTZ", none);
        row(33, "NV_RAWZ", none);
        row(34, "ATI_DST16", none);
        row(35, "ATI_DST24", none);
        row(36, "NV_NULL", none);
        row(37, "ATI2N", dxt5);
        row(38, "ATI1N", dxt1);
    }
    void imageSizes()
    {
        QFETCH(int, number);
        QFETCH(QString, name);
        QFETCH(int, size1x1);
        QFETCH(int, size3x2);
        QFETCH(int, size5x9);
        QFETCH(int, size16x8);
        const vtf::FormatFacts* facts = vtf::FindFormat(number);
        // QVERIFY leaves the test function on failure, so the null pointer is never followed
        // below.
        QVERIFY(facts);
        QCOMPARE(QString(facts->name), name);
        // Comparing addresses shows that both lookups reach the very same table entry, not merely
        // an equal one.
        QCOMPARE(&vtf::Facts(facts->format), facts);

        const struct {
            int width, height, bytes;
        } sizes[] = {{1, 1, size1x1}, {3, 2, size3x2}, {5, 9, size5x9}, {16, 8, size16x8}};
        for (const auto& size : sizes) {
            QCOMPARE(vtex::ImageSize(facts->format, size.width, size.height), std::size_t(size.bytes));
            // The reader's size is dereferenced, so it is asked only for formats that pass this
            // check; the writer's is compared for every row.
            if (vtf::IsDecodable(number))
                QCOMPARE(*vtf::ImageBytes(number, std::uint32_t(size.width), std::uint32_t(size.height)),
                         std::uint64_t(size.bytes));
        }
    }

    void numbersOutsideTheTable()
    {
        QCOMPARE(vtf::FindFormat(vtf::kNoThumbnail), nullptr);
        // The rows above run from 0 to 38, which makes 39 the first number past the end.
        QCOMPARE(vtf::FindFormat(39), nullptr);
        // This is the smallest int, written as a subtraction because 2147483648 alone does not fit
        // in an int.
        QCOMPARE(vtf::FindFormat(-2147483647 - 1), nullptr);
    }
};

QTEST_GUILESS_MAIN(VtfWriterTest)
#include "VtfWriterTest.moc"
