/*
 * Paints the exposed part of a picture, or a line of text, into a scroll area's viewport. The
 * setters store state and ask for a repaint; those that change the picture, its display size or
 * the zoom also call UpdateScrollBars, because the bar ranges depend on them. Scale gives the
 * factor that UpdateScrollBars and PictureRect both use, and paintEvent maps from PictureRect back
 * to pixels of the chosen copy. Pictures that are replaced are handed to a worker thread to be
 * freed.
 */
#include "preview/PictureView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const QColor kBackground{96, 96, 96};

QBrush CheckerBrush()
{
    // Made on the first call, not at program start, since a QPixmap needs the application object
    // to exist.
    static const QPixmap tile = [] {
        QPixmap pixmap(16, 16);
        pixmap.fill(QColor(255, 255, 255));
        QPainter painter(&pixmap);
        painter.fillRect(0, 0, 8, 8, QColor(204, 204, 204));
        painter.fillRect(8, 8, 8, 8, QColor(204, 204, 204));
        return pixmap;
    }();
    return QBrush(tile);
}

}  // namespace

PictureView::PictureView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setMinimumSize(160, 120);
    viewport()->setAutoFillBackground(false);
    // Promises Qt that each paint covers its whole area, so nothing is erased beforehand; the
    // background fill at the top of paintEvent keeps that promise.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

PictureView::~PictureView()
{
    ReleaseInBackground(std::move(picture_));
}

void PictureView::SetPicture(const Picture& picture, QSize displaySize)
{
    ReleaseInBackground(std::exchange(picture_, picture));
    message_.clear();
    // Lets the next paint of the picture emit pictureShown again.
    shown_ = false;
    SetDisplaySize(displaySize);
}

void PictureView::SetDisplaySize(QSize displaySize)
{
    // A default QSize is invalid and stands for the picture's own size.
    displaySize_ = displaySize.isValid() ? displaySize : picture_.Size();
    UpdateScrollBars();
    viewport()->update();
}

void PictureView::SetMessage(const QString& line)
{
    ReleaseInBackground(std::exchange(picture_, Picture()));
    message_ = line;
    UpdateScrollBars();
    viewport()->update();
}

void PictureView::SetBusy(bool busy)
{
    if (busy == busy_)
        return;
    busy_ = busy;
    viewport()->update();
}

void PictureView::SetZoom(double zoom)
{
    zoom_ = zoom;
    UpdateScrollBars();
    viewport()->update();
}

void PictureView::SetChannel(Channel channel)
{
    // A channel does not change the geometry, so the scroll bars stay as they are; paintEvent sees
    // the new channel and remakes its converted image.
    channel_ = channel;
    viewport()->update();
}

double PictureView::Scale() const
{
    // Also keeps the divisions below away from an empty display size.
    if (picture_.IsNull() || displaySize_.isEmpty())
        return 1;
    if (zoom_ > 0)
        return zoom_;
    const QSize view = viewport()->size();
    // The tighter side decides: 1600 x 900 in a view of 800 x 600 gives min(0.5, 0.67) = 0.5. The
    // lower bound keeps the scale above zero for a view without area, as paintEvent divides by the
    // scaled size.
    return std::max(
        1e-6, std::min(double(view.width()) / displaySize_.width(), double(view.height()) / displaySize_.height()));
}

void PictureView::UpdateScrollBars()
{
    const QSize view = viewport()->size();
    const double scale = Scale();
    // Rounded up so that a last partial pixel can still be scrolled to.
    const int width = picture_.IsNull() ? 0 : int(std::ceil(displaySize_.width() * scale));
    const int height = picture_.IsNull() ? 0 : int(std::ceil(displaySize_.height() * scale));
    // The range is what does not fit: a width of 1000 in a view of 800 scrolls from 0 to 200.
    horizontalScrollBar()->setRange(0, std::max(0, width - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setRange(0, std::max(0, height - view.height()));
    verticalScrollBar()->setPageStep(view.height());
}

QRectF PictureView::PictureRect() const
{
    const QSize view = viewport()->size();
    const double scale = Scale();
    const double w = displaySize_.width() * scale, h = displaySize_.height() * scale;
    // Centred while it fits, scrolled once it does not.
    const double x = w <= view.width() ? std::floor((view.width() - w) / 2) : -horizontalScrollBar()->value();
    const double y = h <= view.height() ? std::floor((view.height() - h) / 2) : -verticalScrollBar()->value();
    return QRectF(x, y, w, h);
}

void PictureView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void PictureView::scrollContentsBy(int, int)
{
    // PictureRect reads the bar positions at paint time, so a repaint is all that scrolling needs.
    viewport()->update();
}

void PictureView::DrawText(QPainter& painter, const QString& text, Qt::Alignment alignment)
{
    const QRect area = viewport()->rect().adjusted(8, 8, -8, -8);
    // Measured with the same area and flags as the drawing below, so that the dark box fits the
    // wrapped text.
    const QRect bounds = painter.fontMetrics().boundingRect(area, int(alignment) | Qt::TextWordWrap, text);
    painter.fillRect(bounds.adjusted(-4, -2, 4, 2), QColor(0, 0, 0, 160));
    painter.setPen(Qt::white);
    painter.drawText(area, int(alignment) | Qt::TextWordWrap, text);
}

void PictureView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), kBackground);
    if (picture_.IsNull()) {
        if (!message_.isEmpty())
            DrawText(painter, message_, Qt::AlignCenter);
        else if (busy_)
            DrawText(painter, tr("Loading…"), Qt::AlignCenter);
        // Leaves before pictureShown is emitted: text alone does not count as a picture shown.
        return;
    }

    const QRectF target = PictureRect();
    const QRectF exposed = QRectF(event->rect()).intersected(target);
    if (!exposed.isEmpty()) {
        // The smallest copy with the detail shown: no more than the display
        // size holds, so that a source beside a small mip level shows the
        // same texels. Of it, the part that covers the exposed area, a pixel
        // wider all round so that smooth scaling has neighbours at its edges.
        const QImage& image = picture_.ForSize(target.size().boundedTo(QSizeF(displaySize_)));
        // Copy pixels per viewport pixel: a copy 1024 wide drawn 800 wide gives 1.28, and above 1
        // means reducing.
        const double sx = image.width() / target.width(), sy = image.height() / target.height();
        const QRect source = QRectF((exposed.x() - target.x()) * sx, (exposed.y() - target.y()) * sy,
                                    exposed.width() * sx, exposed.height() * sy)
                                 .toAlignedRect()
                                 .adjusted(-1, -1, 1, 1)
                                 .intersected(image.rect());
        // The whole source pixels mapped back to the viewport, so that rounding outwards does not
        // shift the picture. With sx = 0.5, an exposed edge 101 from the picture's left falls at
        // 50.5, the source starts at 49, and the drawing starts at 98.
        const QRectF drawn(target.x() + source.x() / sx, target.y() + source.y() / sy, source.width() / sx,
                           source.height() / sy);
        // The extra pixels around the source must not paint outside the picture.
        painter.setClipRect(target);
        if (channel_ == Channel::ColourOverChecker) {
            // Ties the checkerboard to the picture, so that it scrolls along with it.
            painter.setBrushOrigin(target.topLeft());
            painter.fillRect(exposed, CheckerBrush());
        }
        // Reduced smoothly; enlarged with hard pixel edges, to show each texel.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, sx > 1.0 || sy > 1.0);
        if (channel_ == Channel::ColourOverChecker) {
            painter.drawImage(drawn, image, source);
        } else {
            // Painted again (busy, scrolled back) from what was made before.
            if (image.cacheKey() != channelFrom_ || source != channelRect_ || channel_ != channelShown_) {
                // Copy, part and channel together identify the converted image; a change in any of
                // them remakes it, and the three are then recorded for the next paint.
                ChannelImage(image, source, channel_, channelImage_);
                channelFrom_ = image.cacheKey();
                channelRect_ = source;
                channelShown_ = channel_;
            }
            painter.drawImage(drawn, channelImage_);
        }
        // The loading text may lie outside the picture, so the clip has to go first.
        painter.setClipping(false);
    }
    if (busy_)
        DrawText(painter, tr("Loading…"), Qt::AlignTop | Qt::AlignLeft);
    if (!shown_) {
        // Set before the signal: a slot that sets a new picture clears the flag again, and setting
        // it afterwards would lose that picture's signal.
        shown_ = true;
        emit pictureShown();
    }
}
