#pragma once

#include <optional>

#include <QObject>
#include <QPoint>
#include <QSize>
#include <QWidget>

class QAction;
class QMenu;

namespace vandor {

class DocumentSignals;
class EditorStatusBar;
class MapImageWidget;

// The initial bearing in degrees (0 north, 90 east, 0 <= b < 360) of the great circle from the
// first position to the second, in degrees of latitude and longitude.
long double bearingDegrees(long double lat1, long double lon1, long double lat2, long double lon2);

// "Edit" > "Measure" (M, while the map has the focus): two clicks on the map (on a landmark, its
// position; elsewhere, the clicked point) and the status bar shows the great-circle distance
// between them in km and the bearing from the first to the second; a line joins them over the
// map, drawn above the map and never into its bitmap. Esc or M ends the measure. Clicks on the
// map select and move nothing while it lasts: a measure never changes the set.
class MeasureTool : public QObject {
    Q_OBJECT
public:
    MeasureTool(DocumentSignals &document, MapImageWidget &map, EditorStatusBar &status, QMenu *editMenu,
                QWidget *mapArea);

    bool active() const { return active_; }
    void start();
    void end();

    struct Point {
        long double lat = 0;
        long double lon = 0;
        int landmark = 0; // the record measured from, 0 for a point of the map
    };
    const std::optional<Point> &first() const { return first_; }
    const std::optional<Point> &second() const { return second_; }
    // The distance shown, in km; nothing before the second click.
    std::optional<long double> distanceKm() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void click(QPoint at);
    Point pointAt(QPoint at) const;

    DocumentSignals &document_;
    MapImageWidget &map_;
    EditorStatusBar &status_;
    QAction *action_;
    QAction *endAction_;
    QWidget *overlay_;
    bool active_ = false;
    std::optional<Point> first_, second_;
    // The clicks in view pixels and the view's size then: the line follows a zoom.
    QPoint firstAt_, secondAt_;
    QSize viewAtClick_;

    friend class MeasureOverlay;
};

} // namespace vandor
