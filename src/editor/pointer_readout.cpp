/*
 * Formats the read-outs and works out zoom steps from the arguments alone, keeping no state. The
 * caller therefore has to hold on to the level and view size that a ZoomStep returns and pass them
 * to the next call.
 */
#include "editor/pointer_readout.h"

#include "common/text.h"
#include "geometry/conversions.h"

namespace vandor {

PointerReadout pointerReadout(int x, int y, const MapCalibration &cal, int viewW, int viewH)
{
    PointerReadout r;
    r.label1 = "XY      :" + decimal(x) + " " + decimal(y);
    r.label4 = "TED XY :" + decimal(tedX(x, viewW, viewH)) + " " + decimal(tedY(y, viewH));
    const LatLon ll = viewToLatLon(x, y, cal, viewW, viewH);
    r.lolat = " Latt / Long : " + realToText(ll.lat, 10, 6) + realToText(ll.lon, 10, 6);
    return r;
}

std::string viewSizeText(int viewW, int viewH)
{
    // Widened before dividing: 1200 x 900 gives 1.333333333333, not the integer 1.
    const long double ratio = static_cast<long double>(viewW) / viewH;
    return "WxH / ratio :" + decimal(viewW) + " " + decimal(viewH) + " " + realToText(ratio, 15, 12);
}

std::string viewPixelsText(int viewW, int viewH)
{
    return "WxH pix :" + decimal(viewW) + " " + decimal(viewH);
}

std::string zoomText(int zoomLevel)
{
    return "Zoom    :" + realToText(static_cast<long double>(zoomLevel) / 1024, 5, 2);
}

std::string horizontalScrollText(int position, int selectedBitmapX)
{
    return " SBx pos:" + decimal(position) + "  Xsb: " + decimal(50) + " lmX: " + decimal(selectedBitmapX);
}

std::string verticalScrollText(int position, int selectedBitmapY)
{
    return " SBy pos:" + decimal(position) + "  Ysb: " + decimal(50) + " lmY: " + decimal(selectedBitmapY);
}

ZoomStep zoomIn(int zoomLevel, int viewW, int viewH)
{
    // From 4096 one step reaches 8192, and the next is refused. A refusal hands back the values
    // passed in, so the result can be adopted either way.
    if (zoomLevel >= kMaxZoomLevel)
        return {true, kCannotZoomInText, zoomLevel, viewW, viewH};
    return {false, {}, zoomLevel * 2, viewW * 2, viewH * 2};
}

ZoomStep zoomOut(int zoomLevel, int viewW, int viewH)
{
    if (zoomLevel <= kMinZoomLevel)
        return {true, kCannotZoomOutText, zoomLevel, viewW, viewH};
    // A width of 1001 becomes 500, and zooming in again gives 1000.
    return {false, {}, zoomLevel / 2, viewW / 2, viewH / 2};
}

} // namespace vandor
