#pragma once

#include <vector>

#include "demo/geo_data.h"

namespace vandor::demo {

// Small-area geometry on latitude and longitude: over a few hundred kilometres the flat
// approximation with the local width of a degree of longitude is well within a map pixel.

inline constexpr double kKmPerDegreeLat = 111.2;

double kmPerDegreeLon(double lat);
double distanceKm(GeoPoint a, GeoPoint b);
GeoPoint offsetKm(GeoPoint p, double northKm, double eastKm);

// The nearest point of a polyline to p, its distance, and the bearing of the segment it lies on
// (degrees clockwise from north, 0..360).
struct PolylineHit {
    GeoPoint point;
    double distanceKm = 0;
    double bearingDeg = 0;
    double alongKm = 0; // distance from the line's first point
};
PolylineHit nearestOnPolyline(GeoPoint p, const std::vector<GeoPoint> &line);

// The point `km` along the polyline from its first point (the last point when the line is
// shorter), with the bearing of its segment.
PolylineHit pointAlong(const std::vector<GeoPoint> &line, double km);
double polylineLengthKm(const std::vector<GeoPoint> &line);

// Even-odd test on the outline taken as a flat polygon in degrees.
bool insidePolygon(GeoPoint p, const std::vector<GeoPoint> &outline);

// A front line and the ground one side holds: the German side is the area enclosed by the line
// and a closing path around the east.
class FrontLine {
public:
    FrontLine(std::vector<GeoPoint> line, const std::vector<GeoPoint> &closingPath);

    const std::vector<GeoPoint> &line() const { return line_; }
    bool isGermanSide(GeoPoint p) const { return insidePolygon(p, germanArea_); }
    // 0 German, 1 Allied: the landmark's side byte.
    unsigned char sideOf(GeoPoint p) const { return isGermanSide(p) ? 0 : 1; }

    static FrontLine endOf1917();
    static FrontLine spring1918();
    static FrontLine islandExercise();

private:
    std::vector<GeoPoint> line_;
    std::vector<GeoPoint> germanArea_;
};

} // namespace vandor::demo
