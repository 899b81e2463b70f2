#pragma once

#include <QObject>
#include <QPoint>

class QScrollArea;

namespace vandor {

// The map view's mouse input beyond its stated clicks: Ctrl + wheel asks for a zoom step at the
// pointer, and dragging with the middle button pans the view. A middle press is the pan's alone:
// the map never sees it as a click.
class MapViewInput : public QObject {
    Q_OBJECT
public:
    // Watches the scroll box's viewport (the wheel) and `map`, the view inside it (the drag).
    MapViewInput(QScrollArea *box, QWidget *map, QObject *parent = nullptr);

signals:
    // One zoom step, in or out, keeping the point at `viewportPos` (in the viewport) in place.
    void zoomAt(bool in, QPoint viewportPos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QScrollArea *box_;
    QWidget *viewport_; // the box's viewport, which the wheel is watched on
    QWidget *map_;
    int wheelAngle_ = 0; // eighths of a degree not yet used by a step (fine-grained wheels)
    bool panning_ = false;
    QPoint panStart_;       // global position of the middle press
    QPoint panStartScroll_; // the scroll bars' values then
};

} // namespace vandor
