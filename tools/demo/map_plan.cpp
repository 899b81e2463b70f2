/*
 * Decides what a map shows before anything is drawn. planMap picks the places that fit the frame,
 * ranks and limits them, and stores a course for each river; riverCourse builds that course by
 * recursive bending with a generator seeded from the river's name.
 */
#include "demo/map_plan.h"

#include <algorithm>

#include "demo/rng.h"

namespace vandor::demo {

namespace {

void bend(GeoPoint a, GeoPoint b, int depth, SplitMix64 &rng, std::vector<GeoPoint> &out)
{
    if (depth == 0) {
        // Adds just the end point; the start is already in out, so joints are not doubled.
        out.push_back(b);
        return;
    }
    // Move the midpoint sideways by up to a sixth of the piece's length.
    const double kx = kmPerDegreeLon((a.lat + b.lat) / 2);
    const double ex = (b.lon - a.lon) * kx;
    const double ey = (b.lat - a.lat) * kKmPerDegreeLat;
    // ex and ey are in km, and (-ey, ex) is perpendicular to the piece. A 12 km piece eastwards
    // with offset 0.1 moves its midpoint 1.2 km north.
    const double offset = rng.between(-0.17, 0.17);
    const GeoPoint mid = {(a.lat + b.lat) / 2 + (ex * offset) / kKmPerDegreeLat,
                          (a.lon + b.lon) / 2 - (ey * offset) / kx};
    bend(a, mid, depth - 1, rng, out);
    bend(mid, b, depth - 1, rng, out);
}

} // namespace

std::vector<GeoPoint> riverCourse(const River &river)
{
    SplitMix64 rng(hashText(river.name, 0x5EEDULL));
    std::vector<GeoPoint> out;
    if (river.points.empty())
        return out;
    out.push_back(river.points.front());
    // Depth 3 turns a piece into 8.
    for (std::size_t i = 1; i < river.points.size(); ++i)
        bend(river.points[i - 1], river.points[i], 3, rng, out);
    return out;
}

MapPlan planMap(int mapIndex, const FrontLine &front)
{
    MapPlan plan{MapFrame(mapIndex), front, {}, false, {}, {}};
    const bool island = mapIndex == kIslandMap;
    plan.frontIsExercise = island;
    plan.frontCaption = island ? "Exercise line" : "Front line, end of 1917";

    const PlaceRank lowest = island ? PlaceRank::Hamlet : PlaceRank::Village;
    for (const Place &p : places())
        if (p.rank <= lowest && plan.frame.contains({p.lat, p.lon}, kPlaceMarginPx))
            plan.places.push_back(&p);
    // Stable, so equal ranks keep their listed order and the cut below drops the least important.
    std::stable_sort(plan.places.begin(), plan.places.end(),
                     [](const Place *a, const Place *b) { return a->rank < b->rank; });
    if (plan.places.size() > kMaxPlacesPerMap)
        plan.places.resize(kMaxPlacesPerMap);

    for (const River &r : rivers())
        plan.riverCourses.push_back(riverCourse(r));
    return plan;
}

} // namespace vandor::demo
