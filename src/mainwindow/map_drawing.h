#pragma once

#include <QImage>

#include "geometry/calibration.h"
#include "landmarks/landmark_record.h"
#include "mainwindow/landmark_symbols.h"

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

// Paints records 1..count (k = -1) or record k alone over what the bitmap holds, in ascending
// order so later records cover earlier ones. Each record gets the symbol of its side and type,
// bright when selected or when all are highlighted, with its top-left pixel on the record's
// bitmap position; a de-activated record (both coordinates negative) is drawn dimmed at its
// absolute position under the red cross. Returns where the selected record was drawn.
DrawnPosition drawLandmarks(QImage &bitmap, const lmT &set, const DrawSettings &settings,
                            const LandmarkSymbols &symbols, int k);

} // namespace vandor
