#pragma once

#include <optional>
#include <string>

#include "geometry/calibration.h"
#include "geometry/conversions.h"
#include "landmarks/landmark_record.h"
#include "editor/editor_state.h"

namespace vandor {

// A click on the map (mdown) as plain steps over the working state: the position clicked, the
// landmark under it, the moving of the record under edit, and the hidden read-outs around them.

// A position on the map in degrees, kept in extended precision between clicks.
struct ClickPosition {
    long double lat = 0;
    long double lon = 0;
};

// The landmark symbol under view pixel (x, y): the first record n = 1 .. count (in record order,
// not the nearest) whose view position, taken from the absolute coordinates so that a
// de-activated landmark is found where its dimmed symbol is drawn, lies within 7 pixels of the
// click on both axes. 0 when none is. At a zoom other than 1.00 (zoomLevel 1024) the view
// position is where the symbol shows: its frame position times the zoom. A record whose position
// lies beyond the 32-bit integers is not drawn and never hit.
int hitLandmark(const lmT &set, int x, int y, const MapCalibration &cal, int viewW, int viewH,
                int zoomLevel = 1024);

// The diagnostic read-out of a record the click missed (seven lines, CR LF between them); its
// view position is where its symbol shows at the zoom, "out of range" beyond the 32-bit integers.
// Leaves the ratio of the click's latitude in *lastParallelRatio.
std::string missReadout(const lmRec &rec, int x, int y, const ClickPosition &click, const MapCalibration &cal,
                        int viewW, int viewH, long double *lastParallelRatio, int zoomLevel = 1024);

// The bitmap pixel that view pixel (x, y) shows: the view is the bitmap stretched to the view's
// size, each view pixel taking the bitmap pixel x * bitmapW / viewW (rounded down), and the same
// for rows. Before any picture is loaded the bitmap is taken as the zoom-1.00 frame.
PixelPosition bitmapPixelShownAt(const EditorState &state, int x, int y);

// Moves record n to the clicked view pixel (x, y): it gets the position whose symbol the drawing
// puts on the bitmap pixel shown under the click (positionDrawnAt), so that the moved landmark is
// drawn under the click at every zoom and in every column.
// Returns the line appended to the diagnostics memo (CR LF, then the distance moved in metres,
// to the position stored); the record is stored with storeRecord (so the modified flag follows).
// A record the set does not hold, or a pixel where no position is drawn, leaves the record alone
// and gives an empty text.
std::string relocateLM(EditorState &state, int n, int x, int y, const MapCalibration &cal);

// Everything a map click produces besides the selection itself.
struct MapClick {
    ClickPosition position;
    std::string distanceText;             // "Dist in m1:" + the distance from the previous click in metres
    std::string lolatText;                // " Latt / Long : " + latitude + longitude
    bool relocated = false;               // edit mode moved record editRec: nothing is selected
    std::string relocationText;           // appended to the diagnostics memo after a move
    std::optional<std::string> edit2Text; // the view position of record 1, when it was tested
    std::optional<std::string> missText;  // the read-out of the last record that missed
    int hit = 0;                          // the record found, 0 for none
};

// The click at view pixel (x, y) with the view size and zoom of `state`. `lastClick` is the previous
// click's position and becomes this one's. In edit mode with a record under edit that record is
// moved there; otherwise the records are tested as hitLandmark does. The selection itself, the
// tooltip and the redraw are the window's.
MapClick mapClick(EditorState &state, ClickPosition &lastClick, int x, int y, const MapCalibration &cal);

} // namespace vandor
