#pragma once

#include <string>

#include "geometry/calibration.h"

namespace vandor {

// The read-outs under the map (pointer pixel, editor grid, latitude/longitude, view size, zoom,
// scroll state) and the zoom steps, as plain texts and values.

inline constexpr const char *kCannotZoomInText = "Can not zoom in more..";
inline constexpr const char *kCannotZoomOutText = "Can not zoom out more..";
inline constexpr int kMinZoomLevel = 128;  // 1/8x
inline constexpr int kMaxZoomLevel = 8192; // 8x

struct PointerReadout {
    std::string label1; // "XY      :" + x + " " + y
    std::string label4; // "TED XY :" + editor grid x + " " + y
    std::string lolat;  // " Latt / Long : " + latitude and longitude, 10 wide, 6 decimals each
};

// The read-outs for the pointer at view pixel (x, y) over a view of viewW x viewH.
PointerReadout pointerReadout(int x, int y, const MapCalibration &cal, int viewW, int viewH);

// "WxH / ratio :" + viewW + " " + viewH + " " + the ratio, 15 wide with 12 decimals.
std::string viewSizeText(int viewW, int viewH);
// What zooming out writes instead: "WxH pix :" + viewW + " " + viewH.
std::string viewPixelsText(int viewW, int viewH);
// "Zoom    :" + zoomLevel / 1024, 5 wide with 2 decimals (0.13 at 128).
std::string zoomText(int zoomLevel);
// " SBx pos:" + position + "  Xsb: 50 lmX: " + the selected landmark's bitmap column; the
// vertical one the same with "SBy", "Ysb" and "lmY".
std::string horizontalScrollText(int position, int selectedBitmapX);
std::string verticalScrollText(int position, int selectedBitmapY);

// One zoom step: the new level and view size, or the refusal at the limits (nothing changes).
struct ZoomStep {
    bool refused = false;
    std::string message; // the refusal
    int zoomLevel = 1024;
    int viewW = 0;
    int viewH = 0;
};

// Doubles the level and the view size, up to 8192.
ZoomStep zoomIn(int zoomLevel, int viewW, int viewH);
// Halves them (the size truncated, so an odd size does not come back), down to 128.
ZoomStep zoomOut(int zoomLevel, int viewW, int viewH);

} // namespace vandor
