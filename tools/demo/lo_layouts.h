#pragma once

#include <cstdint>
#include <vector>

#include "common/file_io.h"
#include "landmarks/landmark_record.h"
#include "objects/lo_file.h"

namespace vandor::demo {

// The object layouts (LO files) of the demo workspace. A landmark or brigade names its layout
// by type and number; several landmarks share one layout, as in a real campaign. The numbers
// below are the layouts we make for each type.

// Landmark layouts: lo02TTNN.dat with TT the landmark type.
enum : std::uint8_t {
    kLandmarkAirfield = 0,
    kLandmarkFrontPosition = 1,
    kLandmarkSupply = 2,
    kLandmarkRailyard = 3,
    kLandmarkBridge = 4,
    kLandmarkFactory = 5,
    kLandmarkTown = 7,
    kLandmarkVillage = 8,
};

// Brigade layouts: lo01TTNN.dat with TT one of these and NN the side (0 German, 1 Allied).
enum : std::uint8_t {
    kBrigadeInfantry = 0x10,
    kBrigadeArtillery = 0x11,
    kBrigadeCavalry = 0x12,
    kBrigadeSupplyColumn = 0x13,
};

struct LayoutId {
    LandmarkKind kind;
    std::uint8_t lotype;
    std::uint8_t lonum;
    auto operator<=>(const LayoutId &) const = default;
};

// The numbers (lonum) of the layouts of a landmark type for one side; side-neutral layouts
// (towns, bridges, ...) give the same list for both sides.
std::vector<std::uint8_t> landmarkLayoutNumbers(std::uint8_t lotype, std::uint8_t side);

// Every layout the workspace offers, in file name order.
std::vector<LayoutId> allLayouts();

// The objects of a layout, offsets in feet around the landmark; the same every run.
std::vector<loObj> layoutObjects(const LayoutId &id);

// The LO file bytes: a 100-byte header with the object count at offset 20, then the objects.
Bytes encodeLoFile(const std::vector<loObj> &objects);

} // namespace vandor::demo
