/*
 * Turns the differences between two landmark sets into marks and paints them over the map view.
 * Work runs in two stages: overlayMarks fixes positions as bitmap pixels, which CompareOverlay
 * caches, and paintOverlayMarks stretches them to the view for whichever rectangle is being drawn.
 * Starting or refreshing a comparison replaces the differences and drops the cache key; the marks
 * are worked out later, when painting asks for them. Changes to the open set are not noticed here,
 * so refresh has to be called after them.
 */
#include "mainwindow/compare_overlay.h"

#include <algorithm>
#include <cmath>

#include "geometry/conversions.h"
#include "platform/map_markers.h"

namespace vandor {

namespace {

// Takes absolute coordinates because the sign does not matter to the place: a de-activated record
// is drawn where it would stand when active. Empty when the checked conversion yields no pixel.
std::optional<QPoint> bitmapPoint(const lmRec &r, const MapCalibration &cal, QSize view, QSize bitmap)
{
    const std::optional<PixelPosition> p =
        checkedBitmapPosition(std::fabs(r.ecord), std::fabs(r.ncord), cal, view.width(), view.height(),
                              bitmap.width(), bitmap.height());
    if (!p)
        return std::nullopt;
    return QPoint(p->x, p->y);
}

// Record numbers start at 1, so entry 0 is refused like a number past the end. Testing n >= 1
// first keeps a negative n from becoming a huge index in the cast.
const lmRec *recordOf(const lmT &set, int n)
{
    return n >= 1 && static_cast<std::size_t>(n) < set.recs.size() ? &set.recs[static_cast<std::size_t>(n)]
                                                                   : nullptr;
}

QPoint onView(QPoint b, QSize view, QSize bitmap)
{
    return {static_cast<int>(viewPixelOf(b.x(), bitmap.width(), view.width())),
            static_cast<int>(viewPixelOf(b.y(), bitmap.height(), view.height()))};
}

// Plots one-pixel lines into a part of the view, in view coordinates. The pixels are set one by
// one rather than through a painter: a part of the view must get exactly the pixels the same place
// gets in any other part (the view paints whatever rectangles are exposed), and a painter clips
// lines that only touch a small target differently from a large one.
class PartPlotter {
public:
    PartPlotter(QImage &part, QRect partRect) : part_(part), rect_(partRect) {}

    void setColour(QRgb colour) { colour_ = colour; }

    void plot(int x, int y)
    {
        // Coordinates are the view's, so the part's corner is subtracted: with the part's left
        // edge at 100, x 103 lands in column 3. The cast relies on 32-bit pixels, which
        // paintOverlayMarks checks beforehand.
        if (rect_.contains(x, y))
            reinterpret_cast<QRgb *>(part_.scanLine(y - rect_.top()))[x - rect_.left()] = colour_;
    }

    // Both end pixels included (Bresenham).
    void line(QPoint a, QPoint b)
    {
        int x = a.x(), y = a.y();
        const int dx = std::abs(b.x() - x), dy = -std::abs(b.y() - y);
        const int sx = x < b.x() ? 1 : -1, sy = y < b.y() ? 1 : -1;
        int error = dx + dy;
        for (;;) {
            plot(x, y);
            if (x == b.x() && y == b.y())
                return;
            // Both tests use the error from before the step, so one pass can move in x and y
            // together. From (0,0) to (4,2) the error starts at 4 - 2 = 2 and the pixels are
            // (0,0), (1,1), (2,1), (3,2), (4,2).
            const int twice = 2 * error;
            if (twice >= dy) {
                error += dy;
                x += sx;
            }
            if (twice <= dx) {
                error += dx;
                y += sy;
            }
        }
    }

    // A hollow square of kOverlayMarkSize centred on c.
    void hollowSquare(QPoint c)
    {
        const int h = kOverlayMarkSize / 2;
        const QPoint corners[] = {c + QPoint(-h, -h), c + QPoint(h, -h), c + QPoint(h, h), c + QPoint(-h, h)};
        for (int i = 0; i < 4; ++i)
            line(corners[i], corners[(i + 1) % 4]);
    }

    // The shaft from the edge of the square around `from` to `to`, and two barbs of 7 pixels,
    // 25 degrees off it, at `to`; the square stays hollow.
    void arrow(QPoint from, QPoint to)
    {
        const double dx = to.x() - from.x(), dy = to.y() - from.y();
        const double length = std::hypot(dx, dy);
        if (length < 1)
            return;
        const double ux = dx / length, uy = dy / length;
        // Distance along the shaft at which its larger component is 5 pixels, one past the
        // square's edge at 4. Towards (30,40) from (0,0) the direction is (0.6, 0.8), out is 6.25
        // and the shaft starts at (4,5). A target nearer than that gets barbs without a shaft.
        const double out = (kOverlayMarkSize / 2 + 1) / std::max(std::fabs(ux), std::fabs(uy));
        if (out < length)
            line(QPoint(from.x() + static_cast<int>(std::lround(ux * out)),
                        from.y() + static_cast<int>(std::lround(uy * out))),
                 to);
        const double c = std::cos(0.436), s = std::sin(0.436);
        // Each barb is the reversed direction turned to one side. For an arrow pointing right they
        // end 6 pixels back and 3 above or below the tip.
        for (double sign : {1.0, -1.0}) {
            const double bx = -(ux * c - sign * uy * s) * 7, by = -(uy * c + sign * ux * s) * 7;
            line(to, QPoint(to.x() + static_cast<int>(std::lround(bx)),
                            to.y() + static_cast<int>(std::lround(by))));
        }
    }

private:
    QImage &part_;
    QRect rect_;
    QRgb colour_ = 0;
};

} // namespace

std::vector<OverlayMark> overlayMarks(const std::vector<Difference> &differences, const lmT &other,
                                      const lmT &current, const MapCalibration &cal, QSize view, QSize bitmap)
{
    std::vector<OverlayMark> marks;
    for (const Difference &d : differences) {
        OverlayMark mark{d.kind, {}, {}};
        if (d.kind == DifferenceKind::Moved || d.kind == DifferenceKind::Removed) {
            const lmRec *theirs = recordOf(other, d.otherRecord);
            const std::optional<QPoint> from =
                theirs ? bitmapPoint(*theirs, cal, view, bitmap) : std::nullopt;
            // A moved landmark needs both pixels; if either is missing the whole difference is
            // skipped, so marks may be fewer than differences and share no index with them.
            if (!from)
                continue;
            mark.from = *from;
        }
        if (d.kind == DifferenceKind::Moved || d.kind == DifferenceKind::Added) {
            const lmRec *mine = recordOf(current, d.record);
            const std::optional<QPoint> to = mine ? bitmapPoint(*mine, cal, view, bitmap) : std::nullopt;
            if (!to)
                continue;
            mark.to = *to;
        }
        if (d.kind == DifferenceKind::Moved || d.kind == DifferenceKind::Removed ||
            d.kind == DifferenceKind::Added)
            marks.push_back(mark);
    }
    return marks;
}

void paintOverlayMarks(QImage &part, QRect partRect, QSize view, QSize bitmap,
                       const std::vector<OverlayMark> &marks)
{
    if (marks.empty() || bitmap.isEmpty() || view.isEmpty() || part.format() != QImage::Format_RGB32 ||
        part.size() != partRect.size())
        return;
    PartPlotter plotter(part, partRect);
    const int reach = kOverlayMarkSize; // what a mark covers beyond its points
    // Marks centred just outside the part still reach into it. The margin of 9 covers the farthest
    // reach, the 7-pixel barbs, and whatever falls outside is dropped pixel by pixel in plot.
    const QRect near = partRect.adjusted(-reach, -reach, reach, reach);
    const int h = kOverlayMarkSize / 2;
    for (const OverlayMark &m : marks) {
        switch (m.kind) {
        case DifferenceKind::Moved: {
            const QPoint from = onView(m.from, view, bitmap), to = onView(m.to, view, bitmap);
            // Tests the box around both ends, so a shaft that crosses the part with both ends
            // outside is still drawn.
            if (!near.intersects(QRect(from, to).normalized().adjusted(0, 0, 1, 1)))
                continue;
            plotter.setColour(kMovedColour);
            plotter.hollowSquare(from);
            plotter.arrow(from, to);
            break;
        }
        case DifferenceKind::Removed: {
            const QPoint at = onView(m.from, view, bitmap);
            if (!near.contains(at))
                continue;
            plotter.setColour(kRemovedColour);
            plotter.hollowSquare(at);
            plotter.line(at - QPoint(h, h), at + QPoint(h, h));
            plotter.line(at + QPoint(-h, h), at + QPoint(h, -h));
            break;
        }
        case DifferenceKind::Added: {
            const QPoint at = onView(m.to, view, bitmap);
            if (!near.contains(at))
                continue;
            plotter.setColour(kAddedColour);
            const int d = h + 1;
            const QPoint corners[] = {at + QPoint(0, -d), at + QPoint(d, 0), at + QPoint(0, d),
                                      at + QPoint(-d, 0)};
            for (int i = 0; i < 4; ++i)
                plotter.line(corners[i], corners[(i + 1) % 4]);
            break;
        }
        default:
            break;
        }
    }
}

CompareOverlay::CompareOverlay(const EditorState &state, std::function<int()> mapIndex, QObject *parent)
    : QObject(parent), state_(state), mapIndex_(std::move(mapIndex))
{
}

void CompareOverlay::start(lmT other, std::string name, LandmarkKind kind)
{
    other_ = std::move(other);
    name_ = std::move(name);
    kind_ = kind;
    refresh();
}

void CompareOverlay::end()
{
    other_.reset();
    differences_.clear();
    marks_.clear();
    marksKey_.reset();
    emit differencesChanged();
}

void CompareOverlay::refresh()
{
    if (!other_)
        return;
    CompareOptions options;
    options.kind = kind_;
    // By record the comparison cannot fail.
    Result<std::vector<Difference>> found =
        compareLandmarkSets({&*other_, {}, name_}, {&state_.lmSet, {}, "open set"}, options);
    differences_ = found ? std::move(found).value() : std::vector<Difference>{};
    // The key holds the map and sizes, not the differences, so it must go whenever they change,
    // and before the signal, since a listener may ask for marks at once.
    marksKey_.reset();
    emit differencesChanged();
}

const std::vector<OverlayMark> &CompareOverlay::marks()
{
    const MarksKey key{mapIndex_(), state_.viewWidth, state_.viewHeight, state_.bitmapWidth,
                       state_.bitmapHeight};
    if (!other_ || !isMapIndex(key.map)) {
        marks_.clear();
        return marks_;
    }
    if (marksKey_ != key) {
        marks_ = overlayMarks(differences_, *other_, state_.lmSet, state_.calibration.map(key.map),
                              QSize(key.viewW, key.viewH), QSize(key.bitmapW, key.bitmapH));
        marksKey_ = key;
    }
    return marks_;
}

void CompareOverlay::paint(QImage &part, QRect partRect, QSize view, QSize bitmap)
{
    // marks() places records at the sizes held in the editor state; the sizes passed here stretch
    // those pixels onto the view.
    if (active())
        paintOverlayMarks(part, partRect, view, bitmap, marks());
}

} // namespace vandor
