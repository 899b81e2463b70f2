/*
 * Runs a mode for measuring between two clicks on the map. While the mode is on, eventFilter()
 * takes the map's mouse buttons and hands each left press to click(), which resolves it through
 * pointAt(), stores it as first or second point and reports to the status bar. The overlay keeps
 * no points of its own: it reads the tool's points, click pixels and view size whenever it paints,
 * so a change to them needs an update() of the overlay to be seen.
 */
#include "mainwindow/measure_tool.h"

#include <cmath>

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "editor/map_click.h"
#include "geometry/conversions.h"
#include "mainwindow/status_bar.h"
#include "platform/document_signals.h"
#include "platform/map_image_widget.h"

namespace vandor {

// Takes the angle of the direction at the first position from its east part y and north part x.
// From (0, 0) to (0, 1), y is sin 1° and x is 0, which gives 90.
long double bearingDegrees(long double lat1, long double lon1, long double lat2, long double lon2)
{
    constexpr long double kRad = 3.14159265358979323846264338327950288L / 180.0L;
    const long double p1 = lat1 * kRad, p2 = lat2 * kRad, dl = lon2 * kRad - lon1 * kRad;
    const long double y = sinl(dl) * cosl(p2);
    const long double x = cosl(p1) * sinl(p2) - sinl(p1) * cosl(p2) * cosl(dl);
    long double b = atan2l(y, x) / kRad;
    // atan2l gives -180 to 180, so west comes out as -90 and becomes 270. A tiny negative angle
    // plus 360 can round to exactly 360, which the return turns into 0 to keep the result below
    // 360.
    if (b < 0)
        b += 360.0L;
    return b >= 360.0L ? b - 360.0L : b;
}

// The line of a measure, over the whole map view and transparent to the mouse.
class MeasureOverlay : public QWidget {
public:
    MeasureOverlay(MeasureTool &tool, QWidget *map) : QWidget(map), tool_(tool)
    {
        setObjectName(QStringLiteral("measureline"));
        // The overlay covers the map, so without this it would take the clicks that the tool's
        // filter waits for on the map.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        resize(map->size());
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Nothing to draw before the first click; the size test also keeps scaled() from dividing
        // by zero.
        if (!tool_.first_ || tool_.viewAtClick_.isEmpty())
            return;
        // Click pixels are stretched by the view's size now over viewAtClick_: with 400 wide
        // stored and 800 now, x = 100 is drawn at 200.
        const auto scaled = [this](QPoint p) {
            return QPointF(p.x() * static_cast<double>(width()) / tool_.viewAtClick_.width(),
                           p.y() * static_cast<double>(height()) / tool_.viewAtClick_.height());
        };
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(255, 255, 0), 2));
        const QPointF a = scaled(tool_.firstAt_);
        painter.drawEllipse(a, 4, 4);
        if (tool_.second_) {
            const QPointF b = scaled(tool_.secondAt_);
            painter.drawLine(a, b);
            painter.drawEllipse(b, 4, 4);
        }
    }

private:
    MeasureTool &tool_;
};

// The map is the parent of both the tool and the overlay, so it deletes them; the document and
// status bar are only referenced and must outlive the tool's use of them.
MeasureTool::MeasureTool(DocumentSignals &document, MapImageWidget &map, EditorStatusBar &status,
                         QMenu *editMenu, QWidget *mapArea)
    : QObject(&map), document_(document), map_(map), status_(status)
{
    action_ = new QAction(QStringLiteral("Measure"), editMenu);
    action_->setObjectName(QStringLiteral("Measure1"));
    action_->setShortcut(QKeySequence(Qt::Key_M));
    // A bare letter acts only while the map has the focus: typed into a box or the list, M is a
    // letter.
    action_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    action_->setToolTip(QStringLiteral("Measures the distance and bearing between two clicks on the map (M)"));
    editMenu->addAction(action_);
    // The shortcut context goes by the widgets the action was added to, so this line makes M work
    // while mapArea or a child of it has the focus.
    mapArea->addAction(action_);
    connect(action_, &QAction::triggered, this, [this] { active_ ? end() : start(); });

    endAction_ = new QAction(QStringLiteral("End measure"), mapArea);
    endAction_->setObjectName(QStringLiteral("EndMeasure"));
    endAction_->setShortcut(QKeySequence(Qt::Key_Escape));
    endAction_->setShortcutContext(Qt::WindowShortcut);
    // Enabled only between start() and end(), so that Esc stays free for the rest of the window at
    // other times.
    endAction_->setEnabled(false);
    // window() is looked up once, here: mapArea must already sit in its final window when the tool
    // is built.
    mapArea->window()->addAction(endAction_);
    connect(endAction_, &QAction::triggered, this, &MeasureTool::end);

    overlay_ = new MeasureOverlay(*this, &map_);
    map_.installEventFilter(this);
}

// Begins afresh even if a measure is running: both points are dropped before the overlay shows.
void MeasureTool::start()
{
    active_ = true;
    first_.reset();
    second_.reset();
    endAction_->setEnabled(true);
    overlay_->resize(map_.size());
    overlay_->show();
    overlay_->raise();
    overlay_->update();
    map_.setCursor(Qt::PointingHandCursor);
    status_.showMeasure(QStringLiteral("Measure: click the first point (Esc ends)"));
}

// The points are kept, so first(), second() and distanceKm() go on answering for the last measure
// until the next start().
void MeasureTool::end()
{
    active_ = false;
    endAction_->setEnabled(false);
    overlay_->hide();
    map_.setCursor(Qt::CrossCursor);
    status_.showMeasure(QString());
}

std::optional<long double> MeasureTool::distanceKm() const
{
    if (!first_ || !second_)
        return std::nullopt;
    return greatCircleKm(first_->lat, first_->lon, second_->lat, second_->lon);
}

// Takes view pixels. A landmark number above 0 is a hit and indexes recs directly; 0 stands for a
// plain map point.
MeasureTool::Point MeasureTool::pointAt(QPoint at) const
{
    const EditorState &s = document_.state();
    const MapCalibration &cal = s.calibration.map(document_.document().mapIndex());
    Point p;
    // On a landmark's symbol: the landmark's own position (where its symbol is drawn).
    p.landmark = hitLandmark(s.lmSet, at.x(), at.y(), cal, s.viewWidth, s.viewHeight, s.zoomLevel);
    if (p.landmark > 0) {
        const lmRec &rec = s.lmSet.recs[static_cast<std::size_t>(p.landmark)];
        // Negative coordinates mark a de-activated record, not another place: -52.5 is measured as
        // 52.5.
        p.lat = std::fabs(static_cast<long double>(rec.ncord));
        p.lon = std::fabs(static_cast<long double>(rec.ecord));
        return p;
    }
    const LatLon ll = viewToLatLon(at.x(), at.y(), cal, s.viewWidth, s.viewHeight);
    p.lat = ll.lat;
    p.lon = ll.lon;
    return p;
}

void MeasureTool::click(QPoint at)
{
    // With both points set, a further click opens a new measure, so clicks 1 and 2 make one pair
    // and 3 and 4 the next.
    if (first_ && second_) {
        first_.reset();
        second_.reset();
    }
    const Point p = pointAt(at);
    viewAtClick_ = map_.size();
    if (!first_) {
        first_ = p;
        firstAt_ = at;
        status_.showMeasure(QStringLiteral("Measure: click the second point (Esc ends)"));
    } else {
        second_ = p;
        secondAt_ = at;
        status_.showMeasure(QStringLiteral("Distance %1 km, bearing %2\u00b0")
                                .arg(static_cast<double>(*distanceKm()), 0, 'f', 3)
                                .arg(static_cast<double>(bearingDegrees(first_->lat, first_->lon, second_->lat,
                                                                        second_->lon)),
                                     0, 'f', 1));
    }
    overlay_->update();
}

bool MeasureTool::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true keeps an event from the map, false lets it through. Moves fall to the default
    // case and still reach the map.
    if (watched != &map_)
        return false;
    // Comes before the active_ test so that the hidden overlay keeps the map's size too.
    if (event->type() == QEvent::Resize)
        overlay_->resize(map_.size());
    if (!active_)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        // The middle button still pans the map; the others select and move nothing while
        // measuring.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::MiddleButton)
            return false;
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)
            click(mouse->position().toPoint());
        // Releases and double-clicks are held back along with presses, so the map gets no release
        // without its press.
        return true;
    }
    default:
        return false;
    }
}

} // namespace vandor
