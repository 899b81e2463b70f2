/*
 * Draws the layers of an LO picture: copyMapSquare lays down the map background and plotObject
 * sets one pixel per object on top, so the background has to be copied first. The functions keep
 * no state; the caller passes picture, scale and rotation each time.
 */
#include "loview/lo_plot.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/image_pixels.h"

namespace vandor {

long long roundHalfEven(double value)
{
    // llrint follows the current rounding mode, so halves go to even only while that mode is the
    // default.
    return std::llrint(value);
}

void plotObject(QImage &picture, const loObj &obj, int cx, int cy, double sx, double sy, double rotation,
                const loObj *selected)
{
    const double u = static_cast<double>(obj.x) / sx;
    const double v = static_cast<double>(obj.y) / sy;
    // Picture rows count downwards. With rotation 0 the angle is 270 degrees (cosine 0, sine -1),
    // so (u, v) turns into (v, -u): an x of 180 feet at 180 feet per pixel lands one row higher.
    const double theta = (rotation + 270.0) * (std::numbers::pi / 180.0);
    const double turnedU = u * std::cos(theta) - v * std::sin(theta);
    const double turnedV = u * std::sin(theta) + v * std::cos(theta);
    if (!std::isfinite(turnedU) || !std::isfinite(turnedV))
        return; // nowhere on any picture (a zero scale, or offsets that are not numbers)
    if (std::fabs(turnedU) > 1e9 || std::fabs(turnedV) > 1e9)
        return; // far beyond any picture; keeps the rounding in range
    const long long px = cx + roundHalfEven(turnedU);
    const long long py = cy + roundHalfEven(turnedV);
    if (px < 0 || py < 0 || px >= picture.width() || py >= picture.height())
        return;
    const bool red = selected && obj.x == selected->x && obj.y == selected->y;
    picture.setPixel(static_cast<int>(px), static_cast<int>(py), red ? kSelectedObjectColour : kObjectColour);
}

void copyMapSquare(const QImage &map, const QRect &square, QImage &dest, int dstWidth, int dstHeight)
{
    dstWidth = std::clamp(dstWidth, 0, dest.width());
    dstHeight = std::clamp(dstHeight, 0, dest.height());
    if (dstWidth == 0 || dstHeight == 0)
        return;
    // A map in another format is converted so that source and dest share the RGB32 layout.
    const QImage source = map.isNull() || map.format() == QImage::Format_RGB32
                              ? map
                              : map.convertToFormat(QImage::Format_RGB32);
    constexpr QRgb black = 0xFF000000;
    sampleNearest(sourcePixels(source), targetPixels(dest, dstWidth, dstHeight),
                  SampleAxis{square.left(), 0, square.width(), dstWidth},
                  SampleAxis{square.top(), 0, square.height(), dstHeight}, black);
}

int halveRounded(int size)
{
    return static_cast<int>(roundHalfEven(size / 2.0));
}

int upDownValueForOffset(float offset)
{
    const double value = static_cast<double>(offset);
    // std::clamp would pass NaN through, and rounding it gives no defined number.
    if (std::isnan(value))
        return 0;
    return static_cast<int>(roundHalfEven(std::clamp(value, -32768.0, 32767.0)));
}

} // namespace vandor
