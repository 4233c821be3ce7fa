// Every format the reader decodes, on stored pixels whose meaning is worked
// out by hand from the format's description: byte order, bit fields and
// their widening, constant channels, bluescreen, block palettes, and floats
// exactly; then every format through a whole file.
#include "vtf/VtfDecode.h"
#include "vtf/VtfFile.h"
#include "vtf/testsupport/HandMadeVtf.h"

#include <QTest>

#include <cmath>
#include <cstring>

namespace {

QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

QByteArray Floats(std::initializer_list<float> values)
{
    QByteArray out;
    for (float v : values) {
        char bytes[4];
        std::memcpy(bytes, &v, 4);
        out.append(bytes, 4);
    }
    return out;
}

std::vector<std::uint8_t> ToVector(const QByteArray& bytes)
{
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// An alpha-style block: endpoints a0, a1, then the 3-bit indices of the
// 16 texels 0, 1, ..., 7, 7, 3, 4, 3, 5, 3, 1, 0.
QByteArray ChannelBlock(int a0, int a1)
{
    return Bytes({a0, a1, 0x88, 0xC6, 0xFA, 0x1F, 0xD7, 0x05});
}

// The 16 texels of that block for a palette.
QList<int> ChannelTexels(std::array<int, 8> palette)
{
    QList<int> texels;
    for (int index : {0, 1, 2, 3, 4, 5, 6, 7, 7, 3, 4, 3, 5, 3, 1, 0})
        texels << palette[std::size_t(index)];
    return texels;
}

QByteArray Grey(const QList<int>& values)
{
    QByteArray out;
    for (int v : values)
        out += Bytes({v, v, v, 255});
    return out;
}

}  // namespace

class VtfFormatsTest : public QObject {
    Q_OBJECT

private slots:
    void decodesEachFormat_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("width");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QByteArray>("rgba");    // the first rows, or all of them
        QTest::addColumn<QByteArray>("floats");  // the float decode, for formats wider than bytes

        auto add = [](const char* name, int format, int width, QByteArray stored, QByteArray rgba,
                      QByteArray floats = {}) { QTest::newRow(name) << format << width << stored << rgba << floats; };
        // clang-format off
        add("RGBA8888", 0, 2, Bytes({1, 2, 3, 4, 5, 6, 7, 8}), Bytes({1, 2, 3, 4, 5, 6, 7, 8}));
        add("ABGR8888: bytes A, B, G, R", 1, 1, Bytes({10, 20, 30, 40}), Bytes({40, 30, 20, 10}));
        add("RGB888", 2, 2, Bytes({1, 2, 3, 4, 5, 6}), Bytes({1, 2, 3, 255, 4, 5, 6, 255}));
        add("BGR888", 3, 2, Bytes({1, 2, 3, 4, 5, 6}), Bytes({3, 2, 1, 255, 6, 5, 4, 255}));
        // Red in bits 0-4, green 5-10, blue 11-15; 16 of 31 widens to 132, 32 of 63 to 130, 1 of 31 to 8.
        add("RGB565", 4, 3, Bytes({0x1F, 0x00, 0xE0, 0x07, 0x10, 0x0C}),
            Bytes({255, 0, 0, 255, 0, 255, 0, 255, 132, 130, 8, 255}));
        add("I8: grey, opaque", 5, 2, Bytes({0x40, 0xFF}), Bytes({64, 64, 64, 255, 255, 255, 255, 255}));
        add("IA88: grey, then alpha", 6, 1, Bytes({0x40, 0x80}), Bytes({64, 64, 64, 128}));
        add("A8: black with its alpha", 8, 2, Bytes({0x7F, 0x00}), Bytes({0, 0, 0, 127, 0, 0, 0, 0}));
        add("RGB888_BLUESCREEN: pure blue is transparent", 9, 3, Bytes({0, 0, 255, 1, 2, 3, 0, 0, 254}),
            Bytes({0, 0, 0, 0, 1, 2, 3, 255, 0, 0, 254, 255}));
        add("BGR888_BLUESCREEN: pure blue is transparent", 10, 3, Bytes({255, 0, 0, 3, 2, 1, 254, 0, 0}),
            Bytes({0, 0, 0, 0, 1, 2, 3, 255, 0, 0, 254, 255}));
        add("ARGB8888: bytes G, B, A, R", 11, 1, Bytes({20, 30, 40, 10}), Bytes({10, 20, 30, 40}));
        add("BGRA8888", 12, 1, Bytes({1, 2, 3, 4}), Bytes({3, 2, 1, 4}));
        add("BGRX8888: X is not alpha", 16, 1, Bytes({1, 2, 3, 4}), Bytes({3, 2, 1, 255}));
        // Blue in bits 0-4, green 5-10, red 11-15.
        add("BGR565", 17, 2, Bytes({0x00, 0xF8, 0x01, 0x84}), Bytes({255, 0, 0, 255, 132, 130, 8, 255}));
        // Blue 0-4, green 5-9, red 10-14, bit 15 unused or alpha; 8 of 31 widens to 66.
        add("BGRX5551: X is not alpha", 18, 2, Bytes({0x00, 0x7C, 0x01, 0xC1}),
            Bytes({255, 0, 0, 255, 132, 66, 8, 255}));
        add("BGRA5551", 21, 2, Bytes({0x00, 0x7C, 0x01, 0xC1}), Bytes({255, 0, 0, 0, 132, 66, 8, 255}));
        // Blue 0-3, green 4-7, red 8-11, alpha 12-15; n of 15 widens to 17 n.
        add("BGRA4444", 19, 1, Bytes({0x21, 0x43}), Bytes({51, 34, 17, 68}));
        add("UV88: U, V as red, green", 22, 1, Bytes({0x80, 0x10}), Bytes({128, 16, 0, 255}));
        add("UVWQ8888: as RGBA", 23, 1, Bytes({1, 2, 3, 4}), Bytes({1, 2, 3, 4}));
        add("UVLX8888: U, V, L; X is not alpha", 26, 1, Bytes({1, 2, 3, 4}), Bytes({1, 2, 3, 255}));

        // 1.0, 0.5, 0, alpha 0.5; 2.0, -1.0, 0.25, alpha 1.0 (linear light, shown in sRGB)
        add("RGBA16161616F", 24, 2,
            Bytes({0x00, 0x3C, 0x00, 0x38, 0x00, 0x00, 0x00, 0x38, 0x00, 0x40, 0x00, 0xBC, 0x00, 0x34, 0x00, 0x3C}),
            Bytes({255, 188, 0, 128, 255, 0, 137, 255}), Floats({1.0f, 0.5f, 0, 0.5f, 2.0f, -1.0f, 0.25f, 1.0f}));
        // 16-bit integers: rounded to 255 steps on the screen, divided by 65535 as floats.
        add("RGBA16161616", 25, 1, Bytes({0xFF, 0xFF, 0x00, 0x80, 0x00, 0x00, 0x80, 0x00}), Bytes({255, 128, 0, 0}),
            Floats({1.0f, 32768 / 65535.0f, 0, 128 / 65535.0f}));
        add("R32F: grey, opaque", 27, 2, Floats({0.5f, 4.0f}), Bytes({188, 188, 188, 255, 255, 255, 255, 255}),
            Floats({0.5f, 0.5f, 0.5f, 1.0f, 4.0f, 4.0f, 4.0f, 1.0f}));
        add("RGB323232F", 28, 1, Floats({1.0f, 0.0f, 0.25f}), Bytes({255, 0, 137, 255}),
            Floats({1.0f, 0.0f, 0.25f, 1.0f}));
        add("RGBA32323232F", 29, 1, Floats({2.0f, -1.0f, 0.5f, 0.25f}), Bytes({255, 0, 188, 64}),
            Floats({2.0f, -1.0f, 0.5f, 0.25f}));

        // Red above blue: four colours, the two between at thirds.
        add("DXT1, four colours", 13, 4, Bytes({0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0}),
            Bytes({255, 0, 0, 255, 0, 0, 255, 255, 170, 0, 85, 255, 85, 0, 170, 255}));
        // Blue not above red: three colours and transparent black.
        add("DXT1, three colours", 13, 4, Bytes({0x1F, 0x00, 0x00, 0xF8, 0xE4, 0, 0, 0}),
            Bytes({0, 0, 255, 255, 255, 0, 0, 255, 127, 0, 127, 255, 0, 0, 0, 0}));
        add("DXT1_ONEBITALPHA: three colours and transparent black", 20, 4,
            Bytes({0x1F, 0x00, 0x00, 0xF8, 0xE4, 0, 0, 0}),
            Bytes({0, 0, 255, 255, 255, 0, 0, 255, 127, 0, 127, 255, 0, 0, 0, 0}));
        // Alphas 0, 1, 2, 3 (of 15) along the first row; colour as DXT5's, always four colours.
        add("DXT3", 14, 4, Bytes({0x10, 0x32, 0, 0, 0, 0, 0, 0, 0x1F, 0x00, 0x00, 0xF8, 0xE4, 0, 0, 0}),
            Bytes({0, 0, 255, 0, 255, 0, 0, 17, 85, 0, 170, 34, 170, 0, 85, 51}));
        // The same colour endpoints in DXT5 still mean four colours.
        add("DXT5", 15, 4, Bytes({255, 0, 0x88, 0x06, 0, 0, 0, 0, 0x1F, 0x00, 0x00, 0xF8, 0xE4, 0, 0, 0}),
            Bytes({0, 0, 255, 255, 255, 0, 0, 0, 85, 0, 170, 218, 170, 0, 85, 182}));
        // One channel, shown grey: seven steps (a0 > a1), then five with 0 and 255.
        add("ATI1N, eight values", 38, 4, ChannelBlock(200, 10),
            Grey(ChannelTexels({200, 10, 172, 145, 118, 91, 64, 37})));
        add("ATI1N, six values, 0 and 255", 38, 4, ChannelBlock(10, 200),
            Grey(ChannelTexels({10, 200, 48, 86, 124, 162, 0, 255})));
        // X then Y: a flat normal (x = y = 0) has z 1; x = 1 leaves z 0.
        add("ATI2N: X red, Y green, blue the normal's z", 37, 8,
            Bytes({128, 128, 0, 0, 0, 0, 0, 0, 128, 128, 0, 0, 0, 0, 0, 0, 255, 255, 0, 0, 0, 0, 0, 0, 128, 128, 0, 0, 0,
                   0, 0, 0}),
            Bytes({128, 128, 255, 255, 128, 128, 255, 255, 128, 128, 255, 255, 128, 128, 255, 255, 255, 128, 128, 255,
                   255, 128, 128, 255, 255, 128, 128, 255, 255, 128, 128, 255}));
        // clang-format on
    }
    void decodesEachFormat()
    {
        QFETCH(int, format);
        QFETCH(int, width);
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, rgba);
        QFETCH(QByteArray, floats);
        const std::uint32_t height = vtf::RowsPerBlock(format);
        const std::vector<std::uint8_t> data = ToVector(stored);
        QCOMPARE(std::uint64_t(data.size()), *vtf::ImageBytes(format, std::uint32_t(width), height));
        const std::vector<std::uint8_t> pixels = vtf::DecodeRgba8(format, std::uint32_t(width), height, data);
        QCOMPARE(pixels.size(), std::size_t(width) * height * 4);
        for (int i = 0; i < rgba.size(); ++i)
            QVERIFY2(std::abs(int(pixels[i]) - int(std::uint8_t(rgba[i]))) <= 1,
                     qPrintable(QString("byte %1: %2, not %3").arg(i).arg(pixels[i]).arg(std::uint8_t(rgba[i]))));

        // Floats: exactly as stored for the wide formats, the bytes' fraction for the others.
        const std::vector<float> values = vtf::DecodeRgbaFloat(format, std::uint32_t(width), height, data);
        QCOMPARE(values.size(), pixels.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            float expected = float(pixels[i]) / 255.0f;
            if (!floats.isEmpty())
                std::memcpy(&expected, floats.constData() + 4 * i, 4);
            QCOMPARE(values[i], expected);
        }
        QCOMPARE(vtf::IsFloatFormat(format), format == 24 || (format >= 27 && format <= 29));
    }

    // Floats that no half float holds show as the nearest byte, or as the
    // next one where the value lies within a half float's rounding of the
    // step between them: a twentieth of a byte at most.
    void fullFloatsShowAsTheirNearestByte()
    {
        for (float value = 0.0f; value <= 1.0f; value += 1.0f / 4096) {
            const std::vector<std::uint8_t> stored = ToVector(Floats({value}));
            const double srgb = value <= 0.0031308 ? value * 12.92 : 1.055 * std::pow(value, 1 / 2.4) - 0.055;
            const int shown = vtf::DecodeRgba8(27, 1, 1, stored)[0];
            QVERIFY2(std::abs(shown - srgb * 255) <= 0.55,
                     qPrintable(QStringLiteral("%1 shows as %2, not %3").arg(value).arg(shown).arg(srgb * 255)));
        }
        const std::vector<std::uint8_t> special = ToVector(Floats({NAN, INFINITY, -INFINITY, 1e30f}));
        QCOMPARE(vtf::DecodeRgba8(29, 1, 1, special), std::vector<std::uint8_t>({0, 255, 0, 255}));
        const std::vector<float> exact = vtf::DecodeRgbaFloat(29, 1, 1, special);
        QVERIFY(std::isnan(exact[0]));
        QCOMPARE(exact[1], INFINITY);
        QCOMPARE(exact[3], 1e30f);
    }

    // Each decodable format through a file: every image found, decoded at
    // its size, in bands as a whole; the others refused by name.
    void everyFormatInAFile_data()
    {
        QTest::addColumn<int>("format");
        for (const vtf::FormatFacts& facts : vtf::kFormats)
            QTest::newRow(facts.name) << int(facts.format);
    }
    void everyFormatInAFile()
    {
        QFETCH(int, format);
        const vtf::FormatFacts& facts = *vtf::FindFormat(format);
        HandMadeVtf texture;
        texture.width = 16;
        texture.height = 8;
        texture.mipCount = 5;
        texture.frames = 2;
        texture.format = format;
        texture.bytesPerPixel = facts.blocks ? 0 : facts.bytes;
        texture.blockBytes = facts.blocks ? facts.bytes : 0;
        texture.thumbnailFormat = format;
        texture.thumbnailWidth = 4;
        texture.thumbnailHeight = 2;
        texture.thumbnailBytesPerPixel = facts.blocks ? 0 : facts.bytes;
        texture.thumbnailBlockBytes = facts.blocks ? facts.bytes : 0;
        for (const std::uint32_t minor : {2u, 5u}) {
            if (minor == 5)
                texture.UseResources(5);
            const vtf::File file = vtf::Parse(texture.Bytes());
            if (!vtf::IsDecodable(format)) {
                QVERIFY(!file.Ok());
                QVERIFY2(QString::fromStdString(file.error).contains(facts.name), file.error.c_str());
                continue;
            }
            QVERIFY2(file.Ok(), file.error.c_str());
            for (std::uint32_t level = 0; level < file.MipCount(); ++level) {
                for (std::uint32_t frame = 0; frame < file.Frames(); ++frame) {
                    const auto image = file.Image(level, frame);
                    QCOMPARE(file.ImageOffset(level, frame), std::uint64_t(texture.offsets[{level, frame, 0}]));
                    const std::uint32_t w = file.LevelWidth(level), h = file.LevelHeight(level);
                    const std::vector<std::uint8_t> whole = vtf::DecodeRgba8(format, w, h, image);
                    std::vector<std::uint8_t> banded(whole.size());
                    const std::uint32_t band = vtf::RowsPerBlock(format);
                    for (std::uint32_t y = 0; y < h; y += band) {
                        const std::uint32_t end = std::min(h, y + band);
                        const auto from = vtf::StoredRowOffset(format, w, y);
                        vtf::DecodeRows(format, w, h, image.subspan(std::size_t(from)), y, end,
                                        banded.data() + std::size_t(y) * w * 4, std::size_t(w) * 4);
                    }
                    QCOMPARE(banded, whole);
                }
            }
            const auto thumbnail = file.Thumbnail();
            QCOMPARE(thumbnail.size(), texture.ImageSize(texture.thumbnailWidth, texture.thumbnailHeight, true));
            QCOMPARE(vtf::DecodeRgba8(format, texture.thumbnailWidth, texture.thumbnailHeight, thumbnail).size(),
                     std::size_t(texture.thumbnailWidth) * texture.thumbnailHeight * 4);
        }
    }
};

QTEST_APPLESS_MAIN(VtfFormatsTest)
#include "VtfFormatsTest.moc"
