#include "demo/terrain.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "demo/geo_math.h"

namespace vandor::demo {

namespace {

// Bounding boxes of the rivers and ridges, so that a query only looks at the lines near it.
struct Box {
    double minLat = 1e9, maxLat = -1e9, minLon = 1e9, maxLon = -1e9;
    bool near(GeoPoint p, double marginDeg) const
    {
        return p.lat >= minLat - marginDeg && p.lat <= maxLat + marginDeg &&
               p.lon >= minLon - marginDeg * 1.5 && p.lon <= maxLon + marginDeg * 1.5;
    }
};

Box boxOf(const std::vector<GeoPoint> &line)
{
    Box b;
    for (const GeoPoint &q : line) {
        b.minLat = std::min(b.minLat, q.lat);
        b.maxLat = std::max(b.maxLat, q.lat);
        b.minLon = std::min(b.minLon, q.lon);
        b.maxLon = std::max(b.maxLon, q.lon);
    }
    return b;
}

// A bump of 1 on the line falling smoothly to 0 at distance `halfWidth`.
double falloff(double d, double halfWidth)
{
    if (d >= halfWidth)
        return 0;
    const double t = 1 - (d / halfWidth) * (d / halfWidth);
    return t * t;
}

// Value noise: a pseudo-random level at every lattice point, blended smoothly in between.
double latticeValue(std::int64_t ix, std::int64_t iy, std::uint64_t octave)
{
    std::uint64_t h = static_cast<std::uint64_t>(ix) * 0x9E3779B97F4A7C15ULL ^
                      static_cast<std::uint64_t>(iy) * 0xC2B2AE3D27D4EB4FULL ^
                      (octave + 1) * 0x165667B19E3779F9ULL;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ULL;
    h ^= h >> 32;
    return static_cast<double>(h >> 11) * (2.0 / 9007199254740992.0) - 1.0;
}

double valueNoise(double x, double y, std::uint64_t octave)
{
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const auto ix = static_cast<std::int64_t>(fx);
    const auto iy = static_cast<std::int64_t>(fy);
    const double tx = x - fx;
    const double ty = y - fy;
    const double sx = tx * tx * (3 - 2 * tx);
    const double sy = ty * ty * (3 - 2 * ty);
    const double a = latticeValue(ix, iy, octave);
    const double b = latticeValue(ix + 1, iy, octave);
    const double c = latticeValue(ix, iy + 1, octave);
    const double d = latticeValue(ix + 1, iy + 1, octave);
    return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

struct Lines {
    std::vector<Box> riverBoxes;
    std::vector<Box> ridgeBoxes;
};

const Lines &lines()
{
    static const Lines kLines = [] {
        Lines l;
        for (const River &r : rivers())
            l.riverBoxes.push_back(boxOf(r.points));
        for (const Ridge &r : ridges())
            l.ridgeBoxes.push_back(boxOf(r.points));
        return l;
    }();
    return kLines;
}

} // namespace

double terrainHeightM(GeoPoint p)
{
    // The broad level: the anchors blended by inverse square distance.
    double weightSum = 0;
    double heightSum = 0;
    const double kx = kmPerDegreeLon(p.lat);
    for (const HeightAnchor &a : heightAnchors()) {
        const double dx = (a.lon - p.lon) * kx;
        const double dy = (a.lat - p.lat) * kKmPerDegreeLat;
        const double w = 1.0 / (dx * dx + dy * dy + 25.0);
        weightSum += w;
        heightSum += w * a.heightM;
    }
    double h = heightSum / weightSum;

    const Lines &boxes = lines();
    for (std::size_t i = 0; i < ridges().size(); ++i) {
        const Ridge &r = ridges()[i];
        if (!boxes.ridgeBoxes[i].near(p, r.halfWidthKm / kKmPerDegreeLat))
            continue;
        // Crests rise and dip along the line, so a ridge reads as hills rather than a wall.
        const PolylineHit hit = nearestOnPolyline(p, r.points);
        const double swell = 0.65 + 0.35 * valueNoise(hit.alongKm / 6.0, static_cast<double>(i) * 7.0, 5);
        h += r.heightM * swell * falloff(hit.distanceKm, r.halfWidthKm * (0.85 + 0.3 * swell));
    }

    // The roll of the land, stronger where the land is high.
    const double x = p.lon * 72.0;
    const double y = p.lat * kKmPerDegreeLat;
    const double roll = 30.0 * valueNoise(x / 30.0, y / 30.0, 0) + 18.0 * valueNoise(x / 12.0, y / 12.0, 1) +
                        10.0 * valueNoise(x / 5.0, y / 5.0, 2) + 5.0 * valueNoise(x / 2.0, y / 2.0, 3);
    h += roll * (0.6 + h / 300.0);

    // River valleys.
    double carve = 0;
    for (std::size_t i = 0; i < rivers().size(); ++i) {
        const River &r = rivers()[i];
        const double halfWidth = 1.5 + 1.2 * r.width;
        if (!boxes.riverBoxes[i].near(p, halfWidth / kKmPerDegreeLat))
            continue;
        const double depth = (10.0 + 8.0 * r.width) * (0.6 + h / 400.0);
        carve = std::max(carve, depth * falloff(nearestOnPolyline(p, r.points).distanceKm, halfWidth));
    }
    h -= carve;
    return std::max(h, 2.0);
}

} // namespace vandor::demo
