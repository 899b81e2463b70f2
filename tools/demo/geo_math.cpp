/*
 * Does the map geometry on a locally flat earth: differences in degrees are scaled to kilometres,
 * and plane geometry does the rest. Distances and bearings between two points take the longitude
 * scale at their mean latitude, and the polyline functions build on them. FrontLine joins a front
 * to a closing path to outline the area on one side.
 */
#include "demo/geo_math.h"

#include <cmath>
#include <numbers>

namespace vandor::demo {

double kmPerDegreeLon(double lat)
{
    // A degree of longitude shrinks with the cosine of the latitude: 111.32 km at the equator,
    // 55.66 km at 60 degrees.
    return 111.32 * std::cos(lat * std::numbers::pi / 180.0);
}

double distanceKm(GeoPoint a, GeoPoint b)
{
    const double dy = (b.lat - a.lat) * kKmPerDegreeLat;
    const double dx = (b.lon - a.lon) * kmPerDegreeLon((a.lat + b.lat) / 2);
    return std::sqrt(dx * dx + dy * dy);
}

GeoPoint offsetKm(GeoPoint p, double northKm, double eastKm)
{
    return {p.lat + northKm / kKmPerDegreeLat, p.lon + eastKm / kmPerDegreeLon(p.lat)};
}

namespace {

double bearingOf(GeoPoint a, GeoPoint b)
{
    const double dy = (b.lat - a.lat) * kKmPerDegreeLat;
    const double dx = (b.lon - a.lon) * kmPerDegreeLon((a.lat + b.lat) / 2);
    // Passing east before north makes the angle run clockwise from north; due west gives -90,
    // which becomes 270.
    double deg = std::atan2(dx, dy) * 180.0 / std::numbers::pi;
    if (deg < 0)
        deg += 360.0;
    return deg;
}

} // namespace

PolylineHit nearestOnPolyline(GeoPoint p, const std::vector<GeoPoint> &line)
{
    PolylineHit best;
    // Holds the squared distance until the loop ends, which spares a root per comparison. With
    // fewer than two points no segment is tried and the huge start value remains.
    best.distanceKm = 1e300;
    const double kx = kmPerDegreeLon(p.lat);
    double along = 0;
    std::size_t bestSegment = 0;
    for (std::size_t i = 1; i < line.size(); ++i) {
        const GeoPoint a = line[i - 1];
        const GeoPoint b = line[i];
        const double ax = (a.lon - p.lon) * kx;
        const double ay = (a.lat - p.lat) * kKmPerDegreeLat;
        const double ex = (b.lon - a.lon) * kx;
        const double ey = (b.lat - a.lat) * kKmPerDegreeLat;
        const double len2 = ex * ex + ey * ey;
        double t = len2 > 0 ? -(ax * ex + ay * ey) / len2 : 0;
        // Clamping keeps the foot of the perpendicular on the segment; beyond either end, the end
        // point itself is nearest.
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        const double cx = ax + t * ex;
        const double cy = ay + t * ey;
        const double d2 = cx * cx + cy * cy;
        const double len = std::sqrt(len2);
        if (d2 < best.distanceKm) {
            best.distanceKm = d2;
            best.point = {a.lat + t * (b.lat - a.lat), a.lon + t * (b.lon - a.lon)};
            best.alongKm = along + t * len;
            bestSegment = i;
        }
        along += len;
    }
    best.distanceKm = std::sqrt(best.distanceKm);
    if (bestSegment > 0)
        best.bearingDeg = bearingOf(line[bestSegment - 1], line[bestSegment]);
    return best;
}

double polylineLengthKm(const std::vector<GeoPoint> &line)
{
    double len = 0;
    for (std::size_t i = 1; i < line.size(); ++i)
        len += distanceKm(line[i - 1], line[i]);
    return len;
}

PolylineHit pointAlong(const std::vector<GeoPoint> &line, double km)
{
    PolylineHit hit;
    if (line.empty())
        return hit;
    hit.point = line.front();
    double walked = 0;
    for (std::size_t i = 1; i < line.size(); ++i) {
        const double seg = distanceKm(line[i - 1], line[i]);
        hit.bearingDeg = bearingOf(line[i - 1], line[i]);
        // Zero-length segments are passed over, which avoids dividing by zero. A km beyond the end
        // gives the last point, with alongKm set to the full length.
        if (walked + seg >= km && seg > 0) {
            const double t = (km - walked) / seg;
            hit.point = {line[i - 1].lat + t * (line[i].lat - line[i - 1].lat),
                         line[i - 1].lon + t * (line[i].lon - line[i - 1].lon)};
            hit.alongKm = km;
            return hit;
        }
        walked += seg;
    }
    hit.point = line.back();
    hit.alongKm = walked;
    return hit;
}

bool insidePolygon(GeoPoint p, const std::vector<GeoPoint> &outline)
{
    bool inside = false;
    for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const GeoPoint a = outline[i];
        const GeoPoint b = outline[j];
        // Counts the edges crossed by a ray towards greater longitude. The unequal latitude tests
        // also rule out horizontal edges, so the division is never by zero.
        if ((a.lat > p.lat) != (b.lat > p.lat) &&
            p.lon < (b.lon - a.lon) * (p.lat - a.lat) / (b.lat - a.lat) + a.lon)
            inside = !inside;
    }
    return inside;
}

FrontLine::FrontLine(std::vector<GeoPoint> line, const std::vector<GeoPoint> &closingPath)
    : line_(std::move(line)), germanArea_(line_)
{
    germanArea_.insert(germanArea_.end(), closingPath.begin(), closingPath.end());
}

FrontLine FrontLine::endOf1917()
{
    // From the Swiss border round the east and the North Sea back to the Yser mouth.
    return FrontLine(frontLine1917(), {{47.000, 7.150}, {47.000, 12.000}, {53.000, 12.000}, {53.000, 2.750}});
}

FrontLine FrontLine::spring1918()
{
    return FrontLine(frontLineSpring1918(),
                     {{49.000, 3.500}, {49.000, 12.000}, {53.000, 12.000}, {53.000, 2.750}});
}

FrontLine FrontLine::islandExercise()
{
    return FrontLine(islandExerciseLine(),
                     {{48.000, 2.850}, {48.000, 4.000}, {49.200, 4.000}, {49.200, 2.700}});
}

} // namespace vandor::demo
