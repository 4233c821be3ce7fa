/*
 * Encodes small images as TGA, BMP, PSD or PNG and checks that the loader returns the expected
 * pixels, size, format name and kind of alpha, or the expected error text. The helpers make the
 * pixels; encoders turn them into bytes, which some tests cut short or patch before Decode or
 * DecodeError hands them to DecodeImage. A test with a twin ending in _data runs once for each row
 * of that table, and QFETCH fetches the row's values by column name. Tests that concern reading
 * from disk use LoadImageFile with a temporary folder instead. No test depends on another having
 * run.
 */
#include "base/ThreadPool.h"
#include "input/ImageLoader.h"
#include "vtex/CompileError.h"
#include "vtex/testsupport/BmpEncoder.h"
#include "vtex/testsupport/ImageMetrics.h"
#include "vtex/testsupport/PsdEncoder.h"
#include "vtex/testsupport/TgaEncoder.h"

#include <QTemporaryDir>
#include <QTest>

#include <cstring>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

using namespace vtex;
using namespace vtex::test;
// Qt Test keeps table cells as metatype values, so the enum must be declared before addColumn and
// QFETCH can carry it. The macro has to stand at global scope, outside any namespace.
Q_DECLARE_METATYPE(vtex::test::TgaPixels)

namespace {

// Every pixel different, runs of equal pixels for the run-length forms, and
// alpha with clear, opaque and in-between values.
RgbaImage Pattern(int width, int height)
{
    RgbaImage image = RgbaImage::Allocate(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = image.Row(y) + x * 4;
            // At width 1 the half is 0, so the only column takes the run colours.
            const bool run = x >= width / 2;  // right half: one colour per row
            // The casts keep the low eight bits, so larger images repeat their values: at y = 7
            // the green value 280 is stored as 24.
            p[0] = std::uint8_t(run ? 200 : x * 16 + y);
            p[1] = std::uint8_t(y * 40);
            p[2] = std::uint8_t(run ? 7 : 255 - x * 8);
            // An image needs at least two columns to hold the in-between value 128. Forms that
            // keep full alpha are expected to report EightBit because of that column.
            p[3] = std::uint8_t(x == 0 ? 0 : (x == 1 ? 128 : 255));
        }
    }
    return image;
}

// A few colours, one pixel after another, opaque: fits any palette form.
RgbaImage FewColours(int width, int height, int colours)
{
    static const std::uint8_t table[16][3] = {{0, 0, 0},     {255, 255, 255}, {200, 30, 40}, {20, 180, 60},
                                              {10, 40, 220}, {250, 200, 0},   {90, 90, 90},  {128, 0, 255},
                                              {0, 128, 128}, {240, 120, 10},  {60, 20, 10},  {180, 180, 250},
                                              {33, 66, 99},  {99, 66, 33},    {1, 2, 3},     {254, 253, 252}};
    RgbaImage image = RgbaImage::Allocate(width, height);
    for (int i = 0; i < width * height; ++i) {
        std::uint8_t* p = image.pixels.get() + std::size_t(i) * 4;
        // colours must be from 1 to 16: zero would divide by zero and more would read past the
        // table. With 4 colours and a width of 4, each row holds entries 0, 1, 2, 3 in order.
        const auto* colour = table[i % colours];
        p[0] = colour[0], p[1] = colour[1], p[2] = colour[2], p[3] = 255;
    }
    return image;
}

// The pattern with alpha only 0 and 255, which a PSD reader returns unchanged.
RgbaImage ClearOrOpaque(int width, int height)
{
    RgbaImage image = Pattern(width, height);
    // Index 3 is the first pixel's alpha byte and each pixel takes four bytes. Pattern's 128 in
    // column 1 becomes 255, which leaves only column 0 clear.
    for (std::size_t i = 3; i < image.ByteCount(); i += 4)
        image.pixels[i] = image.pixels[i] == 0 ? 0 : 255;
    return image;
}

// QByteArray copies the bytes here, so the result may outlive v. The table rows rely on this,
// since they pass vectors that are temporaries.
QByteArray Bytes(const std::vector<std::uint8_t>& v)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size()));
}

// Flattens the pixels to one byte array, so that a table row can carry a whole image and one
// QCOMPARE can check it.
QByteArray Bytes(const RgbaImage& image)
{
    return QByteArray(reinterpret_cast<const char*>(image.pixels.get()), qsizetype(image.ByteCount()));
}

LoadedImage Decode(const std::vector<std::uint8_t>& bytes)
{
    return DecodeImage(bytes.data(), bytes.size());
}

// Returns the message of the std::runtime_error that decoding throws, or "no error" when decoding
// succeeds, so that an image accepted by mistake shows up as a readable mismatch. An exception of
// another type passes through and fails the test.
QString DecodeError(const std::vector<std::uint8_t>& bytes)
{
    try {
        Decode(bytes);
    } catch (const std::runtime_error& e) {
        return QString::fromStdString(e.what());
    }
    return "no error";
}

// Makes the 18 header bytes of a TGA file and no pixels. Width and height are stored low byte
// first in 16 bits each, so they must lie in 0 to 65535: 300 becomes 0x2c, 0x01. The defaults
// describe an uncompressed 24-bit true-colour image.
std::vector<std::uint8_t> TgaHeader(int width, int height, int type = 2, int bits = 24)
{
    std::vector<std::uint8_t> h(18, 0);
    h[2] = std::uint8_t(type);
    h[12] = std::uint8_t(width & 0xff);
    h[13] = std::uint8_t(width >> 8);
    h[14] = std::uint8_t(height & 0xff);
    h[15] = std::uint8_t(height >> 8);
    h[16] = std::uint8_t(bits);
    return h;
}

// Write callback for stb_image_write, which may deliver one file in several pieces. Each piece is
// therefore added at the end of the vector that context points to, and that vector must start
// empty.
void AppendToVector(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

// Qt Test calls the private slots as tests, except those ending in _data, which it calls first to
// fill the table for the test of the same name.
class ImageLoaderTest : public QObject {
    Q_OBJECT

private slots:
    void readsEveryTgaForm_data()
    {
        QTest::addColumn<TgaPixels>("pixels");
        QTest::addColumn<bool>("runLength");
        QTest::addColumn<bool>("topOrigin");
        QTest::addColumn<bool>("rightToLeft");
        // AlphaKind travels as an int, because only TgaPixels is declared as a metatype above. The
        // order of the columns must match the order of the << values in each row.
        QTest::addColumn<int>("alpha");
        const struct {
            const char* name;
            TgaPixels pixels;
            int alpha;
        } forms[] = {{"grey", TgaPixels::Grey8, int(AlphaKind::Opaque)},
                     {"grey+alpha", TgaPixels::GreyAlpha16, int(AlphaKind::EightBit)},
                     {"16-bit", TgaPixels::Rgb555, int(AlphaKind::Opaque)},
                     {"24-bit", TgaPixels::Rgb24, int(AlphaKind::Opaque)},
                     {"32-bit", TgaPixels::Rgba32, int(AlphaKind::EightBit)}};
        // Five forms, each plain and run-length, each with bottom and top origin, make 20 rows.
        // Grey, 16-bit and 24-bit expect Opaque although the source has clear pixels, because
        // those forms do not carry its alpha.
        for (const auto& form : forms) {
            for (int rle = 0; rle < 2; ++rle) {
                for (int top = 0; top < 2; ++top) {
                    // addRow formats the row's name as printf does, for example "grey RLE, top
                    // origin", so that a failure names the exact form.
                    QTest::addRow("%s%s, %s", form.name, rle ? " RLE" : "", top ? "top origin" : "bottom origin")
                        << form.pixels << bool(rle) << bool(top) << false << form.alpha;
                }
            }
        }
        // Mirrored rows are tried with this one form here; the large-file test below mirrors both
        // 24-bit and 32-bit images.
        QTest::newRow("32-bit right to left") << TgaPixels::Rgba32 << false << true << true << int(AlphaKind::EightBit);
    }
    void readsEveryTgaForm()
    {
        QFETCH(TgaPixels, pixels);
        QFETCH(bool, runLength);
        QFETCH(bool, topOrigin);
        QFETCH(bool, rightToLeft);
        QFETCH(int, alpha);
        const RgbaImage source = Pattern(16, 8);
        const TgaForm form{pixels, runLength, topOrigin, rightToLeft};
        const LoadedImage loaded = Decode(EncodeTga(source, form));
        QCOMPARE(loaded.image.width, 16);
        QCOMPARE(loaded.image.height, 8);
        QCOMPARE(QString(loaded.formatName), QString("TGA"));
        // The loaded pixels are compared with what the form can hold, not with the source itself,
        // since a form such as 24-bit loses the alpha. The difference must be zero.
        QCOMPARE(MaxDifference(loaded.image, ExpectedTgaPixels(source, form), 4), 0);
        QCOMPARE(int(loaded.alpha), alpha);
    }

    // Large uncompressed files are read from disk in bands of rows on several
    // threads, each band put in its place (flipped, mirrored) and its alpha
    // counted towards the whole image's.
    void readsLargeTgaFilesInBands_data()
    {
        QTest::addColumn<TgaPixels>("pixels");
        QTest::addColumn<bool>("topOrigin");
        QTest::addColumn<bool>("rightToLeft");
        QTest::newRow("24-bit bottom up") << TgaPixels::Rgb24 << false << false;
        QTest::newRow("24-bit top down, right to left") << TgaPixels::Rgb24 << true << true;
        QTest::newRow("32-bit bottom up, right to left") << TgaPixels::Rgba32 << false << true;
        QTest::newRow("32-bit top down") << TgaPixels::Rgba32 << true << false;
    }
    void readsLargeTgaFilesInBands()
    {
        QFETCH(TgaPixels, pixels);
        QFETCH(bool, topOrigin);
        QFETCH(bool, rightToLeft);
        QTemporaryDir folder;
        const std::string path = folder.filePath("large.tga").toStdString();
        ThreadPool pool(4);
        // Encodes the image, writes it over the same file and loads it through the pool. Each call
        // replaces the last file, so the alpha checks below can change one pixel and load again.
        auto load = [&](const RgbaImage& image) {
            const auto bytes = EncodeTga(image, {pixels, false, topOrigin, rightToLeft});
            std::FILE* out = std::fopen(path.c_str(), "wb");
            std::fwrite(bytes.data(), 1, bytes.size(), out);
            // The file must be closed before it is loaded, or its last bytes could still sit in
            // the stream's buffer.
            std::fclose(out);
            return LoadImageFile(path, &pool);
        };
        RgbaImage source = Pattern(512, 512);  // several bands of rows
        const LoadedImage loaded = load(source);
        QCOMPARE(MaxDifference(loaded.image, ExpectedTgaPixels(source, {pixels, false, topOrigin, rightToLeft}), 4), 0);
        // The 24-bit form has no alpha to classify, so the checks below apply to the 32-bit rows
        // only.
        if (pixels == TgaPixels::Rgb24)
            return;
        // One clear pixel in the last row, then one in-between in the first.
        for (std::size_t i = 0; i < 512 * 512; ++i)
            source.pixels[i * 4 + 3] = 255;
        QCOMPARE(int(load(source).alpha), int(AlphaKind::Opaque));
        // A single 254 among 262,144 pixels must turn the whole image to EightBit, so no band's
        // result may be dropped. Row 300, column 510 lies away from the first and last rows.
        source.Row(300)[510 * 4 + 3] = 254;  // one in-between in the middle of the image
        QCOMPARE(int(load(source).alpha), int(AlphaKind::EightBit));
        source.Row(300)[510 * 4 + 3] = 255;
        // The 254 was put back to 255 just above, so the image now holds only 0 and 255, which is
        // OneBit.
        source.Row(511)[511 * 4 + 3] = 0;
        QCOMPARE(int(load(source).alpha), int(AlphaKind::OneBit));
        // The clear pixel in the last row stays. The first row now asks for EightBit and the last
        // for OneBit, and the stronger need must win whichever band finishes first.
        source.Row(0)[3] = 100;
        QCOMPARE(int(load(source).alpha), int(AlphaKind::EightBit));
    }

    void classifiesAlpha_data()
    {
        // The alpha given to one pixel of an otherwise opaque image. 254 checks that a value just
        // short of opaque is not rounded up to it.
        QTest::addColumn<int>("secondAlpha");
        QTest::addColumn<int>("kind");
        QTest::newRow("all 255") << 255 << int(AlphaKind::Opaque);
        QTest::newRow("0 and 255") << 0 << int(AlphaKind::OneBit);
        QTest::newRow("one 254") << 254 << int(AlphaKind::EightBit);
    }
    void classifiesAlpha()
    {
        QFETCH(int, secondAlpha);
        QFETCH(int, kind);
        RgbaImage image = Pattern(4, 4);
        for (int i = 0; i < 16; ++i)
            image.pixels[i * 4 + 3] = 255;
        // Byte 7 is the alpha of the second pixel: 1 * 4 + 3.
        image.pixels[7] = std::uint8_t(secondAlpha);
        QCOMPARE(int(Decode(EncodeTga(image, {TgaPixels::Rgba32})).alpha), kind);
    }

    void readsPngAndBmp()
    {
        const RgbaImage source = Pattern(8, 4);
        std::vector<std::uint8_t> png, bmp;
        // The last argument is the length of a row in bytes: 8 pixels of 4 bytes.
        QVERIFY(stbi_write_png_to_func(AppendToVector, &png, 8, 4, 4, source.pixels.get(), 8 * 4));
        QVERIFY(stbi_write_bmp_to_func(AppendToVector, &bmp, 8, 4, 4, source.pixels.get()));
        const LoadedImage fromPng = Decode(png);
        QCOMPARE(QString(fromPng.formatName), QString("PNG"));
        QCOMPARE(MaxDifference(fromPng.image, source, 4), 0);
        const LoadedImage fromBmp = Decode(bmp);
        QCOMPARE(QString(fromBmp.formatName), QString("BMP"));
        // The BMP comparison covers three channels rather than the four of the PNG one, so alpha
        // is left out of it.
        QCOMPARE(MaxDifference(fromBmp.image, source, 3), 0);
    }

    // Each form reads back exactly when whole, and is refused as truncated
    // as soon as a byte of its header, palette, rows or run-length packets is
    // missing. Only a BMP's last row may lack its padding.
    void readsBmpAndPsdFormsAndRefusesThemCut_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("width");
        QTest::addColumn<QByteArray>("expected");  // RGBA
        QTest::addColumn<QString>("format");
        // Number of padding bytes at the end of the file that may be missing without the image
        // being refused.
        QTest::addColumn<int>("lastPadding");
        const auto bmp = [](const char* name, const RgbaImage& image, BmpForm form) {
            // BMP rows are padded to a multiple of four bytes. Two 24-bit pixels take (2 * 24 + 7)
            // / 8 = 6 bytes and need 2 of padding; eight 1-bit pixels take 1 byte and need 3. The
            // outer % 4 below turns 4 into 0 for rows that are already full.
            const std::size_t rowBytes = (std::size_t(image.width) * std::size_t(form.bits) + 7) / 8;
            QTest::newRow(name) << Bytes(EncodeBmp(image, form)) << image.width << Bytes(ExpectedBmpPixels(image, form))
                                << QString("BMP") << int((4 - rowBytes % 4) % 4);
        };
        bmp("BMP 1-bit", FewColours(8, 4, 2), {1});
        bmp("BMP 4-bit", FewColours(2, 4, 16), {4});
        bmp("BMP 8-bit, full palette", FewColours(8, 4, 16), {8});
        // The form's values are, in order, bits per pixel, header size, bitfields, top down and
        // palette entries. Those left out take their defaults.
        bmp("BMP 8-bit, 16-entry palette", FewColours(4, 2, 16), {8, 40, false, false, 16});
        bmp("BMP 8-bit, top down", FewColours(4, 8, 7), {8, 40, false, true});
        bmp("BMP 16-bit 5-5-5", Pattern(1, 4), {16});
        bmp("BMP 16-bit 5-6-5 bitfields", Pattern(2, 2), {16, 40, true});
        bmp("BMP 24-bit", Pattern(2, 4), {24});
        bmp("BMP 24-bit, top down", Pattern(2, 4), {24, 40, false, true});
        bmp("BMP 32-bit", Pattern(4, 2), {32});
        bmp("BMP 32-bit bitfields", Pattern(4, 2), {32, 40, true});
        bmp("BMP 12-byte header, 8-bit", FewColours(4, 4, 16), {8, 12});
        bmp("BMP 12-byte header, 24-bit", Pattern(2, 2), {24, 12});
        bmp("BMP 108-byte header, 32-bit", Pattern(4, 2), {32, 108});
        bmp("BMP 124-byte header, 16-bit bitfields, top down", Pattern(2, 2), {16, 124, true, true});
        const auto psd = [](const char* name, const RgbaImage& image, PsdForm form) {
            RgbaImage expected = RgbaImage::Allocate(image.width, image.height);
            std::memcpy(expected.pixels.get(), image.pixels.get(), image.ByteCount());
            // With fewer than four channels the file has no alpha, so the expected pixels are
            // opaque. With four or more the condition is false at once and the source's alpha is
            // kept, also when a fifth channel follows.
            for (std::size_t i = 3; form.channels < 4 && i < expected.ByteCount(); i += 4)
                expected.pixels[i] = 255;
            QTest::newRow(name) << Bytes(EncodePsd(image, form)) << image.width << Bytes(expected) << QString("PSD")
                                << 0;
        };
        psd("PSD raw, RGB", ClearOrOpaque(8, 4), {3});
        psd("PSD raw, RGBA", ClearOrOpaque(8, 4), {4});
        psd("PSD raw, 16-bit", ClearOrOpaque(4, 4), {4, 16});
        psd("PSD run-length, RGB", ClearOrOpaque(16, 8), {3, 8, true});
        psd("PSD run-length, RGBA", ClearOrOpaque(16, 8), {4, 8, true});
        psd("PSD run-length, an extra channel", ClearOrOpaque(8, 2), {5, 8, true});
    }
    void readsBmpAndPsdFormsAndRefusesThemCut()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, width);
        QFETCH(QByteArray, expected);
        QFETCH(QString, format);
        QFETCH(int, lastPadding);
        const auto decode = [&](qsizetype size) {
            return Decode(std::vector<std::uint8_t>(file.begin(), file.begin() + size));
        };
        // Both the whole file and the file without its last padding must decode to the same
        // pixels. Where lastPadding is 0 the two sizes are equal.
        for (const qsizetype size : {file.size(), file.size() - lastPadding}) {
            const LoadedImage loaded = decode(size);
            QCOMPARE(QString(loaded.formatName), format);
            QCOMPARE(loaded.image.width, width);
            QCOMPARE(Bytes(loaded.image), expected);
        }
        const QString truncated = "the " + format + " file is truncated: its pixel data ends early";
        // One byte less than the padding allows removes real data, half the file cuts somewhere
        // inside, and 20 bytes end within the header: a BMP has a 14-byte file header before its
        // info header, and a PSD header takes 26 bytes. All three must give the same message.
        for (const qsizetype size : {file.size() - lastPadding - 1, file.size() / 2, qsizetype(20)}) {
            const std::vector<std::uint8_t> cut(file.begin(), file.begin() + size);
            QCOMPARE(DecodeError(cut), truncated);
        }
    }

    void refusesSizesThatAreNotPowersOfTwo_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("300 x 200") << 300 << 200;
        QTest::newRow("256 x 100") << 256 << 100;
        // 16384 is a power of two, so this row tests the upper limit of 8192 alone.
        QTest::newRow("16384 x 16") << 16384 << 16;
        // The largest size a TGA header can state. The product of the sides, 4,294,836,225, does
        // not fit a signed 32-bit int, so the sides must be checked before they are multiplied as
        // such.
        QTest::newRow("65535 x 65535") << 65535 << 65535;
    }
    void refusesSizesThatAreNotPowersOfTwo()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        // Only a header: the size must be refused before any pixel is read.
        const QString error = DecodeError(TgaHeader(width, height));
        QCOMPARE(error, QString("the image is %1 x %2; width and height must each be a power of two from 1 to 8192")
                            .arg(width)
                            .arg(height));
    }

    void refusesTruncatedAndCorruptData_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        const RgbaImage source = Pattern(16, 8);
        const auto plain = EncodeTga(source, {TgaPixels::Rgb24});
        const auto rle = EncodeTga(source, {TgaPixels::Rgba32, true});
        // Drops bytes from the end. drop must not exceed the size, as the subtraction is unsigned.
        auto cut = [](const std::vector<std::uint8_t>& v, std::size_t drop) {
            return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size() - drop));
        };
        const QString truncated = "the TGA file is truncated: its pixel data ends early";
        QTest::newRow("plain TGA short by a byte") << cut(plain, 1) << truncated;
        // Dropping all but 18 bytes leaves exactly the header.
        QTest::newRow("plain TGA with no pixels") << cut(plain, plain.size() - 18) << truncated;
        QTest::newRow("RLE TGA short by a byte") << cut(rle, 1) << truncated;
        // The explicit length is needed because the literal contains zero bytes, where a plain C
        // string would end. 17 bytes is one short of a TGA header.
        QTest::newRow("TGA header cut short")
            << QByteArray("\0\0\x0b\0\xff\3\0\0\0\6\0\0\0\x08\0\x20\x10", 17) << truncated;
        QTest::newRow("RLE TGA cut in a packet header") << cut(rle, rle.size() / 2) << truncated;
        std::vector<std::uint8_t> bmp;
        stbi_write_bmp_to_func(AppendToVector, &bmp, 16, 8, 3, source.pixels.get());
        QTest::newRow("BMP short by a byte") << cut(bmp, 1) << "the BMP file is truncated: its pixel data ends early";
        QTest::newRow("BMP of 32 bytes claiming 2048 x 8192")
            << QByteArray("BM\xb6\x26\0\0\0\0\0\0\x73\0\0\0\x28\0\0\0\0\x08\0\0\0\x20\0\0\1\0\1\0\0\0", 32)
            << "the BMP file is truncated: its pixel data ends early";
        // A 43-byte PSD that claims 8192 x 8192 pixels: refused before the
        // decoder spends seconds filling a quarter of a gigabyte.
        QByteArray psd("8BPS\0\1\0\0\0\0\0\0\0\4\0\0\x20\0\0\0\x20\0\0\x08\0\3", 26);
        // The lengths are given for the same reason as above: the parts hold zero bytes that must
        // be kept.
        psd += QByteArray(12, '\0') + QByteArray("\0\0", 2) + QByteArray(5, '\x7f');
        QTest::newRow("PSD claiming far more than it holds")
            << psd << "the PSD file is truncated: its pixel data ends early";

        // Files whole but decoded from memory that was never set, or scrambled.
        auto patched = [](std::vector<std::uint8_t> bytes, std::size_t at, std::uint8_t value) {
            // bytes is a copy, so the encoded original stays whole for the next row. The position
            // must lie inside the file.
            bytes[at] = value;
            return Bytes(bytes);
        };
        // Four pixels of 8 bits fill a row without padding, so the last four bytes are the last
        // stored row. Size - 3 is its second pixel, and the value 4 is the first index past a
        // palette of entries 0 to 3.
        const auto smallPalette = EncodeBmp(FewColours(4, 2, 4), {8, 40, false, false, 4});
        QTest::newRow("BMP pixel past its palette")
            << patched(smallPalette, smallPalette.size() - 3, 4)
            << "the BMP file is corrupt: its pixels use colours that its palette lacks";
        // Each row is one pixel byte and three of padding, so size - 4 is the last stored row's
        // pixel byte. 0x80 sets its leftmost pixel to index 1, while the palette holds only index
        // 0.
        const auto oneColour = EncodeBmp(FewColours(8, 4, 1), {1, 40, false, false, 1});
        QTest::newRow("1-bit BMP with one palette entry")
            << patched(oneColour, oneColour.size() - 4, 0x80)
            << "the BMP file is corrupt: its pixels use colours that its palette lacks";
        // Byte 10 is the low byte of the offset at which the pixel data starts. The two headers
        // take 14 + 40 = 54 bytes, so an offset of 50 points back into them and leaves no room for
        // a palette.
        QTest::newRow("BMP pixel data inside its header")
            << patched(smallPalette, 10, 50)
            << "the BMP file is corrupt: its palette is missing or holds more than 256 colours";
        const auto core = EncodeBmp(FewColours(4, 2, 4), {8, 12});
        // The last byte is the last pixel of the last stored row. 253 is one of the indices 252 to
        // 255, the last four of a 256-entry palette.
        QTest::newRow("12-byte-header BMP using its last colours")
            << patched(core, core.size() - 1, 253)
            << "the BMP file cannot be read: its pixels use the last four colours of a 12-byte-header palette; "
               "save it as a Windows BMP";
        QTest::newRow("PSD 16-bit run-length")
            << Bytes(EncodePsd(ClearOrOpaque(4, 4), {4, 16, true}))
            << "the PSD file's 16-bit channels are run-length compressed, which cannot be read: save it with 8 bits "
               "per channel";
        // Byte 13 is the low byte of the channel count, which a PSD stores high byte first;
        // setting it to 0 turns 3 channels into none.
        QTest::newRow("PSD without channels") << patched(EncodePsd(ClearOrOpaque(4, 4), {3}), 13, 0)
                                              << "the PSD file is corrupt: it has no colour channels";
        // An empty vector may have a null data pointer, so the length has to be looked at before
        // the bytes.
        QTest::newRow("empty") << QByteArray() << "the file is empty";
        QTest::newRow("text") << QByteArray("hello, this is not an image at all")
                              << "not an image that can be read (unknown image type)";
        QTest::newRow("PNG signature only")
            << QByteArray("\x89PNG\r\n\x1a\n", 8) << "not an image that can be read (unknown image type)";
    }
    void refusesTruncatedAndCorruptData()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QCOMPARE(DecodeError(std::vector<std::uint8_t>(bytes.begin(), bytes.end())), error);
    }

    void corruptPngDataIsAnErrorNotACrash()
    {
        const RgbaImage source = Pattern(16, 16);
        std::vector<std::uint8_t> png;
        QVERIFY(stbi_write_png_to_func(AppendToVector, &png, 16, 16, 4, source.pixels.get(), 16 * 4));
        // The first 33 bytes are the 8-byte signature and the 25-byte IHDR chunk. Starting after
        // them leaves the size and format intact, so the damage reaches the later chunks.
        for (std::size_t at = 33; at < png.size(); at += 7) {
            auto broken = png;
            // Exclusive or with a non-zero value changes the byte whatever it was.
            broken[at] ^= 0x5a;
            try {
                Decode(broken);  // a flipped byte may still decode; it must not crash
            } catch (const std::runtime_error&) {
            }
        }
        auto cut = png;
        cut.resize(png.size() / 2);
        // Only the start of the message is compared, which leaves the detail after it free to
        // differ.
        QVERIFY(DecodeError(cut).startsWith("the image cannot be decoded"));
    }

    void fileErrorsNameTheFile()
    {
        QTemporaryDir folder;
        const std::filesystem::path missing = folder.path().toStdString() + "/missing.tga";
        try {
            LoadImageFile(missing);
            // Reached only if nothing was thrown; without it a load that wrongly succeeds would
            // pass the test.
            QFAIL("a missing file loaded");
        } catch (const CompileError& e) {
            QCOMPARE(e.File(), missing);
            QCOMPARE(QString(e.what()), QString("the file does not exist"));
        }
        try {
            // The folder exists, so this must get past the check for a missing file and fail on
            // the kind of entry.
            LoadImageFile(folder.path().toStdString());
            QFAIL("a folder loaded");
        } catch (const CompileError& e) {
            QCOMPARE(QString(e.what()), QString("not a regular file"));
        }
    }
};

QTEST_APPLESS_MAIN(ImageLoaderTest)
#include "ImageLoaderTest.moc"
