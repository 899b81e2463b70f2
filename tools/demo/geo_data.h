#pragma once

#include <span>
#include <vector>

namespace vandor::demo {

// Our own tables of the campaign regions, made for the demo workspace from public geography:
// places at their real coordinates, the main rivers and the coast as coarse polylines, forests,
// the relief in broad strokes, and the front lines. Latitudes and longitudes in degrees.

struct GeoPoint {
    double lat = 0;
    double lon = 0;
};

enum PlaceFlag : unsigned {
    kJunction = 1, // a railway junction with a yard
    kIndustry = 2, // mills, mines or works
};

// How important a place is: cities and towns become "Town" landmarks, villages "Village" ones.
// Hamlets are shown only on the small Island map.
enum class PlaceRank { City = 1, Town = 2, Village = 3, Hamlet = 4 };

struct Place {
    const char *name; // UTF-8
    double lat;
    double lon;
    PlaceRank rank;
    unsigned flags;
};

struct River {
    const char *name;
    int width; // 1 brook .. 3 great river
    std::vector<GeoPoint> points;
};

// A wood as an ellipse with a ragged edge.
struct Forest {
    double lat;
    double lon;
    double radiusNorthKm;
    double radiusEastKm;
};

// A line of hills: `heightM` on the crest, falling off over `halfWidthKm` on either side.
struct Ridge {
    double heightM;
    double halfWidthKm;
    std::vector<GeoPoint> points;
};

// The broad level of the land at one spot; the terrain blends these.
struct HeightAnchor {
    double lat;
    double lon;
    double heightM;
};

std::span<const Place> places();
const std::vector<River> &rivers();
// The North Sea and the Channel off Flanders, as one closed outline.
const std::vector<GeoPoint> &seaOutline();
std::span<const Forest> forests();
const std::vector<Ridge> &ridges();
std::span<const HeightAnchor> heightAnchors();

// The Western Front at the end of 1917, from the sea at Nieuwpoort to the Swiss border.
const std::vector<GeoPoint> &frontLine1917();
// The front in Flanders and Picardy after the German spring offensives of 1918.
const std::vector<GeoPoint> &frontLineSpring1918();
// The Island map lies far behind the front; its two sides face each other across an exercise
// line through the Brie.
const std::vector<GeoPoint> &islandExerciseLine();

} // namespace vandor::demo
