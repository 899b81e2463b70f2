/*
 * Draws into a picture held as rows of three bytes per pixel. The shapes build on one another:
 * rectangles, discs, lines and polygons end in set or blend, which ignore pixels outside the
 * picture, so callers may pass coordinates beyond the border. Rectangles exclude their right and
 * lower ends, while lines include both end points.
 */
#include "demo/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vandor::demo {

RgbImage::RgbImage(int width, int height, Rgb fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height * 3)
{
    for (std::size_t i = 0; i < pixels_.size(); i += 3) {
        pixels_[i] = fill.r;
        pixels_[i + 1] = fill.g;
        pixels_[i + 2] = fill.b;
    }
}

Rgb RgbImage::at(int x, int y) const
{
    if (!contains(x, y))
        return {};
    // Widened before multiplying, so that the index of a large picture does not overflow int.
    const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 3;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
}

void RgbImage::set(int x, int y, Rgb c)
{
    if (!contains(x, y))
        return;
    const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 3;
    pixels_[i] = c.r;
    pixels_[i + 1] = c.g;
    pixels_[i + 2] = c.b;
}

void RgbImage::blend(int x, int y, Rgb c, int alpha)
{
    if (!contains(x, y))
        return;
    const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 3;
    // alpha counts in 256ths, and 128 rounds to nearest. Under 200, over 100 and alpha 96 give
    // (32000 + 9600 + 128) >> 8 = 163.
    const auto mix = [alpha](std::uint8_t under, std::uint8_t over) {
        return static_cast<std::uint8_t>((under * (256 - alpha) + over * alpha + 128) >> 8);
    };
    pixels_[i] = mix(pixels_[i], c.r);
    pixels_[i + 1] = mix(pixels_[i + 1], c.g);
    pixels_[i + 2] = mix(pixels_[i + 2], c.b);
}

void RgbImage::fillRect(int x0, int y0, int x1, int y1, Rgb c)
{
    // After clipping, a rectangle that is reversed or wholly outside has no pixels left and the
    // loops do nothing.
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width_);
    y1 = std::min(y1, height_);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            set(x, y, c);
}

void RgbImage::frameRect(int x0, int y0, int x1, int y1, Rgb c)
{
    fillRect(x0, y0, x1, y0 + 1, c);
    // The - 1 keeps the border inside the area fillRect would cover with the same corners.
    fillRect(x0, y1 - 1, x1, y1, c);
    fillRect(x0, y0, x0 + 1, y1, c);
    fillRect(x1 - 1, y0, x1, y1, c);
}

void RgbImage::fillDisc(int cx, int cy, int radius, Rgb c)
{
    // Radius 1 gives r2 = 2 and a full 3 by 3 square; radius 0 gives a single pixel.
    const int r2 = radius * radius + radius; // a little rounder than the plain circle
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (dx * dx + dy * dy <= r2)
                set(cx + dx, cy + dy, c);
}

void RgbImage::drawLine(int x0, int y0, int x1, int y1, int radius, Rgb c)
{
    // Bresenham; far-away lines (a feature well outside the picture) are skipped whole.
    const int margin = radius + 1;
    // Skips a line when both ends lie beyond the same border; one that might cross the picture is
    // walked in full.
    if ((x0 < -margin && x1 < -margin) || (y0 < -margin && y1 < -margin) ||
        (x0 >= width_ + margin && x1 >= width_ + margin) ||
        (y0 >= height_ + margin && y1 >= height_ + margin))
        return;
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    // dy is negative, so one error term serves all directions. From (0,0) to (4,2) it starts at 2
    // and visits (1,1), (2,1), (3,2) and (4,2).
    int err = dx + dy;
    for (;;) {
        if (radius == 0)
            set(x0, y0, c);
        else
            fillDisc(x0, y0, radius, c);
        if (x0 == x1 && y0 == y1)
            break;
        // Both tests use the same e2, so x and y can advance together for a diagonal step.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

namespace {

int roundToInt(double v)
{
    // Halves go up for negative values too: -2.5 becomes -2, where lround would give -3.
    return static_cast<int>(std::floor(v + 0.5));
}

} // namespace

void RgbImage::drawPolyline(const std::vector<PointF> &points, int radius, Rgb c, int dash)
{
    if (dash <= 0) {
        for (std::size_t i = 1; i < points.size(); ++i)
            drawLine(roundToInt(points[i - 1].x), roundToInt(points[i - 1].y), roundToInt(points[i].x),
                     roundToInt(points[i].y), radius, c);
        return;
    }
    // Dashes follow the length along the whole line, so they run on across the corners.
    double walked = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const double ax = points[i - 1].x;
        const double ay = points[i - 1].y;
        const double len =
            std::sqrt((points[i].x - ax) * (points[i].x - ax) + (points[i].y - ay) * (points[i].y - ay));
        // About one step per pixel. The end point is left to the next piece, and a piece of zero
        // length still gets one step.
        const int steps = std::max(1, static_cast<int>(len));
        for (int s = 0; s < steps; ++s) {
            const double t = static_cast<double>(s) / steps;
            // With dash 18, lengths 0 to 17 are drawn, 18 to 35 left blank, and so on.
            const long phase = static_cast<long>(walked + t * len) / dash;
            if (phase % 2 == 0) {
                const int x = roundToInt(ax + t * (points[i].x - ax));
                const int y = roundToInt(ay + t * (points[i].y - ay));
                if (radius == 0)
                    set(x, y, c);
                else
                    fillDisc(x, y, radius, c);
            }
        }
        walked += len;
    }
}

void RgbImage::fillPolygon(const std::vector<PointF> &points, Rgb c, int alpha)
{
    if (points.size() < 3)
        return;
    double minY = points[0].y;
    double maxY = points[0].y;
    for (const PointF &p : points) {
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const int yStart = std::max(0, static_cast<int>(std::floor(minY)));
    const int yEnd = std::min(height_ - 1, static_cast<int>(std::ceil(maxY)));
    std::vector<double> crossings;
    for (int y = yStart; y <= yEnd; ++y) {
        // Rows are sampled at the pixel centre.
        const double cy = y + 0.5;
        crossings.clear();
        for (std::size_t i = 0; i < points.size(); ++i) {
            const PointF &a = points[i];
            const PointF &b = points[(i + 1) % points.size()];
            // Counting one end and not the other makes a corner exactly on cy count once where the
            // outline passes through. Level edges fail the test, so b.y - a.y is not zero.
            if ((a.y <= cy && b.y > cy) || (b.y <= cy && a.y > cy))
                crossings.push_back(a.x + (cy - a.y) / (b.y - a.y) * (b.x - a.x));
        }
        std::sort(crossings.begin(), crossings.end());
        // Sorted crossings pair up as entry and exit, the even-odd rule.
        for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
            // Takes the pixels whose centres lie between the crossings: 2.2 and 5.7 fill 2 to 5.
            const int x0 = std::max(0, static_cast<int>(std::ceil(crossings[k] - 0.5)));
            const int x1 = std::min(width_ - 1, static_cast<int>(std::floor(crossings[k + 1] - 0.5)));
            for (int x = x0; x <= x1; ++x)
                alpha >= 256 ? set(x, y, c) : blend(x, y, c, alpha);
        }
    }
}

} // namespace vandor::demo
