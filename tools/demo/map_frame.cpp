/*
 * Converts between geographic positions and picture pixels for one map. The constructor fixes the
 * calibration, pixelOf goes forward with the editor's conversions and contains tests its result,
 * while geoOf goes back in floating point.
 */
#include "demo/map_frame.h"

#include <array>
#include <cmath>

#include "geometry/conversions.h"

namespace vandor::demo {

namespace {

MapCalibration calibrationOf(int mapIndex)
{
    CalibrationTable table;
    table.calibrateMaps(-1); // as at start-up: no gs item chosen, so the Island factor is 1
    return table.map(mapIndex);
}

} // namespace

MapFrame::MapFrame(int mapIndex) : mapIndex_(mapIndex), cal_(calibrationOf(mapIndex)) {}

Pixel MapFrame::pixelOf(GeoPoint p) const
{
    const auto lat = static_cast<long double>(static_cast<float>(p.lat));
    const auto lon = static_cast<long double>(static_cast<float>(p.lon));
    return {bitmapX(lon, lat, cal_, kPictureWidth, kPictureWidth),
            bitmapY(lat, cal_, kPictureHeight, kPictureHeight)};
}

bool MapFrame::contains(GeoPoint p, int marginPx) const
{
    const Pixel px = pixelOf(p);
    return px.x >= marginPx && px.y >= marginPx && px.x < kPictureWidth - marginPx &&
           px.y < kPictureHeight - marginPx;
}

GeoPoint MapFrame::geoOf(double x, double y) const
{
    const double topLat = static_cast<double>(cal_.topLat);
    const double latSpan = static_cast<double>(cal_.latSpan);
    const double lonSpan = static_cast<double>(cal_.lonSpan);
    const double leftLon = static_cast<double>(cal_.leftLon);
    // The latitude has to come first, because the meridian shift depends on it.
    const double lat = topLat - y * latSpan / kPictureHeight;
    const double degree = static_cast<double>(kRadiansPerDegree);
    const double ratio = std::cos(lat * degree) / std::cos(static_cast<double>(cal_.baseLat) * degree);
    // Column 1000 stays put at any latitude: with ratio 0.98 the shift is 20, and x = 1000 gives
    // (1000 - 20) / 0.98 = 1000. At baseLat the ratio is 1 and column equals x.
    const double shift = 1000.0 - 1000.0 * ratio;
    const double column = (x - shift) / ratio;
    return {lat, leftLon + column * lonSpan / kPictureWidth};
}

double MapFrame::pixelsPerKm() const
{
    // A degree of latitude counts as 111.2 km.
    return kPictureHeight / (static_cast<double>(cal_.latSpan) * 111.2);
}

} // namespace vandor::demo
