// Unit tests of the preview's pictures and memory: the reduced copies a
// zoomed-out view draws from, the memory kept for large images, and reading
// parts of a file from several threads.
#include "UiTestSupport.h"
#include "preview/ImageMemory.h"
#include "preview/Picture.h"
#include "preview/RangeReader.h"
#include "preview/TexturePreview.h"
#include "testsupport/TestFiles.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

class PreviewPicturesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { PrepareTestApplication(); }

    // The reduced copies that a zoomed-out view draws from: 2 x 2 means,
    // rounded, an odd last column counted twice.
    void pictureCopiesAreMeans()
    {
        QImage image(66, 2, QImage::Format_RGBA8888);
        for (int x = 0; x < 66; ++x) {
            image.setPixelColor(x, 0, QColor(x, 255 - x, x % 2 ? 255 : 0, 200));
            image.setPixelColor(x, 1, QColor(x + 1, 250 - x, 0, x % 2 ? 0 : 100));
        }
        const std::atomic<bool> notCancelled{false};
        const Picture picture = Picture::Build(image, notCancelled);
        QCOMPARE(picture.Size(), QSize(66, 2));
        const QImage& half = picture.ForSize(QSizeF(33, 1));
        QCOMPARE(half.size(), QSize(33, 1));
        // Columns 10 and 11 of both rows: red (10 + 11 + 11 + 12) / 4, green 968 / 4 rounded,
        // blue 255 / 4 rounded, alpha 500 / 4.
        QCOMPARE(half.pixelColor(5, 0), QColor(11, 242, 64, 125));
        const QImage& quarter = picture.ForSize(QSizeF(10, 1));
        QCOMPARE(quarter.size(), QSize(17, 1));
        QCOMPARE(quarter.pixelColor(16, 0), half.pixelColor(32, 0));  // the odd last pixel alone
        QCOMPARE(&picture.ForSize(QSizeF(40, 2)), &picture.Full());

        // A picture still being read (or cancelled) has only a null image to give.
        const Picture none;
        QVERIFY(none.Full().isNull());
        QVERIFY(none.ForSize(QSizeF(10, 1)).isNull());
    }

    // Every size of image, the vector path and the pixels left to the plain
    // one alike: each pixel of the first smaller copy is its 2 x 2 mean.
    void halvedCopiesOfEverySize_data()
    {
        QTest::addColumn<QSize>("size");
        for (const QSize size : {QSize(1, 1), QSize(2, 2), QSize(7, 3), QSize(8, 2), QSize(9, 5), QSize(16, 1),
                                 QSize(17, 4), QSize(33, 7), QSize(40, 2), QSize(130, 3)})
            QTest::addRow("%d x %d", size.width(), size.height()) << size;
    }
    void halvedCopiesOfEverySize()
    {
        QFETCH(QSize, size);
        QImage image(size, QImage::Format_RGBA8888);
        std::uint32_t seed = std::uint32_t(size.width() * 977 + size.height());
        for (int y = 0; y < size.height(); ++y) {
            uchar* row = image.scanLine(y);
            for (int i = 0; i < size.width() * 4; ++i)
                row[i] = uchar((seed = seed * 1664525u + 1013904223u) >> 24);
        }
        QImage half = NewHalfImage(image);
        HalveRows(image, half.bits(), half.bytesPerLine(), 0, half.height());
        QCOMPARE(half.size(), QSize((size.width() + 1) / 2, (size.height() + 1) / 2));
        for (int y = 0; y < half.height(); ++y) {
            for (int x = 0; x < half.width(); ++x) {
                const int x0 = 2 * x, x1 = std::min(2 * x + 1, size.width() - 1);
                const int y0 = 2 * y, y1 = std::min(2 * y + 1, size.height() - 1);
                for (int c = 0; c < 4; ++c) {
                    const int sum = image.constScanLine(y0)[x0 * 4 + c] + image.constScanLine(y0)[x1 * 4 + c] +
                                    image.constScanLine(y1)[x0 * 4 + c] + image.constScanLine(y1)[x1 * 4 + c];
                    QCOMPARE(int(half.constScanLine(y)[x * 4 + c]), (sum + 2) / 4);
                }
            }
        }
    }

    // A large image's memory goes to the next large image once it is let go
    // of, never while it is held; a much smaller image gets memory of its own.
    // Closing the preview window lets go of all that is kept.
    void largeImageMemoryIsReusedUntilTheWindowCloses()
    {
#ifndef __linux__
        QSKIP("memory is kept for reuse on Linux only");
#else
        // Sizes of their own, so that memory kept from other tests fits none.
        QImage held = NewRgbaImage(3000, 3000);
        const uchar* const heldMemory = held.constBits();
        QImage other = NewRgbaImage(3000, 3000);
        QVERIFY(!held.isNull() && !other.isNull() && other.constBits() != heldMemory);
        const uchar* const otherMemory = other.constBits();
        other = QImage();
        QImage next = NewRgbaImage(2900, 3000);
        QCOMPARE(next.constBits(), otherMemory);  // let go of: reused
        QImage another = NewRgbaImage(3000, 3000);
        QVERIFY(another.constBits() != heldMemory && another.constBits() != otherMemory);  // both held
        next.fill(Qt::green);
        another.fill(Qt::red);
        QCOMPARE(next.pixelColor(2899, 2999), QColor(Qt::green));
        QCOMPARE(held.size(), QSize(3000, 3000));
        QImage big = NewRgbaImage(6100, 6000);
        const uchar* const bigMemory = big.constBits();
        big = QImage();
        QImage quarter = NewRgbaImage(3050, 3000);  // under half of the kept block: not that one
        QVERIFY(!quarter.isNull() && quarter.constBits() != bigMemory);
        QCOMPARE(NewRgbaImage(6100, 6000).constBits(), bigMemory);
        QVERIFY(KeptImageMemory() >= std::size_t(6100) * 6000 * 4);  // let go of again just now
        TexturePreview window;
        window.show();
        window.hide();  // the window closed: nothing is kept for it
        QCOMPARE(KeptImageMemory(), std::size_t(0));
#endif
    }

    // Parts of a file read from several threads at once are the file's
    // bytes; a part past its end is refused.
    void rangesReadSideBySide()
    {
        QByteArray bytes(100000, Qt::Uninitialized);
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 131 >> 3);
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        QVERIFY(WriteFile(temp.filePath("ranges.bin"), bytes));
        QFile file(temp.filePath("ranges.bin"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        RangeReader reader(file);
        std::vector<std::thread> threads;
        std::atomic<int> wrong{0};
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&, t] {
                for (int part = t; part < 100; part += 4) {
                    std::vector<std::uint8_t> into(1000);
                    if (!reader.Read(std::uint64_t(part) * 1000, into) ||
                        std::memcmp(into.data(), bytes.constData() + part * 1000, 1000) != 0)
                        ++wrong;
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        QCOMPARE(wrong.load(), 0);
        std::vector<std::uint8_t> over(10);
        QVERIFY(!reader.Read(99995, over));
        QVERIFY(reader.Read(99990, over));
        QCOMPARE(over.back(), std::uint8_t(bytes.back()));
    }
};

QTEST_MAIN(PreviewPicturesTest)
#include "tst_preview_pictures.moc"
