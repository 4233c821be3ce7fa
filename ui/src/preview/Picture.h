#pragma once

#include <QImage>
#include <QList>
#include <QSizeF>

#include <atomic>
#include <vector>

// What the preview shows of an image's channels.
enum class Channel {
    Colour,             // colour alone, alpha ignored
    Alpha,              // alpha alone, as grey
    ColourOverChecker,  // colour, blended by its alpha over a checkerboard
};

// A decoded image (straight-alpha RGBA8888) with copies of itself, each half
// the size of the one before, so that it can be drawn reduced without the
// shimmer of skipped pixels.
class Picture {
public:
    Picture() = default;

    // Null when cancelled part way.
    static Picture Build(QImage rgba, const std::atomic<bool>& cancelled);
    // With the first smaller copies made already, alongside the decoding
    // (BandCopies); the rest are made here.
    static Picture Build(QImage rgba, QList<QImage> copies, const std::atomic<bool>& cancelled);

    // Whether a picture of this size has smaller copies.
    static bool Reduces(QSize size);

    bool IsNull() const { return levels_.isEmpty(); }
    QSize Size() const { return IsNull() ? QSize() : levels_.front().size(); }
    // A null image for a null picture.
    const QImage& Full() const;

    // The smallest copy that is at least `size` large, else the full image.
    const QImage& ForSize(QSizeF size) const;

private:
    QList<QImage> levels_;
};

// Drops a picture on a worker thread: giving back hundreds of MiB would
// hold the GUI thread for milliseconds. Where it is held elsewhere too, it
// goes when the last holder lets go.
void ReleaseInBackground(Picture picture);

// The first smaller copy of an image: its size, uninitialised.
QImage NewHalfImage(const QImage& full);

// The first smaller copies of an image, made band by band as the image is
// decoded, while each band is at hand: a band of kBandRows rows starting on
// a multiple of kBandRows (the last may be shorter) gives whole rows of the
// first six copies. Bands may be reduced side by side.
class BandCopies {
public:
    static constexpr int kBandRows = 64;

    // Their memory, uninitialised; fewer copies when memory runs out.
    explicit BandCopies(QSize full);
    // Fills the rows of every copy that rows [first, end) of `full` cover.
    void Reduce(const QImage& full, int first, int end);
    QList<QImage> Take();

private:
    QList<QImage> copies_;
    std::vector<uchar*> pixels_;  // each copy's, taken before the bands start
};

// Fills rows [firstRow, endRow) of the first smaller copy (its pixels, and
// `halfStride` bytes a row), each pixel the mean of the 2 x 2 of `full` it
// covers (an odd last row or column counts twice). They need only rows
// 2 firstRow to 2 endRow of the full image: a band decoded into it can be
// reduced while it is at hand. Bands may be filled side by side.
void HalveRows(const QImage& full, uchar* half, qsizetype halfStride, int firstRow, int endRow);

// The part `rect` of a picture as a channel shows it, written into `out`:
// colour alone and alpha alone (as grey) opaque in the painter's own format,
// which it draws without converting; colour over the checkerboard as it is.
// `out` is written in place when it has the size and format already and is
// held nowhere else, so that painting again touches no new memory.
void ChannelImage(const QImage& rgba, QRect rect, Channel channel, QImage& out);
