#pragma once

#include <string>
#include <vector>

#include "common/result.h"
#include "demo/map_plan.h"
#include "landmarks/landmark_record.h"

namespace vandor::demo {

// The landmark template of a map: its towns and villages, airfields, supply dumps, railyards,
// bridges, factories and front positions, each on the side of the front it lies on. Records
// are numbered from 1 in type order; ids are unique within the map (1000 * (map + 1) + n).
// Fails only when a name cannot be written in Windows-1252.
Result<std::vector<lmRec>> buildLandmarks(const MapPlan &plan);

// The brigade template of a map: a handful of brigades of both sides a few kilometres behind
// the front.
Result<std::vector<lmRec>> buildBrigades(const MapPlan &plan);

// A landmark set holding these records (record n is recs[n]) with the record size set.
lmT makeLandmarkSet(const std::vector<lmRec> &records);

} // namespace vandor::demo
