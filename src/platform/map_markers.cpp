/*
 * Paints fixed-size markers into a rendered piece of a stretched map view. Each marker's bitmap
 * position is mapped to a view pixel, its square is centred there, and what falls outside the
 * piece is cut off. Positions are computed in 64 bits and in view coordinates; the piece's corner
 * is subtracted only when a pixel is written.
 */
#include "platform/map_markers.h"

#include <algorithm>

namespace vandor {

namespace {

constexpr std::uint32_t kCrossRed = 0xFFFF0000; // the colour of the cross over a de-activated symbol

// Division rounded towards minus infinity (a symbol may hang over the bitmap's top or left edge).
std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    // C++ division drops the fraction towards zero: -7 / 4 gives -1 with a remainder, which is
    // lowered to -2 here.
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

} // namespace

int markerSize(MarkerStyle style)
{
    return style == MarkerStyle::Bright ? 9 : 5;
}

std::int64_t viewPixelOf(std::int64_t b, std::int64_t bitmapSize, std::int64_t viewSize)
{
    if (bitmapSize <= 0)
        return 0;
    // Doubling both sides keeps the half pixel in integers. For a bitmap 800 wide in a view of
    // 100, b = 12 gives 25 * 100 / 1600 = 1, and b = -4 gives -1, not 0, so it stays outside the
    // view.
    return floorDiv((2 * b + 1) * viewSize, 2 * bitmapSize);
}

void paintMarkers(QImage &part, QRect partRect, QSize view, QSize bitmap,
                  const std::vector<MapMarker> &markers)
{
    if (markers.empty() || part.isNull() || part.depth() != 32 || part.size() != partRect.size() ||
        bitmap.isEmpty() || view.isEmpty())
        return;
    const int left = partRect.left();
    const int top = partRect.top();
    const int right = partRect.right();
    const int bottom = partRect.bottom();
    auto *bits = reinterpret_cast<std::uint32_t *>(part.bits());
    const qsizetype stride = part.bytesPerLine() / 4;
    // A pixel at view position (x, y), when the part holds it.
    const auto put = [&](std::int64_t x, std::int64_t y, std::uint32_t colour) {
        if (x >= left && x <= right && y >= top && y <= bottom)
            bits[(y - top) * stride + (x - left)] = colour;
    };
    for (const MapMarker &m : markers) {
        const int size = markerSize(m.style);
        const std::int64_t x0 = viewPixelOf(m.x, bitmap.width(), view.width()) - size / 2;
        const std::int64_t y0 = viewPixelOf(m.y, bitmap.height(), view.height()) - size / 2;
        // right and bottom are the last pixels inside, while x0 + size is one past the marker,
        // hence the differing comparisons. What passes overlaps the part, so the fill below never
        // gets a reversed range.
        if (x0 > right || y0 > bottom || x0 + size <= left || y0 + size <= top)
            continue;
        if (m.style != MarkerStyle::CrossOnly) {
            const std::int64_t fromX = std::max<std::int64_t>(x0, left);
            const std::int64_t toX = std::min<std::int64_t>(x0 + size - 1, right);
            for (std::int64_t y = std::max<std::int64_t>(y0, top);
                 y <= std::min<std::int64_t>(y0 + size - 1, bottom); ++y)
                std::fill(bits + (y - top) * stride + (fromX - left),
                          bits + (y - top) * stride + (toX - left) + 1, m.colour);
        }
        if (m.style == MarkerStyle::Struck || m.style == MarkerStyle::CrossOnly)
            for (int i = 0; i < size; ++i) {
                // Both diagonals advance one row per step; at size 5 they meet in the middle pixel
                // at i = 2.
                put(x0 + i, y0 + i, kCrossRed);
                put(x0 + size - 1 - i, y0 + i, kCrossRed);
            }
    }
}

} // namespace vandor
