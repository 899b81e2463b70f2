/*
 * Turns a click on a view pixel into a position, read-out texts and either a moved record or a
 * hit. mapClick drives the rest: it converts the pixel, measures from the previous click, then
 * takes one of two paths. With a record under edit it calls relocateLM, which works back through
 * the bitmap pixel to a position and stores it; otherwise hitLandmark scans the set and
 * missReadout describes the last record that failed the test. Both paths hand
 * state.lastParallelRatio to the geometry calls, so their order decides which latitude's ratio
 * remains there.
 */
#include "editor/map_click.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/text.h"
#include "editor/working_records.h"
#include "geometry/conversions.h"
#include "geometry/drawn_position.h"

namespace vandor {

namespace {

// Where a record's symbol shows on the view, from its absolute coordinates; nothing when it lies
// beyond the 32-bit integers (it is not drawn).
std::optional<ViewPoint> symbolPosition(const lmRec &r, const MapCalibration &cal, const ZoomedView &view)
{
    const long double lat = std::fabs(static_cast<long double>(r.ncord));
    const long double lon = std::fabs(static_cast<long double>(r.ecord));
    // Longitude goes first here, while greatCircleKm below takes latitude first; both are plain
    // numbers, so a swap would still compile.
    return zoomedViewPosition(lon, lat, cal, view);
}

bool within7(const std::optional<ViewPoint> &p, int x, int y)
{
    // The distances are compared before any rounding to a pixel: a symbol at 100.5 is hit from x =
    // 93 to x = 108. A record without a view position never matches.
    return p && std::fabs(p->x - x) < 8 && std::fabs(p->y - y) < 8;
}

// A view position as the diagnostics show it: the pixel it falls on.
std::string pixelText(long double v)
{
    // Floor rather than truncation, so that -0.5 reads as pixel -1 and not as 0.
    return decimal(static_cast<long long>(std::floor(v)));
}

int loopEnd(const lmT &set)
{
    // The smaller of the two counts bounds every scan: a count of 5 with 3 records gives 3.
    // Records are numbered from 1, so 0 means there is nothing to test.
    return static_cast<int>(std::min<std::size_t>(set.count(), set.recordCount()));
}

std::string latLonFields(const ClickPosition &p)
{
    return realToText(p.lat, 10, 6) + realToText(p.lon, 10, 6);
}

} // namespace

int hitLandmark(const lmT &set, int x, int y, const MapCalibration &cal, int viewW, int viewH, int zoomLevel)
{
    const ZoomedView view = ZoomedView::of(viewW, viewH, zoomLevel);
    const int end = loopEnd(set);
    // Stops at the first match, so the lower number wins where symbols overlap. mapClick depends
    // on this order when it takes the record before the hit as the last one missed.
    for (int n = 1; n <= end; ++n)
        if (within7(symbolPosition(set.recs[static_cast<std::size_t>(n)], cal, view), x, y))
            return n;
    return 0;
}

std::string missReadout(const lmRec &r, int x, int y, const ClickPosition &click, const MapCalibration &cal,
                        int viewW, int viewH, long double *lastParallelRatio, int zoomLevel)
{
    const std::string crlf = "\r\n";
    const std::optional<ViewPoint> v =
        zoomedViewPosition(r.ecord, r.ncord, cal, ZoomedView::of(viewW, viewH, zoomLevel), lastParallelRatio);
    std::string text = decimal(x) + " " + decimal(y);
    text += v ? " xV:" + pixelText(v->x) + " yV:" + pixelText(v->y) : std::string(" xV/yV: out of range");
    text += crlf;
    text += latLonFields(click) + crlf;
    text += "pxcmp obj  :" + decimal(meridianShift(r.ncord, cal, lastParallelRatio)) + crlf;
    // The click's ratio goes into a local first, so the xcomp line can print it even when
    // lastParallelRatio is null. Copying it out after the calls for the record makes the click's
    // ratio the one that remains.
    long double ratio = 0;
    text += "pxcmp LoLa :" + decimal(meridianShift(click.lat, cal, &ratio)) + crlf;
    if (lastParallelRatio)
        *lastParallelRatio = ratio;
    text += "xcomp:" + realToText(ratio, 15, 10) + crlf;
    text += "cos Ncord      :" + realToText(cosDegrees(r.ncord), 10, 8) + crlf;
    text += "cos Ecord      :" + realToText(cosDegrees(r.ecord), 10, 8);
    return text;
}

PixelPosition bitmapPixelShownAt(const EditorState &state, int x, int y)
{
    const ZoomedView frame = ZoomedView::of(state.viewWidth, state.viewHeight, state.zoomLevel);
    const std::int64_t bitmapW = state.bitmapWidth > 0 ? state.bitmapWidth : frame.frameW;
    const std::int64_t bitmapH = state.bitmapHeight > 0 ? state.bitmapHeight : frame.frameH;
    const auto shown = [](std::int64_t v, std::int64_t bitmap, std::int64_t view) {
        // A view without size would divide by zero below; it gives pixel 0 instead.
        if (view <= 0)
            return std::int32_t{0};
        // Rounded down, also left of or above the view.
        const std::int64_t scaled = v * bitmap;
        // Integer division truncates towards zero, so negatives are rounded by hand: v = -1 with a
        // bitmap of 1000 and a view of 4000 gives -(4999 / 4000) = -1, where plain division would
        // give 0.
        return static_cast<std::int32_t>(scaled >= 0 ? scaled / view : -((-scaled + view - 1) / view));
    };
    return {shown(x, bitmapW, state.viewWidth), shown(y, bitmapH, state.viewHeight)};
}

std::string relocateLM(EditorState &state, int n, int x, int y, const MapCalibration &cal)
{
    const lmRec *current = recordAt(state, n);
    if (!current)
        return {};
    const ZoomedView frame = ZoomedView::of(state.viewWidth, state.viewHeight, state.zoomLevel);
    const int bitmapW = state.bitmapWidth > 0 ? state.bitmapWidth : frame.frameW;
    const int bitmapH = state.bitmapHeight > 0 ? state.bitmapHeight : frame.frameH;
    const PixelPosition pixel = bitmapPixelShownAt(state, x, y);
    const std::optional<SinglePosition> to =
        positionDrawnAt(pixel.x, pixel.y, cal, state.viewWidth, state.viewHeight, bitmapW, bitmapH);
    if (!to)
        return {};
    // Called only for the ratio it leaves in the state; the shift it returns is dropped.
    meridianShift(to->lat, cal, &state.lastParallelRatio);
    // The distance has to be worked out before storeRecord, while current still gives the old
    // coordinates. Kilometres times 1000 are metres.
    const std::string text =
        "\r\nDist:" + realToText(greatCircleKm(current->ncord, current->ecord, to->lat, to->lon) * 1000, 15, 10);
    lmRec moved = *current;
    moved.ecord = to->lon;
    moved.ncord = to->lat;
    storeRecord(state, n, moved);
    return text;
}

MapClick mapClick(EditorState &state, ClickPosition &lastClick, int x, int y, const MapCalibration &cal)
{
    MapClick out;
    const LatLon ll = viewToLatLon(x, y, cal, state.viewWidth, state.viewHeight);
    out.position = {ll.lat, ll.lon};
    out.distanceText =
        "Dist in m1:" +
        realToText(greatCircleKm(lastClick.lat, lastClick.lon, out.position.lat, out.position.lon) * 1000, 15,
                   2);
    // Overwritten only after distanceText has used the previous click, and before the edit branch,
    // so a click that moves a record also becomes the start of the next distance.
    lastClick = out.position;
    out.lolatText = " Latt / Long : " + latLonFields(out.position);

    if (state.editMode && state.editRec >= 1) {
        // Tells that the click took the edit path, not that the record moved: when relocateLM
        // finds no record or no position, relocationText is empty.
        out.relocated = true;
        out.relocationText = relocateLM(state, state.editRec, x, y, cal);
        return out;
    }

    const lmT &set = state.lmSet;
    const int end = loopEnd(set);
    if (end >= 1) {
        const std::optional<ViewPoint> first = symbolPosition(
            set.recs[1], cal, ZoomedView::of(state.viewWidth, state.viewHeight, state.zoomLevel));
        out.edit2Text =
            first ? "xr/xy: " + pixelText(first->x) + " " + pixelText(first->y) : "xr/xy: out of range";
    }
    out.hit = hitLandmark(set, x, y, cal, state.viewWidth, state.viewHeight, state.zoomLevel);
    // Every record tested without a hit replaces the memo with its read-out, so only the last
    // one shows: the record before the hit, or the last record when none was hit.
    const int lastMissed = out.hit != 0 ? out.hit - 1 : end;
    // A hit on record 5 describes record 4. A hit on record 1, or an empty set, gives 0 here and
    // leaves missText unset.
    if (lastMissed >= 1)
        out.missText =
            missReadout(set.recs[static_cast<std::size_t>(lastMissed)], x, y, out.position, cal,
                        state.viewWidth, state.viewHeight, &state.lastParallelRatio, state.zoomLevel);
    return out;
}

} // namespace vandor
