#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QSize>

#include "compare/landmark_compare.h"
#include "editor/editor_state.h"
#include "geometry/calibration.h"

namespace vandor {

// The comparison with another landmark file drawn over the map: never into the map bitmap, always
// over the scaled picture as the view paints it, at a fixed size in screen pixels at every zoom.
//
// - a moved landmark: a hollow square at its position in the other file, and an arrow from there
//   to where it stands now;
// - a removed one (only in the other file): a hollow square with a cross, at its other position;
// - an added one (only in the open set): a hollow diamond at its position.

inline constexpr QRgb kMovedColour = 0xFFFF00FF;   // magenta: stands out on the map's greens and browns
inline constexpr QRgb kRemovedColour = 0xFFFF2020; // red
inline constexpr QRgb kAddedColour = 0xFF00C000;   // green
inline constexpr int kOverlayMarkSize = 9;         // side of the hollow marks in screen pixels

struct OverlayMark {
    DifferenceKind kind = DifferenceKind::Moved; // Moved, Removed or Added
    QPoint from;                                 // bitmap pixel of the other file's position (moved, removed)
    QPoint to;                                   // bitmap pixel of the open set's position (moved, added)
};

// The marks of `differences` on the bitmap, at the pixels the landmark drawing puts the records on
// (bitmapX / bitmapY at the current view size; a de-activated record at its absolute position).
// Positions beyond the 32-bit pixels are left out.
std::vector<OverlayMark> overlayMarks(const std::vector<Difference> &differences, const lmT &other,
                                      const lmT &current, const MapCalibration &cal, QSize view,
                                      QSize bitmap);

// Paints `marks` into `part`: the pixels of the view rectangle `partRect` of a view of size `view`
// onto which a bitmap of size `bitmap` is stretched. A bitmap pixel shows on the view pixel
// viewPixelOf gives (as the markers below zoom 1.00). Marks that reach nowhere into the part cost
// one test each.
void paintOverlayMarks(QImage &part, QRect partRect, QSize view, QSize bitmap,
                       const std::vector<OverlayMark> &marks);

// The comparison of the open set with another file while it runs: the other set, the differences
// of the open set against it, kept up to date on every change, and their marks for the map view.
class CompareOverlay : public QObject {
    Q_OBJECT
public:
    // `state` is the document's working state; `mapIndex` gives the chosen map.
    CompareOverlay(const EditorState &state, std::function<int()> mapIndex, QObject *parent = nullptr);

    // Starts comparing with `other` (named `name` in the window's title) as landmarks of `kind`.
    void start(lmT other, std::string name, LandmarkKind kind);
    void end();
    bool active() const { return other_.has_value(); }

    const lmT &other() const { return *other_; }
    const std::string &name() const { return name_; }
    const std::vector<Difference> &differences() const { return differences_; }

    // Compares again after a change of the open set.
    void refresh();

    // The marks at the current view and bitmap size (recomputed when those or the map changed).
    const std::vector<OverlayMark> &marks();
    // The view's overlay painter: paints the marks into a part of the view.
    void paint(QImage &part, QRect partRect, QSize view, QSize bitmap);

signals:
    // The differences changed (or the comparison started or ended).
    void differencesChanged();

private:
    struct MarksKey {
        int map = -1;
        int viewW = 0, viewH = 0, bitmapW = 0, bitmapH = 0;
        bool operator==(const MarksKey &) const = default;
    };

    const EditorState &state_;
    std::function<int()> mapIndex_;
    std::optional<lmT> other_;
    std::string name_;
    LandmarkKind kind_ = LandmarkKind::Landmarks;
    std::vector<Difference> differences_;
    std::vector<OverlayMark> marks_;
    std::optional<MarksKey> marksKey_;
};

} // namespace vandor
