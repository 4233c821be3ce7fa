/*
 * Turns a decoded image into a chain of ever smaller copies and picks from it the one to draw.
 * Build stores the full image first and keeps halving the last copy, so the list runs from largest
 * to smallest, and ForSize relies on that order. ChannelImage works apart from the chain, on
 * whatever image it is given, and makes new pixels unless the channel shows the original as it is.
 */
#include "Picture.h"

#include "BandWork.h"
#include "ImageMemory.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// The mean of four RGBA pixels, each channel rounded: two channels at a time
// in 16-bit lanes, which four bytes and the rounding cannot overflow.
inline std::uint32_t Mean4(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    constexpr std::uint32_t kLanes = 0x00FF00FF, kHalf = 0x00020002;
    // Each lane holds at most 4 * 255 + 2 = 1022. The added 2 rounds to nearest: 1, 2, 2, 2 sum to
    // 7, and 9 >> 2 gives 2. The mask then drops the bits shifted in from the lane above.
    const std::uint32_t even = (a & kLanes) + (b & kLanes) + (c & kLanes) + (d & kLanes) + kHalf;
    const std::uint32_t odd =
        ((a >> 8) & kLanes) + ((b >> 8) & kLanes) + ((c >> 8) & kLanes) + ((d >> 8) & kLanes) + kHalf;
    return ((even >> 2) & kLanes) | (((odd >> 2) & kLanes) << 8);
}

// Half the size, each pixel the mean of the 2 x 2 it covers (an odd last
// row or column counts twice).
QImage Halve(const QImage& image)
{
    const int w = image.width(), h = image.height();
    const int halfWidth = std::max(1, (w + 1) / 2);
    QImage half = NewRgbaImage(halfWidth, std::max(1, (h + 1) / 2));
    if (half.isNull())
        return half;
    // Taken once, before the bands start: they share this raw pointer, and each writes its own
    // rows.
    uchar* out = half.bits();
    const qsizetype outStride = half.bytesPerLine(), inStride = image.bytesPerLine();
    const uchar* in = image.constBits();
    ForEachBand(half.height(), 64, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            std::uint32_t row0[2], row1[2];
            const uchar* top = in + std::min(2 * y, h - 1) * inStride;
            const uchar* bottom = in + std::min(2 * y + 1, h - 1) * inStride;
            auto* o = reinterpret_cast<std::uint32_t*>(out + y * outStride);
            for (int x = 0; x < halfWidth; ++x) {
                // With w = 5 the copy is 3 wide; at x = 2 both columns are 4, so nothing past the
                // row is read.
                const int x1 = std::min(2 * x + 1, w - 1);
                std::memcpy(&row0[0], top + 8 * std::size_t(x), 4);
                std::memcpy(&row0[1], top + 4 * std::size_t(x1), 4);
                std::memcpy(&row1[0], bottom + 8 * std::size_t(x), 4);
                std::memcpy(&row1[1], bottom + 4 * std::size_t(x1), 4);
                o[x] = Mean4(row0[0], row0[1], row1[0], row1[1]);
            }
        }
    });
    return half;
}

}  // namespace

Picture Picture::Build(QImage rgba, const std::atomic<bool>& cancelled)
{
    Picture picture;
    if (rgba.isNull())
        return picture;
    if (rgba.format() != QImage::Format_RGBA8888)
        rgba = rgba.convertToFormat(QImage::Format_RGBA8888);
    picture.levels_.append(std::move(rgba));
    // A 100 x 40 image gets copies of 50 x 20 and 25 x 10, then stops.
    while (std::max(picture.levels_.back().width(), picture.levels_.back().height()) > 32) {
        if (cancelled)
            return Picture();
        QImage half = Halve(picture.levels_.back());
        if (half.isNull())
            break;  // out of memory: drawn from the larger copy instead
        picture.levels_.append(std::move(half));
    }
    return picture;
}

// Searches from the smallest copy up to index 1; the full image is the fallback, even for a larger
// size. With levels 100 x 40, 50 x 20 and 25 x 10, a request for 30 x 12 gets 50 x 20. The picture
// must not be null, and the reference lasts no longer than its level list.
const QImage& Picture::ForSize(QSizeF size) const
{
    for (qsizetype i = levels_.size(); i-- > 1;) {
        if (levels_[i].width() >= size.width() && levels_[i].height() >= size.height())
            return levels_[i];
    }
    return levels_.front();
}

QImage ChannelImage(const QImage& rgba, Channel channel)
{
    if (channel == Channel::ColourOverChecker)
        return rgba;
    const int w = rgba.width(), h = rgba.height();
    QImage out(w, h, channel == Channel::Alpha ? QImage::Format_Grayscale8 : QImage::Format_RGBX8888);
    if (out.isNull())
        return out;
    for (int y = 0; y < h; ++y) {
        const uchar* in = rgba.constScanLine(y);
        uchar* o = out.scanLine(y);
        if (channel == Channel::Alpha) {
            for (int x = 0; x < w; ++x)
                o[x] = in[x * 4 + 3];
        } else {
            for (int x = 0; x < w * 4; x += 4) {
                o[x] = in[x];
                o[x + 1] = in[x + 1];
                o[x + 2] = in[x + 2];
                // RGBX8888 requires the fourth byte to be 255.
                o[x + 3] = 255;
            }
        }
    }
    return out;
}
