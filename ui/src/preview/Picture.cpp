/*
 * Keeps an RGBA image together with ever smaller copies of it and hands out the one that suits a
 * drawing size. Building goes in two stages: BandCopies makes up to six copies band by band, while
 * the rows are at hand, and Picture::Build halves the last of them until neither side is above
 * kSmallestCopy. HalveRows does the averaging for both stages. Sizes are rounded up at each
 * halving, and the places that compute them must agree, or rows would be written past a copy's
 * end. ChannelImage then turns part of a copy into what the painter draws.
 */
#include "preview/Picture.h"

#include "preview/BandWork.h"
#include "preview/ImageMemory.h"

#include <QThreadPool>

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The mean of four RGBA pixels, each channel rounded: two channels at a time
// in 16-bit lanes, which four bytes and the rounding cannot overflow.
inline std::uint32_t Mean4(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    // Adding 2 to each sum before the shift by 2 rounds to nearest: bytes 1, 2, 2, 2 sum to 7,
    // then 9 >> 2 gives 2, where plain truncation would give 1.
    constexpr std::uint32_t kLanes = 0x00FF00FF, kHalf = 0x00020002;
    const std::uint32_t even = (a & kLanes) + (b & kLanes) + (c & kLanes) + (d & kLanes) + kHalf;
    const std::uint32_t odd =
        ((a >> 8) & kLanes) + ((b >> 8) & kLanes) + ((c >> 8) & kLanes) + ((d >> 8) & kLanes) + kHalf;
    // The shift moves the upper lane's two lowest bits into the top of the lower lane; the mask
    // drops them.
    return ((even >> 2) & kLanes) | (((odd >> 2) & kLanes) << 8);
}

#if defined(__SSE2__)
// Four means of 2 x 2 pixels at once, from eight pixels of each row: the
// same sums and rounding as Mean4, in 16-bit lanes.
inline void Mean4x4(const uchar* top, const uchar* bottom, uchar* out)
{
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(2);
    const __m128i t0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top));
    const __m128i t1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + 16));
    const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom));
    const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + 16));
    // Each holds two pixels, one in each half, summed down the columns.
    const __m128i p01 = _mm_add_epi16(_mm_unpacklo_epi8(t0, zero), _mm_unpacklo_epi8(b0, zero));
    const __m128i p23 = _mm_add_epi16(_mm_unpackhi_epi8(t0, zero), _mm_unpackhi_epi8(b0, zero));
    const __m128i p45 = _mm_add_epi16(_mm_unpacklo_epi8(t1, zero), _mm_unpacklo_epi8(b1, zero));
    const __m128i p67 = _mm_add_epi16(_mm_unpackhi_epi8(t1, zero), _mm_unpackhi_epi8(b1, zero));
    // Across the pairs: pixels 0 + 1 and 2 + 3, then 4 + 5 and 6 + 7.
    const __m128i first = _mm_add_epi16(_mm_unpacklo_epi64(p01, p23), _mm_unpackhi_epi64(p01, p23));
    const __m128i second = _mm_add_epi16(_mm_unpacklo_epi64(p45, p67), _mm_unpackhi_epi64(p45, p67));
    // A mean is at most (4 * 255 + 2) >> 2 = 255, so the saturating pack never clamps.
    const __m128i means =
        _mm_packus_epi16(_mm_srli_epi16(_mm_add_epi16(first, half), 2), _mm_srli_epi16(_mm_add_epi16(second, half), 2));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), means);
}
#endif

// The largest side a picture is reduced to.
constexpr int kSmallestCopy = 32;

// Half the size, made in bands on all cores.
QImage Halve(const QImage& image)
{
    QImage half = NewHalfImage(image);
    if (half.isNull())
        return half;
    // Taken once, before the bands start: bits() may detach the image, which must not happen on
    // several threads at once.
    uchar* out = half.bits();
    const qsizetype stride = half.bytesPerLine();
    ForEachBand(half.height(), 64, [&](int first, int end) { HalveRows(image, out, stride, first, end); });
    return half;
}

}  // namespace

void ReleaseInBackground(Picture picture)
{
    // The task holds its own reference to the pixels. The lambda is mutable so that the worker can
    // assign an empty picture over it and let go there. A null picture starts no task.
    if (!picture.IsNull())
        QThreadPool::globalInstance()->start([picture]() mutable { picture = Picture(); });
}

QImage NewHalfImage(const QImage& full)
{
    // Rounded up so that an odd last column or row keeps a pixel of its own: 5 x 1 becomes 3 x 1.
    return NewRgbaImage(std::max(1, (full.width() + 1) / 2), std::max(1, (full.height() + 1) / 2));
}

void HalveRows(const QImage& full, uchar* half, qsizetype halfStride, int firstRow, int endRow)
{
    // The same rounding as NewHalfImage; `half` must have room for this many pixels in a row.
    const int w = full.width(), h = full.height(), halfWidth = std::max(1, (w + 1) / 2);
    const qsizetype inStride = full.bytesPerLine(), outStride = halfStride;
    const uchar* in = full.constBits();
    uchar* out = half;
    for (int y = firstRow; y < endRow; ++y) {
        std::uint32_t row0[2], row1[2];
        // Both rows are held inside the image. With h = 5, y = 2 reads row 4 as the top and, since
        // row 5 does not exist, row 4 again as the bottom.
        const uchar* top = in + std::min(2 * y, h - 1) * inStride;
        const uchar* bottom = in + std::min(2 * y + 1, h - 1) * inStride;
        auto* o = reinterpret_cast<std::uint32_t*>(out + y * outStride);
        int x = 0;
#if defined(__SSE2__)
        // Whole groups of eight full pixels; the rest (and an odd last column) below.
        for (; 8 * x + 8 <= w; x += 4)
            Mean4x4(top + 8 * std::size_t(x), bottom + 8 * std::size_t(x), reinterpret_cast<uchar*>(o + x));
#endif
        for (; x < halfWidth; ++x) {
            // The right neighbour is held inside the row too: with w = 5, x = 2 pairs column 4
            // with itself.
            const int x1 = std::min(2 * x + 1, w - 1);
            // An output pixel covers two input pixels of 4 bytes, hence 8 * x; x1 already counts
            // input pixels, hence 4 * x1.
            std::memcpy(&row0[0], top + 8 * std::size_t(x), 4);
            std::memcpy(&row0[1], top + 4 * std::size_t(x1), 4);
            std::memcpy(&row1[0], bottom + 8 * std::size_t(x), 4);
            std::memcpy(&row1[1], bottom + 4 * std::size_t(x1), 4);
            o[x] = Mean4(row0[0], row0[1], row1[0], row1[1]);
        }
    }
}

bool Picture::Reduces(QSize size)
{
    // Strictly larger: 32 x 32 has no copies, 33 x 1 has one.
    return std::max(size.width(), size.height()) > kSmallestCopy;
}

Picture Picture::Build(QImage rgba, const std::atomic<bool>& cancelled)
{
    if (rgba.isNull())
        return Picture();
    // The halving reads four bytes a pixel, so other formats are converted first.
    if (rgba.format() != QImage::Format_RGBA8888)
        rgba = rgba.convertToFormat(QImage::Format_RGBA8888);
    BandCopies copies(rgba.size());
    ForEachBand(rgba.height(), BandCopies::kBandRows, [&](int first, int end) { copies.Reduce(rgba, first, end); });
    return Build(std::move(rgba), copies.Take(), cancelled);
}

Picture Picture::Build(QImage rgba, QList<QImage> copies, const std::atomic<bool>& cancelled)
{
    Picture picture;
    if (rgba.isNull())
        return picture;
    // The order matters: the full image first, then the copies from large to small. Full() takes
    // the front and ForSize searches from the back.
    picture.levels_.append(std::move(rgba));
    picture.levels_.append(std::move(copies));
    if (picture.levels_.size() == 1)
        return picture;  // too small to reduce, or out of memory: drawn from the larger copy
    // For a side of 16384 the six band copies end at 256, and this loop adds 128, 64 and 32.
    while (Reduces(picture.levels_.back().size())) {
        if (cancelled)
            return Picture();
        QImage next = Halve(picture.levels_.back());
        // Without memory for the next copy the shorter chain is still usable, so it is kept.
        if (next.isNull())
            break;
        picture.levels_.append(std::move(next));
    }
    return picture;
}

BandCopies::BandCopies(QSize full)
{
    QSize size = full;
    // A band that starts on a multiple of 2^n rows gives whole rows of copy
    // n: bands of 2^6 rows, six copies.
    for (int rows = kBandRows; rows > 1 && Picture::Reduces(size); rows /= 2) {
        // Each size derives from the one before, rounded up: 100 x 40 gives 50 x 20 and 25 x 10,
        // where it stops because 25 is not above 32.
        size = QSize(std::max(1, (size.width() + 1) / 2), std::max(1, (size.height() + 1) / 2));
        QImage copy = NewRgbaImage(size.width(), size.height());
        if (copy.isNull())
            break;
        // Moving the image into the list does not move its pixels, so the pointer stays good.
        pixels_.push_back(copy.bits());
        copies_.append(std::move(copy));
    }
}

void BandCopies::Reduce(const QImage& full, int first, int end)
{
    const QImage* larger = &full;
    for (qsizetype i = 0; i < copies_.size(); ++i) {
        // Exact for each copy, since `first` is a multiple of 64, while `end` rounds up for a
        // short last band: rows [64, 101) fill [32, 51), then [16, 26), then [8, 13).
        first /= 2;
        end = (end + 1) / 2;
        // Writes through the stored pointer, since calling bits() here could detach an image while
        // other bands write to it.
        HalveRows(*larger, pixels_[std::size_t(i)], copies_[i].bytesPerLine(), first, end);
        larger = &copies_[i];
    }
}

QList<QImage> BandCopies::Take()
{
    // The pointers lead into images that now pass to the caller, so take the copies only once
    // every band is reduced.
    pixels_.clear();
    return std::move(copies_);
}

const QImage& Picture::Full() const
{
    // Static, so that the reference returned for a null picture outlives the call.
    static const QImage none;
    return IsNull() ? none : levels_.front();
}

const QImage& Picture::ForSize(QSizeF size) const
{
    // From the smallest copy upwards, leaving out level 0, which is the fallback. With sides 4096,
    // 2048 and so on down to 32, a size of 300 x 300 gets the 512 copy.
    for (qsizetype i = levels_.size(); i-- > 1;) {
        if (levels_[i].width() >= size.width() && levels_[i].height() >= size.height())
            return levels_[i];
    }
    return Full();
}

void ChannelImage(const QImage& rgba, QRect rect, Channel channel, QImage& out)
{
    rect &= rgba.rect();
    const QImage::Format format =
        channel == Channel::ColourOverChecker ? QImage::Format_RGBA8888 : QImage::Format_RGB32;
    // Writing into a shared image would first copy its old pixels, only to overwrite them; a new
    // one avoids that.
    if (out.size() != rect.size() || out.format() != format || !out.isDetached())
        out = QImage(rect.size(), format);
    if (out.isNull())
        return;
    const int w = rect.width();
    for (int y = 0; y < rect.height(); ++y) {
        const uchar* in = rgba.constScanLine(rect.y() + y) + std::size_t(rect.x()) * 4;
        uchar* o = out.scanLine(y);
        if (channel == Channel::ColourOverChecker) {
            std::memcpy(o, in, std::size_t(w) * 4);
            continue;
        }
        // To 0xffRRGGBB words, opaque; one loop for each, which the compiler vectorises.
        auto* pixels = reinterpret_cast<std::uint32_t*>(o);
        if (channel == Channel::Alpha) {
            for (int x = 0; x < w; ++x) {
                // Alpha 128 becomes 0xff808080.
                const std::uint32_t a = in[4 * x + 3];
                pixels[x] = 0xff000000u | a << 16 | a << 8 | a;
            }
        } else {
            for (int x = 0; x < w; ++x)
                pixels[x] =
                    0xff000000u | std::uint32_t(in[4 * x]) << 16 | std::uint32_t(in[4 * x + 1]) << 8 | in[4 * x + 2];
        }
    }
}
