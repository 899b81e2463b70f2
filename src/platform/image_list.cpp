/*
 * Keeps small images whose pixels are either opaque or absent, and copies them into a target,
 * clipped to its edges and to a range of rows. Each image holds its shape twice, as one bit per
 * pixel and as a full word per pixel; set and clear update both with the colour, because drawing
 * reads the bits for clipped rows and the words for whole ones.
 */
#include "platform/image_list.h"

#include <algorithm>
#include <cstring>

namespace vandor {

void MaskedImage::set(int x, int y, QRgb colour)
{
    // Forces alpha to 255, so 0x00102030 is stored as 0xFF102030.
    pixels[static_cast<std::size_t>(y * kSize + x)] = colour | 0xFF000000u;
    mask[static_cast<std::size_t>(y)] |= static_cast<std::uint16_t>(1u << x);
    select[static_cast<std::size_t>(y * kSize + x)] = 0xFFFFFFFFu;
}

void MaskedImage::clear(int x, int y)
{
    pixels[static_cast<std::size_t>(y * kSize + x)] = 0;
    mask[static_cast<std::size_t>(y)] &= static_cast<std::uint16_t>(~(1u << x));
    select[static_cast<std::size_t>(y * kSize + x)] = 0;
}

QImage MaskedImage::toImage() const
{
    QImage out(kSize, kSize, QImage::Format_ARGB32);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            out.setPixel(x, y, opaque(x, y) ? pixel(x, y) : 0u);
    return out;
}

void drawMaskedRows(const PixelRows &target, const MaskedImage &image, int x, int y, int top, int bottom)
{
    constexpr int n = MaskedImage::kSize;
    const int w = target.width;
    top = std::max(top, 0);
    bottom = std::min(bottom, target.height);
    if (x >= w || x <= -n || y >= bottom || y + n <= top)
        return;
    // The visible part in image coordinates, end exclusive. With x = -3 the columns start at 3,
    // and dst[3] below is then column 0 of the target.
    const int c0 = std::max(0, -x);
    const int c1 = std::min(n, w - x);
    const int r0 = std::max(0, top - y);
    const int r1 = std::min(n, bottom - y);
    for (int r = r0; r < r1; ++r) {
        const unsigned rowMask = image.mask[static_cast<std::size_t>(r)];
        // A row without opaque pixels would leave the target unchanged.
        if (!rowMask)
            continue;
        QRgb *dst = target.line(y + r) + x;
        const QRgb *src = image.pixels.data() + r * n;
        const QRgb *sel = image.select.data() + r * n;
        // With clipped columns the blend would read and write outside the target row, so those
        // rows go pixel by pixel.
        if (c0 == 0 && c1 == n) {
            // The whole row lies inside: a branch-free blend by the select mask. The blend goes
            // into a row of its own, which nothing else can point into, so the compiler is free
            // to vectorise it.
            QRgb blend[n];
            for (int c = 0; c < n; ++c)
                blend[c] = (dst[c] & ~sel[c]) | (src[c] & sel[c]);
            std::memcpy(dst, blend, sizeof blend);
        } else {
            for (int c = c0; c < c1; ++c)
                if ((rowMask >> c) & 1u)
                    dst[c] = src[c];
        }
    }
}

void drawMasked(QImage &target, const MaskedImage &image, int x, int y)
{
    const PixelRows rows = PixelRows::of(target);
    drawMaskedRows(rows, image, x, y, 0, rows.height);
}

} // namespace vandor
