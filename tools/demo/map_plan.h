#pragma once

#include <string>
#include <vector>

#include "demo/geo_data.h"
#include "demo/geo_math.h"
#include "demo/map_frame.h"

namespace vandor::demo {

// What one map shows, decided once and shared by the picture and the landmark templates, so
// that the towns drawn on the picture are exactly the towns in the templates.
struct MapPlan {
    MapFrame frame;
    FrontLine front;
    std::string frontCaption; // the legend's text for the front line
    bool frontIsExercise = false;
    // Towns and villages of the map, most important first.
    std::vector<const Place *> places;
    // The river courses as drawn (with their bends), for the picture and the bridges.
    std::vector<std::vector<GeoPoint>> riverCourses;
};

// Places lie at least this far inside the picture, so their dots and symbols show whole.
inline constexpr int kPlaceMarginPx = 60;
// The most towns and villages one map takes; the other landmarks fill up to at most 150.
inline constexpr std::size_t kMaxPlacesPerMap = 64;

MapPlan planMap(int mapIndex, const FrontLine &front);

// The course of a river as drawn: the coarse polyline with gentle bends added between its
// points (the same bends every run).
std::vector<GeoPoint> riverCourse(const River &river);

} // namespace vandor::demo
