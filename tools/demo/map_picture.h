#pragma once

#include "demo/map_plan.h"
#include "demo/raster.h"

namespace vandor::demo {

// The colour of the centre of every town and village dot. Nothing else on a picture is drawn
// over the dots, so the pixel the editor computes for a town always carries this colour.
inline constexpr Rgb kPlaceDotColour = {32, 24, 24};

// Draws the map picture of a plan: shaded relief, woods, sea, rivers, the graticule with its
// degree labels, the front line, towns and villages with their names, and a legend.
RgbImage drawMapPicture(const MapPlan &plan);

} // namespace vandor::demo
