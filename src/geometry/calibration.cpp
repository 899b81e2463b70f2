#include "geometry/calibration.h"

#include <cmath>

#include "common/text.h"

namespace vandor {
namespace {

// Reference points measured on each map: two latitudes with their frame rows, two longitudes
// with their frame columns, and the parallel of no meridian shift.
struct ReferencePoints {
    long double northRefLat, northRefRow, southRefLat, southRefRow;
    long double eastRefLon, eastRefCol, westRefLon, westRefCol;
    long double baseLat;
};

constexpr std::array<ReferencePoints, kMapCount> kReferences{{
    // Marne
    {49.7089347839355469L, 320.0L, 48.9250907897949219L, 1957.0L, //
     4.43316555023193359L, 3615.0L, 3.32407593727111816L, 2103.0L, 49.1723251342773438L},
    // Flanders
    {51.2344932556152344L, 139.0L, 50.0291900634765625L, 2653.0L, //
     3.75058269500732422L, 3569.0L, 2.34867429733276367L, 1706.0L, 50.4197235107421875L},
    // Verdun
    {49.6892738342285156L, 174.0L, 48.8042411804199219L, 2021.0L, //
     6.48274564743041992L, 3655.0L, 5.10526132583618164L, 1769.0L, 48.9391098022460938L},
    // Alsace
    {49.000946044921875L, 298.0L, 47.9361190795898438L, 2521.0L, //
     7.68974876403808594L, 3536.0L, 6.15311670303344727L, 1410.0L, 48.4699935913085937L},
    // Island
    {48.7256317138671875L, 495.0L, 48.5205192565917969L, 2223.0L, //
     2.97567176818847656L, 3535.0L, 2.69093465805053711L, 1957.0L, 48.6272850036621094L},
}};

constexpr long double kFrameWidth = 4000.0L;
constexpr long double kFrameHeight = 3000.0L;

// Derives the edges and spans from the reference points, in this order and in extended
// precision. frameWidth / frameHeight are the frame size the edges are taken at (the Island
// takes them at the frame size divided by its scale factor) and spanScale multiplies the spans.
MapCalibration calibrate(const ReferencePoints &ref, long double frameWidth, long double frameHeight,
                         long double spanScale)
{
    MapCalibration cal;
    cal.northRefLat = ref.northRefLat;
    cal.southRefLat = ref.southRefLat;
    cal.eastRefLon = ref.eastRefLon;
    cal.westRefLon = ref.westRefLon;
    cal.setBaseLat(ref.baseLat);
    cal.northRefRow = ref.northRefRow;
    cal.southRefRow = ref.southRefRow;
    cal.eastRefCol = ref.eastRefCol;
    cal.westRefCol = ref.westRefCol;

    const long double latStep = (cal.northRefLat - cal.southRefLat) / (cal.southRefRow - cal.northRefRow);
    cal.topLat = cal.northRefLat + latStep * cal.northRefRow;
    cal.bottomLat = cal.southRefLat - latStep * (frameHeight - cal.southRefRow);
    const long double lonStep = (cal.eastRefLon - cal.westRefLon) / (cal.eastRefCol - cal.westRefCol);
    cal.rightLon = cal.eastRefLon + lonStep * (frameWidth - cal.eastRefCol);
    cal.leftLon = cal.westRefLon - lonStep * cal.westRefCol;
    cal.latSpan = cal.topLat - cal.bottomLat;
    cal.lonSpan = cal.rightLon - cal.leftLon;
    cal.latSpan = cal.latSpan * spanScale;
    cal.lonSpan = cal.lonSpan * spanScale;
    return cal;
}

} // namespace

void MapCalibration::setBaseLat(long double lat)
{
    baseLat = lat;
    cosBaseLat = cosl(lat * kRadiansPerDegree);
}

std::optional<long double> gsFactorForItem(int gsItemIndex)
{
    // Powers of two, so every factor is held exactly.
    static constexpr std::array<long double, 5> kFactors{0.25L, 0.5L, 1.0L, 2.0L, 4.0L};
    if (gsItemIndex < 0 || gsItemIndex >= static_cast<int>(kFactors.size()))
        return std::nullopt;
    return kFactors[static_cast<std::size_t>(gsItemIndex)];
}

void CalibrationTable::calibrateMaps(int gsItemIndex)
{
    if (const auto factor = gsFactorForItem(gsItemIndex))
        gsFactor = *factor;

    for (int m = 0; m < kIslandMap; ++m)
        maps[static_cast<std::size_t>(m)] =
            calibrate(kReferences[static_cast<std::size_t>(m)], kFrameWidth, kFrameHeight, 1.0L);

    // At start-up the `gs` box has no item yet, so the factor is still unset here.
    if (gsFactor == 0.0L)
        gsFactor = 1.0L;

    // The Island's edges are taken at the frame divided by the factor and its spans are scaled
    // back, so the spans come out the same for every factor; only bottomLat and rightLon move.
    maps[kIslandMap] =
        calibrate(kReferences[kIslandMap], kFrameWidth / gsFactor, kFrameHeight / gsFactor, gsFactor);
}

std::string gsChange(CalibrationTable &table, int gsItemIndex)
{
    if (const auto factor = gsFactorForItem(gsItemIndex))
        table.gsFactor = *factor;
    return realToText(table.gsFactor, 5, 2);
}

} // namespace vandor
