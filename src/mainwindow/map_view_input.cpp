#include "mainwindow/map_view_input.h"

#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace vandor {

namespace {

constexpr int kWheelNotch = 120; // one notch of a common wheel, in eighths of a degree

} // namespace

MapViewInput::MapViewInput(QScrollArea *box, QWidget *map, QObject *parent)
    : QObject(parent), box_(box), viewport_(box->viewport()), map_(map)
{
    viewport_->installEventFilter(this);
    map_->installEventFilter(this);
}

bool MapViewInput::eventFilter(QObject *watched, QEvent *event)
{
    // The wheel over the map, or over the viewport around a map smaller than it; the plain wheel
    // goes on to the scroll box and scrolls. The viewport is compared as kept: while the scroll
    // box is being destroyed its children still send events, and the box is no scroll area then.
    if (event->type() == QEvent::Wheel && (watched == viewport_ || watched == map_)) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (!(wheel->modifiers() & Qt::ControlModifier))
            return false;
        wheelAngle_ += wheel->angleDelta().y();
        QPoint at = wheel->position().toPoint();
        if (watched == map_)
            at = map_->mapTo(viewport_, at);
        while (wheelAngle_ >= kWheelNotch || wheelAngle_ <= -kWheelNotch) {
            const bool in = wheelAngle_ > 0;
            wheelAngle_ += in ? -kWheelNotch : kWheelNotch;
            emit zoomAt(in, at);
        }
        return true;
    }
    if (watched != map_)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::MiddleButton)
            return false;
        panning_ = true;
        panStart_ = mouse->globalPosition().toPoint();
        panStartScroll_ = {box_->horizontalScrollBar()->value(), box_->verticalScrollBar()->value()};
        return true;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (panning_) {
            const QPoint moved = mouse->globalPosition().toPoint() - panStart_;
            box_->horizontalScrollBar()->setValue(panStartScroll_.x() - moved.x());
            box_->verticalScrollBar()->setValue(panStartScroll_.y() - moved.y());
        }
        return false; // the read-outs follow the pointer as ever
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::MiddleButton)
            return false;
        panning_ = false;
        return true;
    }
    default:
        return false;
    }
}

} // namespace vandor
