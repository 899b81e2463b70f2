#pragma once

#include <cstdint>
#include <vector>

#include <QImage>

#include "geometry/calibration.h"
#include "landmarks/landmark_record.h"
#include "mainwindow/landmark_symbols.h"
#include "platform/map_markers.h"

namespace vandor {

// What the landmark painting reads besides the set.
struct DrawSettings {
    int selLM = 0;                       // the selected record, 0 when none
    bool highlightAll = false;           // the "Highlight all" box
    bool landmarkKind = true;            // false for a brigade set: every active record shows image 6
    const MapCalibration *map = nullptr; // the calibration of the current map
    int viewWidth = 0;                   // size of the displayed map
    int viewHeight = 0;
};

// Where the selected record was drawn, when it was.
struct DrawnPosition {
    bool drawn = false;
    int x = 0;
    int y = 0;
};

// The red cross over a de-activated record at bitmap pixel (x, y): the one-pixel frame of columns
// x-10..x+9 and rows y-10..y+9, and the two diagonals from (x-10, y+10) to (x+10, y-10) and from
// (x-10, y-10) to (x+10, y+10), each without its end pixel. Clipped at the edges.
void drawStrikeMark(QImage &bitmap, int x, int y);

// Paints the landmark symbols into the map bitmap.
//
// Records 1..count (k = -1) or record k alone are painted over what the bitmap holds, in ascending
// order so later records cover earlier ones. Each record gets the symbol of its side and type,
// bright when selected or when all are highlighted, with its top-left pixel on the record's
// bitmap position; a de-activated record (both coordinates negative) is drawn dimmed at its
// absolute position under the red cross. A position beyond the 32-bit integers is not drawn (and
// a selected record there is not reported as drawn); every other symbol is.
//
// The full redraw runs on every selection, so it must cost about one copy of the bitmap even with
// 65 535 records. Two things make it so, neither visible in the result:
// - positions are kept between draws and recomputed only for records whose coordinates changed, or
//   for all when the map, the view size or the bitmap size changed;
// - the bitmap is handled in bands of rows: each band is restored from the clean picture and gets
//   the parts of the symbols that fall into it, in record order, while it is still in the cache.
//   Every pixel ends up with the last record covering it, exactly as painting record after record.
//
// Beside the bitmap, each painting leaves a marker for every symbol it painted (see
// map_markers.h), at the same bitmap position and in the symbol's main colour, which the view
// shows below zoom 1.00. A full painting (k = -1) replaces them, with the selected record's marker
// last so that no neighbour covers it; painting one record adds its marker.
class LandmarkPainter {
public:
    explicit LandmarkPainter(const LandmarkSymbols &symbols) : symbols_(symbols) {}

    // Paints records as above. When `clean` is given (the full redraw), the bitmap is first
    // replaced by it (reusing the bitmap's buffer when the sizes agree). Returns where the selected
    // record was drawn, when it was.
    DrawnPosition draw(QImage &bitmap, const QImage *clean, const lmT &set, const DrawSettings &settings,
                       int k);

    // The full redraw's result (draw with `clean` and k = -1), bitmap and markers alike, at the
    // cost of what differs from the last painting. A step that changed a few records (an undo,
    // a redo) moves, changes, adds or removes a few symbols and crosses: only the bands of rows
    // where one of them was or now is are restored from the clean picture and painted again, with
    // every symbol that reaches into them, in record order; every other row already holds what
    // the full redraw would put there. The whole redraw runs instead when the bitmap may not hold
    // this painter's last painting over `clean` (no full painting yet, a single record painted
    // since out of record order, another picture, a bitmap written elsewhere, resized or shared),
    // and when the changed bands cover more than seven eighths of the map, where repainting them
    // one by one would save next to nothing.
    DrawnPosition repaintChanged(QImage &bitmap, const QImage &clean, const lmT &set,
                                 const DrawSettings &settings);

    // The markers of the symbols painted since the last full painting, in bitmap pixels.
    const std::vector<MapMarker> &markers() const { return markers_; }

    // The rows of the bitmap that the last painting restored from the clean picture: all of them
    // after a full redraw, those of the changed bands after repaintChanged, none after painting
    // one record.
    int restoredRows() const { return restoredRows_; }

private:
    struct Position {
        std::uint32_t ncordBits = 0;
        std::uint32_t ecordBits = 0;
        bool valid = false;
        bool fits = false;    // the signed position fits the 32-bit integers
        bool absFits = false; // the absolute one does (de-activated records only)
        int x = 0, y = 0;     // with the signed coordinates
        int ax = 0, ay = 0;   // with the absolute ones (de-activated records)
    };
    struct Key {
        long double topLat = 0, leftLon = 0, baseLat = 0, latSpan = 0, lonSpan = 0;
        int viewW = 0, viewH = 0, bitmapW = 0, bitmapH = 0;
        bool operator==(const Key &) const = default;
    };
    // One step of the painting: a symbol, or the cross when image is null, of record `record`.
    struct Op {
        const MaskedImage *image;
        int x, y;
        int record;
        bool operator==(const Op &) const = default;
    };

    const Position &position(std::size_t i, const lmRec &r, const MapCalibration &cal, const Key &key);
    // Makes the bitmap the clean picture's size and format (its pixels undefined when it was not).
    void fitBitmap(QImage &bitmap, const QImage &clean);
    // The ops and markers of records 1..count (k = -1) or of record k.
    DrawnPosition collectOps(const QImage &bitmap, const lmT &set, const DrawSettings &settings, int k);
    // Paints ops_ band by band; with `clean`, each band is first restored from it. With `dirty`,
    // only the bands marked in it.
    void paintBands(QImage &bitmap, const QImage *clean, const std::vector<std::uint8_t> *dirty = nullptr);
    // Marks in bandDirty_ the bands where painted_ and ops_ differ; returns how many.
    int markChangedBands(int height);

    const LandmarkSymbols &symbols_;
    Key key_;
    std::vector<Position> positions_;
    std::vector<Op> ops_;
    std::vector<MapMarker> markers_;
    std::vector<int> bandFirst_;
    std::vector<int> bandFill_;
    std::vector<Op> bandOps_; // the ops of band b, in order: bandFirst_[b] .. bandFirst_[b + 1] - 1
    std::vector<std::uint8_t> bandDirty_;
    int restoredRows_ = 0;

    // What the bitmap holds: the clean picture with the key `paintedCleanKey_` and painted_ over
    // it, in order; the bitmap had the key `paintedBitmapKey_` right after (any write into it
    // since, by anyone, changes its key). Not to be trusted when `paintedValid_` is false.
    std::vector<Op> painted_;
    bool paintedValid_ = false;
    qint64 paintedCleanKey_ = 0;
    qint64 paintedBitmapKey_ = 0;
};

// One painting without kept positions (for single uses and tests).
DrawnPosition drawLandmarks(QImage &bitmap, const lmT &set, const DrawSettings &settings,
                            const LandmarkSymbols &symbols, int k);

} // namespace vandor
