#pragma once

#include <functional>
#include <vector>

#include <QImage>
#include <QWidget>

#include "platform/map_markers.h"

namespace vandor {

// The part `part` of a view of size `view` onto which `bitmap` is stretched, nearest pixel: view
// column x shows bitmap column x * bitmapW / viewW (integer division), and the same for rows.
// Only the part is produced, so the cost and the memory follow what is exposed, never the view
// size (a view may be 32000 x 24000 pixels at the highest zoom).
QImage renderViewPart(const QImage &bitmap, QSize view, QRect part);

// The displayed map image: a widget of the view size that shows the working bitmap stretched over
// its whole area. It never holds a picture of its own size; each paint renders only the exposed
// rectangle from the bitmap. The bitmap is owned elsewhere and must outlive the widget's use.
class MapImageWidget : public QWidget {
    Q_OBJECT
public:
    explicit MapImageWidget(QWidget *parent = nullptr);

    void setBitmap(const QImage *bitmap);
    const QImage *bitmap() const { return bitmap_; }
    // The bitmap's pixels changed: repaint what is visible.
    void bitmapChanged() { update(); }
    // Markers painted over the stretched bitmap (see map_markers.h), or none for nullptr. The list
    // is owned elsewhere, must outlive the widget's use and is read at every paint.
    void setMarkers(const std::vector<MapMarker> *markers);
    const std::vector<MapMarker> *markers() const { return markers_; }
    // Drawn over the stretched bitmap and the markers into each part of the view that is painted
    // (the arguments as paintMarkers takes them): what is shown on the map without belonging to
    // it, never written into the bitmap. None when empty; setting one repaints.
    using OverlayPainter = std::function<void(QImage &part, QRect partRect, QSize view, QSize bitmap)>;
    void setOverlay(OverlayPainter painter);

signals:
    void pointerMoved(int x, int y);
    void pressed(int x, int y, Qt::MouseButton button);
    void clicked(int x, int y);
    void doubleClicked(int x, int y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    const QImage *bitmap_ = nullptr;
    const std::vector<MapMarker> *markers_ = nullptr;
    OverlayPainter overlay_;
    bool pressInside_ = false;
};

} // namespace vandor
