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

    bool IsNull() const { return levels_.isEmpty(); }
    QSize Size() const { return IsNull() ? QSize() : levels_.front().size(); }
    const QImage& Full() const { return levels_.front(); }

    // The smallest copy that is at least `size` large, else the full image.
    const QImage& ForSize(QSizeF size) const;

private:
    QList<QImage> levels_;
};

// A region of a picture as a channel shows it.
QImage ChannelImage(const QImage& rgba, Channel channel);
