#pragma once

#include <string>

#include "demo/geo_data.h"
#include "geometry/calibration.h"

namespace vandor::demo {

// Every map picture is drawn on the calibration frame itself, so the editor shows it unscaled.
inline constexpr int kPictureWidth = 4000;
inline constexpr int kPictureHeight = 3000;

struct Pixel {
    int x = 0;
    int y = 0;
};

// One campaign map as the editor sees it: its calibration (Island with the scale factor 1 the
// editor starts with) and the editor's own conversions. Everything drawn on a picture is placed
// with pixelOf, so a landmark symbol falls exactly on the town or bridge it stands for.
class MapFrame {
public:
    explicit MapFrame(int mapIndex);

    int mapIndex() const { return mapIndex_; }
    const MapCalibration &calibration() const { return cal_; }

    // The bitmap pixel the editor computes for a landmark stored at p: the coordinates go
    // through 32-bit singles first, as they do in a landmark record.
    Pixel pixelOf(GeoPoint p) const;
    bool contains(GeoPoint p, int marginPx) const;

    // Where a pixel lies, undoing the meridian shift smoothly (for shading the ground; nothing
    // is placed with it).
    GeoPoint geoOf(double x, double y) const;

    // Picture pixels per kilometre north-south.
    double pixelsPerKm() const;

private:
    int mapIndex_;
    MapCalibration cal_;
};

} // namespace vandor::demo
