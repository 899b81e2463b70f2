#include "platform/map_image_widget.h"

#include <vector>

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace vandor {

QImage renderViewPart(const QImage &bitmap, QSize view, QRect part)
{
    part = part.intersected(QRect(QPoint(0, 0), view));
    if (part.isEmpty())
        return {};
    QImage out(part.size(), QImage::Format_RGB32);
    if (bitmap.isNull() || bitmap.format() != QImage::Format_RGB32) {
        out.fill(Qt::white);
        if (bitmap.isNull())
            return out;
    }
    const QImage source =
        bitmap.format() == QImage::Format_RGB32 ? bitmap : bitmap.convertToFormat(QImage::Format_RGB32);
    const long long bw = source.width();
    const long long bh = source.height();
    std::vector<int> columns(static_cast<std::size_t>(part.width()));
    for (int i = 0; i < part.width(); ++i)
        columns[static_cast<std::size_t>(i)] = static_cast<int>((part.left() + i) * bw / view.width());
    for (int j = 0; j < part.height(); ++j) {
        const int row = static_cast<int>((part.top() + j) * bh / view.height());
        const auto *src = reinterpret_cast<const QRgb *>(source.constScanLine(row));
        auto *dst = reinterpret_cast<QRgb *>(out.scanLine(j));
        for (int i = 0; i < part.width(); ++i)
            dst[i] = src[columns[static_cast<std::size_t>(i)]];
    }
    return out;
}

MapImageWidget::MapImageWidget(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
}

void MapImageWidget::setBitmap(const QImage *bitmap)
{
    bitmap_ = bitmap;
    update();
}

void MapImageWidget::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    static const QImage empty;
    for (const QRect &rect : event->region()) {
        const QImage part = renderViewPart(bitmap_ ? *bitmap_ : empty, size(), rect);
        if (!part.isNull())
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
    emit pressed(p.x(), p.y(), event->button());
    emit doubleClicked(p.x(), p.y());
}

} // namespace vandor
