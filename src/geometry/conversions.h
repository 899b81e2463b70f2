#pragma once

#include <cstdint>
#include <optional>

#include "geometry/calibration.h"

namespace vandor {

// Conversions between latitude/longitude (degrees), pixels of the displayed map (view: the
// zoomed image, viewW x viewH) and pixels of the loaded bitmap (bitmapW x bitmapH), plus the
// distance and the game editor's grid. All arithmetic is 80-bit extended. Record coordinates are
// 32-bit singles; they are passed in as long double, which widens them exactly. Every step from a
// real to an integer takes the nearest integer with halves to even (2.5 -> 2, 3.5 -> 4).
//
// The calibration record must be the current map's (the callers refuse indexes outside 0..4).
// A view or bitmap size of 0 never occurs while a map is shown; it does not crash: a result that
// is not a finite number comes out as 0.

// The cosine of an angle in degrees, in 80-bit extended precision (the details' debug lines).
long double cosDegrees(long double degrees);

// cos(lat) / cos(cal.baseLat): how much narrower a degree of longitude is at lat than on the
// base parallel.
long double parallelRatio(long double lat, const MapCalibration &cal);

// The column shift in pixels that pulls columns towards column 1000 away from the base parallel:
// nearest((r * 1000) * (-1) + 1000) with r = parallelRatio(lat). Positive north of baseLat, 0 on
// it. Stores r in *lastParallelRatio when that is not null.
std::int32_t meridianShift(long double lat, const MapCalibration &cal,
                           long double *lastParallelRatio = nullptr);

// Column on the displayed image: nearest(r * linear column) + meridianShift, summed in 64 bits,
// low 32 bits kept. Stores the ratio in *lastParallelRatio when not null.
std::int32_t viewX(long double lon, long double lat, const MapCalibration &cal, int viewW,
                   long double *lastParallelRatio = nullptr);

// Row on the displayed image (rows get no meridian shift).
std::int32_t viewY(long double lat, const MapCalibration &cal, int viewH);

// Column on the bitmap: the scaled column times the ratio, plus the same meridian shift as on the
// view (the shift is not scaled to the bitmap). Stores the ratio in *lastParallelRatio when not
// null.
std::int32_t bitmapX(long double lon, long double lat, const MapCalibration &cal, int viewW, int bitmapW,
                     long double *lastParallelRatio = nullptr);

// Row on the bitmap.
std::int32_t bitmapY(long double lat, const MapCalibration &cal, int viewH, int bitmapH);

// The same conversions, checked: no value when the result does not fit a 32-bit integer (a
// coordinate millions of degrees off the map, or an infinite one), where the plain ones keep the
// low 32 bits of the sum and so put such a landmark somewhere on the map. Every result that fits
// is exactly the plain conversion's. A NaN coordinate gives what the plain ones give (its real
// part counts as 0): it is a value of its own, not a position beyond the integers.
std::optional<std::int32_t> checkedViewX(long double lon, long double lat, const MapCalibration &cal,
                                         int viewW, long double *lastParallelRatio = nullptr);
std::optional<std::int32_t> checkedViewY(long double lat, const MapCalibration &cal, int viewH);
std::optional<std::int32_t> checkedBitmapX(long double lon, long double lat, const MapCalibration &cal,
                                           int viewW, int bitmapW, long double *lastParallelRatio = nullptr);
std::optional<std::int32_t> checkedBitmapY(long double lat, const MapCalibration &cal, int viewH,
                                           int bitmapH);

struct PixelPosition {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const PixelPosition &) const = default;
};

// Both axes at once: a position fits only when its column and its row do.
std::optional<PixelPosition> checkedViewPosition(long double lon, long double lat, const MapCalibration &cal,
                                                 int viewW, int viewH);
std::optional<PixelPosition> checkedBitmapPosition(long double lon, long double lat,
                                                   const MapCalibration &cal, int viewW, int viewH,
                                                   int bitmapW, int bitmapH);

// The displayed map at a zoom: the zoom-1.00 view (the frame, 4000 x 3000 after a map load)
// stretched by zoomLevel / 1024. The symbols are painted into the bitmap at their frame place and
// shown stretched, so a landmark shows at its frame position times the zoom; the plain view
// conversions at the zoomed size would add the meridian shift unscaled and miss the symbol by
// (zoom - 1) x shift pixels.
struct ZoomedView {
    int frameW = 0;
    int frameH = 0;
    int zoomLevel = 1024; // 1024 is 1.00; always a power of two

    // The zoom-1.00 frame of a view of viewW x viewH at zoomLevel. Zooming halves and doubles the
    // size, and 4000 x 3000 halves exactly down to 1/8, so this is the frame the view came from.
    static ZoomedView of(int viewW, int viewH, int zoomLevel);
    long double scale() const { return static_cast<long double>(zoomLevel) / 1024.0L; }
};

// A position on the zoomed view in view pixels; below 1.00 it may fall between two pixels.
struct ViewPoint {
    long double x = 0;
    long double y = 0;
};

// Where a landmark shows on the zoomed view: viewX / viewY of the frame times the zoom (at 1.00
// exactly viewX and viewY of the view). No value when the frame position does not fit 32 bits.
// Stores the ratio in *lastParallelRatio when not null.
std::optional<ViewPoint> zoomedViewPosition(long double lon, long double lat, const MapCalibration &cal,
                                            const ZoomedView &view, long double *lastParallelRatio = nullptr);

struct LatLon {
    double lat = 0;
    double lon = 0;
};

// The plain linear inverse of the frame for a view pixel: neither the parallel ratio nor the
// meridian shift is undone. Results are narrowed to doubles.
LatLon viewToLatLon(int x, int y, const MapCalibration &cal, int viewW, int viewH);

// Distance in kilometres on a sphere of radius 6378 km (spherical law of cosines). Equal
// positions give exactly 0.
long double greatCircleKm(long double lat1, long double lon1, long double lat2, long double lon2);

// Game editor grid units per view pixel: 4194304 / viewH in unsigned integer division (1398 after
// a map load). 0 for a view height of 0 (or below).
std::int32_t tedUnitsPerPixel(int viewH);

// Editor grid position of a view pixel. The grid is a square as high as the view, aligned with
// the view's right edge; its y grows upwards from the bottom edge.
std::int32_t tedX(int x, int viewW, int viewH);
std::int32_t tedY(int y, int viewH);

} // namespace vandor
