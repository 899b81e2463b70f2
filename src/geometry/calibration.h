#pragma once

#include <array>
#include <optional>
#include <string>

#include "common/campaign_maps.h"

namespace vandor {

// Degrees to radians.
inline constexpr long double kRadiansPerDegree = 0.0174532925199432957692L;

// How one map picture is tied to latitude and longitude. Rows and columns are pixels of the
// 4000 x 3000 frame that the map is shown in right after loading, whatever size the bitmap has.
// Every value is an 80-bit extended real, as the conversions compute in that precision.
struct MapCalibration {
    long double topLat = 0;    // latitude of row 0
    long double bottomLat = 0; // latitude of row 3000 (Island: of row 3000 / gsFactor); only feeds latSpan
    long double rightLon =
        0; // longitude of column 4000 (Island: of column 4000 / gsFactor); only feeds lonSpan
    long double leftLon = 0;     // longitude of column 0
    long double northRefLat = 0; // the two latitude reference points ...
    long double southRefLat = 0;
    long double eastRefLon = 0; // ... and the two longitude reference points
    long double westRefLon = 0;
    long double baseLat = 0;    // the parallel on which the meridian shift is 0 (set with setBaseLat)
    long double cosBaseLat = 1; // cos(baseLat), which every column conversion divides by
    long double northRefRow = 0;
    long double southRefRow = 0;
    long double eastRefCol = 0;
    long double westRefCol = 0;
    long double lonSpan = 0; // degrees of longitude across the frame width
    long double latSpan = 0; // degrees of latitude across the frame height

    // Sets the base parallel and its cosine together, so the conversions never see one without
    // the other.
    void setBaseLat(long double lat);
};

// The calibration of all five maps and the Island scale factor chosen in the `gs` box. The main
// window owns one of these for the whole run.
struct CalibrationTable {
    std::array<MapCalibration, kMapCount> maps{};
    // 0 until first set; the first calibrateMaps makes it 1 when nothing chose another.
    long double gsFactor = 0;

    // Rebuilds all five records from the reference constants. gsItemIndex is the item index of
    // the `gs` box at the moment of the call (-1 when nothing is selected): items 0..4 first set
    // gsFactor; any other index keeps it.
    void calibrateMaps(int gsItemIndex);

    // The record of a map; the index must be 0..4 (see isMapIndex). Not on a temporary table,
    // whose record would be gone before it is read.
    const MapCalibration &map(int mapIndex) const & { return maps[static_cast<std::size_t>(mapIndex)]; }
    const MapCalibration &map(int mapIndex) const && = delete;
};

// The Island scale factor of a `gs` item: 0.25, 0.5, 1, 2, 4 for items 0..4 (2 to the power of
// the item's number 9..13 minus 11); nothing for any other index.
std::optional<long double> gsFactorForItem(int gsItemIndex);

// A change of the `gs` box: sets table.gsFactor for items 0..4 (keeps it otherwise) and returns
// the text for `gstxt`, the factor with width 5 and 2 decimals (" 0.25" ... " 4.00"). The table
// itself is rebuilt only by the next calibrateMaps.
std::string gsChange(CalibrationTable &table, int gsItemIndex);

} // namespace vandor
