#pragma once

#include "demo/geo_data.h"

namespace vandor::demo {

// The height of the ground in metres at a spot: the broad level of the region, its lines of
// hills, a gentle roll of the land and the valleys of the rivers. A pure function of the
// position, so the same spot has the same height on every map it appears on, and a landmark's
// elevation agrees with the shading under it.
double terrainHeightM(GeoPoint p);

inline constexpr double kFeetPerMetre = 3.28084;

} // namespace vandor::demo
