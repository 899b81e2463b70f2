#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <QImage>

namespace vandor {

// A 16 x 16 picture with a transparency mask, the unit of an image list.
struct MaskedImage {
    static constexpr int kSize = 16;

    std::array<QRgb, kSize * kSize> pixels{};
    std::array<std::uint16_t, kSize> mask{};  // bit x of mask[y]: pixel (x, y) is opaque
    std::array<QRgb, kSize * kSize> select{}; // all ones where opaque: lets a row blend without branches

    bool opaque(int x, int y) const { return (mask[static_cast<std::size_t>(y)] >> x) & 1u; }
    QRgb pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y * kSize + x)]; }
    void set(int x, int y, QRgb colour);
    void clear(int x, int y);

    // The picture as an image with an alpha channel (for showing it outside the map).
    QImage toImage() const;
};

// Copies the opaque pixels of `image` into `target` with the image's top-left pixel at (x, y);
// parts outside the target are clipped. Writes straight into the scan lines: the map redraw paints
// tens of thousands of these. `target` must have 32 bits per pixel.
void drawMasked(QImage &target, const MaskedImage &image, int x, int y);

// The pixels of a 32-bit image, taken once for many draws (no detach or size checks per draw).
struct PixelRows {
    uchar *bits = nullptr;
    qsizetype stride = 0;
    int width = 0;
    int height = 0;

    static PixelRows of(QImage &image)
    {
        if (image.isNull() || image.depth() != 32)
            return {};
        return {image.bits(), image.bytesPerLine(), image.width(), image.height()};
    }
    QRgb *line(int y) const { return reinterpret_cast<QRgb *>(bits + y * stride); }
};

// drawMasked limited to the target's rows top..bottom-1.
void drawMaskedRows(const PixelRows &target, const MaskedImage &image, int x, int y, int top, int bottom);

// A list of masked images drawn transparently by index; an index with no image draws nothing.
class ImageList {
public:
    void add(const MaskedImage &image) { images_.push_back(image); }
    int count() const { return static_cast<int>(images_.size()); }
    const MaskedImage *image(int index) const
    {
        return index >= 0 && index < count() ? &images_[static_cast<std::size_t>(index)] : nullptr;
    }
    void draw(QImage &target, int index, int x, int y) const
    {
        if (const MaskedImage *img = image(index))
            drawMasked(target, *img, x, y);
    }

private:
    std::vector<MaskedImage> images_;
};

} // namespace vandor
