#pragma once

#include <QImage>
#include <QList>
#include <QSizeF>

#include <atomic>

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
    // With the first copy made already, alongside the decoding (HalveRows).
    static Picture Build(QImage rgba, QImage half, const std::atomic<bool>& cancelled);

    // Whether a picture of this size has smaller copies.
    static bool Reduces(QSize size);

    bool IsNull() const { return levels_.isEmpty(); }
    QSize Size() const { return IsNull() ? QSize() : levels_.front().size(); }
    const QImage& Full() const { return levels_.front(); }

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

// Fills rows [firstRow, endRow) of the first smaller copy (its pixels, and
// `halfStride` bytes a row), each pixel the mean of the 2 x 2 of `full` it
// covers (an odd last row or column counts twice). They need only rows
// 2 firstRow to 2 endRow of the full image: a band decoded into it can be
// reduced while it is at hand. Bands may be filled side by side.
void HalveRows(const QImage& full, uchar* half, qsizetype halfStride, int firstRow, int endRow);

// A region of a picture as a channel shows it; colour over the checkerboard
// is the picture itself.
QImage ChannelImage(const QImage& rgba, Channel channel);
