/*
 * Writes an 18-byte header, then converts the image through one reused row buffer, and gives up at
 * the first short write.
 */
#include "preview/export/TgaWriter.h"

#include <QIODevice>
#include <QImage>

#include <vector>

bool WriteTga(const QImage& rgba, bool withAlpha, QIODevice& out)
{
    const int w = rgba.width(), h = rgba.height();
    const int channels = withAlpha ? 4 : 3;
    unsigned char header[18] = {};
    header[2] = 2;  // uncompressed true colour
    // Width and height are two bytes each, low byte first: 640 (0x0280) is stored as 0x80, 0x02.
    header[12] = static_cast<unsigned char>(w & 0xFF);
    header[13] = static_cast<unsigned char>(w >> 8);
    header[14] = static_cast<unsigned char>(h & 0xFF);
    header[15] = static_cast<unsigned char>(h >> 8);
    header[16] = static_cast<unsigned char>(8 * channels);
    // The result is 0x28 with alpha and 0x20 without.
    header[17] = static_cast<unsigned char>(0x20 | (withAlpha ? 8 : 0));  // top row first; alpha bits
    if (out.write(reinterpret_cast<const char*>(header), sizeof header) != qint64(sizeof header))
        return false;
    // Rows in the file carry no padding: 3 pixels without alpha take 9 bytes, however long the
    // image's own scan line is.
    std::vector<char> row(std::size_t(w) * std::size_t(channels));
    for (int y = 0; y < h; ++y) {
        const uchar* in = rgba.constScanLine(y);
        char* o = row.data();
        // TGA stores blue, green, red (and alpha).
        for (int x = 0; x < w; ++x, in += 4, o += channels) {
            o[0] = char(in[2]);
            o[1] = char(in[1]);
            o[2] = char(in[0]);
            if (withAlpha)
                o[3] = char(in[3]);
        }
        if (out.write(row.data(), qint64(row.size())) != qint64(row.size()))
            return false;
    }
    return true;
}
