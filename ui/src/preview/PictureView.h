#pragma once

#include "preview/Picture.h"

#include <QAbstractScrollArea>

// Shows a picture at a zoom (or fitted into the view) in a channel, scrolled
// when larger than the view; or, instead, one line of text. Only the part on
// screen is drawn, from the smallest copy of the picture that holds its
// detail, so that huge pictures cost no more than small ones.
class PictureView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit PictureView(QWidget* parent = nullptr);
    ~PictureView() override;

    // `displaySize` is the picture's size at 100 %; it may differ from the
    // picture's own, to match another picture shown beside it.
    void SetPicture(const Picture& picture, QSize displaySize);
    void SetDisplaySize(QSize displaySize);
    void SetMessage(const QString& line);  // drops the picture
    void SetBusy(bool busy);
    void SetZoom(double zoom);  // 0 fits the picture into the view
    void SetChannel(Channel channel);

    const Picture& CurrentPicture() const { return picture_; }
    QString Message() const { return message_; }
    bool Busy() const { return busy_; }
    // Where the picture lies in the viewport.
    QRectF PictureRect() const;

signals:
    // The first time a new picture has been drawn.
    void pictureShown();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    double Scale() const;
    void UpdateScrollBars();
    void DrawText(QPainter& painter, const QString& text, Qt::Alignment alignment);

    Picture picture_;
    QSize displaySize_;
    QString message_;
    double zoom_ = 0;
    Channel channel_ = Channel::Colour;
    bool busy_ = false;
    bool shown_ = false;
    // The part of a copy last drawn, as its channel shows it.
    QImage channelImage_;
    qint64 channelFrom_ = 0;
    QRect channelRect_;
    Channel channelShown_ = Channel::Colour;
};
