/*
 * Shows a bitmap stretched over a widget by rendering only the exposed rectangles. Each paint
 * samples the bitmap into a small image, lets the markers and then the overlay draw into it, and
 * puts it on the screen, so later layers cover earlier ones. Mouse events are passed on as signals
 * in view pixels, with one flag pairing a press with its release.
 */
#include "platform/map_image_widget.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "platform/image_pixels.h"

namespace vandor {

QImage renderViewPart(const QImage &bitmap, QSize view, QRect part)
{
    part = part.intersected(QRect(QPoint(0, 0), view));
    if (part.isEmpty())
        return {};
    QImage out(part.size(), QImage::Format_RGB32);
    // A null bitmap gives a white part of the full size asked for; a null image comes back only
    // when nothing of the part lies in the view.
    if (bitmap.isNull() || bitmap.format() != QImage::Format_RGB32) {
        out.fill(Qt::white);
        if (bitmap.isNull())
            return out;
    }
    // The sampler reads 32-bit words, so another format is converted whole on each call, while an
    // RGB32 bitmap is merely shared.
    const QImage source =
        bitmap.format() == QImage::Format_RGB32 ? bitmap : bitmap.convertToFormat(QImage::Format_RGB32);
    // View pixel v shows bitmap pixel v * bitmap size / view size, which always lies inside it.
    sampleNearest(sourcePixels(source), targetPixels(out, out.width(), out.height()),
                  SampleAxis{0, part.left(), source.width(), view.width()},
                  SampleAxis{0, part.top(), source.height(), view.height()}, 0xFFFFFFFF);
    return out;
}

MapImageWidget::MapImageWidget(QWidget *parent) : QWidget(parent)
{
    // Qt then erases no background before a paint, so paintEvent has to fill each exposed pixel
    // itself, also when there is no bitmap.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
}

void MapImageWidget::setBitmap(const QImage *bitmap)
{
    bitmap_ = bitmap;
    update();
}

void MapImageWidget::setMarkers(const std::vector<MapMarker> *markers)
{
    // Passing the same list again does not repaint, so a list changed in place needs an update
    // from elsewhere.
    if (markers == markers_)
        return;
    markers_ = markers;
    update();
}

void MapImageWidget::setOverlay(OverlayPainter painter)
{
    overlay_ = std::move(painter);
    update();
}

void MapImageWidget::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    static const QImage empty;
    for (const QRect &rect : event->region()) {
        QImage part = renderViewPart(bitmap_ ? *bitmap_ : empty, size(), rect);
        if (part.isNull())
            continue;
        // The markers go into the part just rendered: no picture beyond the exposed one is made.
        if (markers_ && bitmap_)
            paintMarkers(part, rect.intersected(this->rect()), size(), bitmap_->size(), *markers_);
        if (overlay_ && bitmap_)
            overlay_(part, rect.intersected(this->rect()), size(), bitmap_->size());
        painter.drawImage(rect.topLeft(), part);
    }
}

void MapImageWidget::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    emit pointerMoved(p.x(), p.y());
}

void MapImageWidget::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    pressInside_ = true;
    emit pressed(p.x(), p.y(), event->button());
}

void MapImageWidget::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    if (pressInside_ && event->button() == Qt::LeftButton && rect().contains(p))
        emit clicked(p.x(), p.y());
    pressInside_ = false;
}

void MapImageWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    // Qt sends the second press of a double click here instead of to mousePressEvent. pressInside_
    // stays false, so the release that follows emits no second clicked.
    emit pressed(p.x(), p.y(), event->button());
    emit doubleClicked(p.x(), p.y());
}

} // namespace vandor
