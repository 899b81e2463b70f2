#pragma once

#include <cstdint>
#include <vector>

namespace vandor::demo {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    bool operator==(const Rgb &) const = default;
};

// A point in pixels of a picture, with sub-pixel precision.
struct PointF {
    double x = 0;
    double y = 0;
};

// A picture of RGB pixels, rows top to bottom, with the few drawing operations the map pictures
// need. Everything is clipped at the edges and uses integer or plain IEEE arithmetic only, so a
// picture is the same bytes on every machine.
class RgbImage {
public:
    RgbImage(int width, int height, Rgb fill = {});

    int width() const { return width_; }
    int height() const { return height_; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    Rgb at(int x, int y) const;
    void set(int x, int y, Rgb c);
    // c over the pixel with the given opacity, 0 (nothing) .. 256 (all of c).
    void blend(int x, int y, Rgb c, int alpha);

    void fillRect(int x0, int y0, int x1, int y1, Rgb c); // x0..x1-1, y0..y1-1
    void frameRect(int x0, int y0, int x1, int y1, Rgb c);
    void fillDisc(int cx, int cy, int radius, Rgb c);
    // A line of the given half-width (0 is one pixel wide), drawn as discs along its pixels.
    void drawLine(int x0, int y0, int x1, int y1, int radius, Rgb c);
    // Joins the points; `dash` > 0 draws `dash` pixels and leaves `dash` pixels out in turn.
    void drawPolyline(const std::vector<PointF> &points, int radius, Rgb c, int dash = 0);
    // Fills the inside of the polygon (even-odd rule, pixel centres), blending with `alpha`.
    void fillPolygon(const std::vector<PointF> &points, Rgb c, int alpha = 256);

    const std::vector<std::uint8_t> &bytes() const { return pixels_; } // R, G, B per pixel

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};

} // namespace vandor::demo
