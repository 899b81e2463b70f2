#include "loview/lo_plot.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace vandor {

long long roundHalfEven(double value)
{
    return std::llrint(value);
}

void plotObject(QImage &picture, const loObj &obj, int cx, int cy, double sx, double sy, double rotation,
                const loObj *selected)
{
    const double u = static_cast<double>(obj.x) / sx;
    const double v = static_cast<double>(obj.y) / sy;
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
    const QImage source = map.isNull() || map.format() == QImage::Format_RGB32
                              ? map
                              : map.convertToFormat(QImage::Format_RGB32);
    const long long sw = square.width();
    const long long sh = square.height();
    constexpr QRgb black = 0xFF000000;
    // Map column of every destination column, -1 where it lies beyond the map.
    std::vector<int> columns(static_cast<std::size_t>(dstWidth), -1);
    if (sw > 0)
        for (int x = 0; x < dstWidth; ++x) {
            const long long column = square.left() + x * sw / dstWidth;
            if (column >= 0 && column < source.width())
                columns[static_cast<std::size_t>(x)] = static_cast<int>(column);
        }
    for (int y = 0; y < dstHeight; ++y) {
        auto *out = reinterpret_cast<QRgb *>(dest.scanLine(y));
        const long long row = sh > 0 ? square.top() + y * sh / dstHeight : -1;
        if (row < 0 || row >= source.height()) {
            std::fill(out, out + dstWidth, black);
            continue;
        }
        const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(static_cast<int>(row)));
        for (int x = 0; x < dstWidth; ++x) {
            const int column = columns[static_cast<std::size_t>(x)];
            out[x] = column < 0 ? black : in[column];
        }
    }
}

int halveRounded(int size)
{
    return static_cast<int>(roundHalfEven(size / 2.0));
}

int upDownValueForOffset(float offset)
{
    const double value = static_cast<double>(offset);
    if (std::isnan(value))
        return 0;
    return static_cast<int>(roundHalfEven(std::clamp(value, -32768.0, 32767.0)));
}

} // namespace vandor
