#include "platform/image_list.h"

#include <algorithm>

namespace vandor {

void MaskedImage::set(int x, int y, QRgb colour)
{
    pixels[static_cast<std::size_t>(y * kSize + x)] = colour | 0xFF000000u;
    mask[static_cast<std::size_t>(y)] |= static_cast<std::uint16_t>(1u << x);
}

void MaskedImage::clear(int x, int y)
{
    pixels[static_cast<std::size_t>(y * kSize + x)] = 0;
    mask[static_cast<std::size_t>(y)] &= static_cast<std::uint16_t>(~(1u << x));
}

QImage MaskedImage::toImage() const
{
    QImage out(kSize, kSize, QImage::Format_ARGB32);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            out.setPixel(x, y, opaque(x, y) ? pixel(x, y) : 0u);
    return out;
}

void drawMasked(QImage &target, const MaskedImage &image, int x, int y)
{
    constexpr int n = MaskedImage::kSize;
    const int w = target.width();
    const int h = target.height();
    if (x >= w || y >= h || x <= -n || y <= -n || target.depth() != 32)
        return;
    const int c0 = std::max(0, -x);
    const int c1 = std::min(n, w - x);
    const int r0 = std::max(0, -y);
    const int r1 = std::min(n, h - y);
    for (int r = r0; r < r1; ++r) {
        const unsigned bits = image.mask[static_cast<std::size_t>(r)];
        if (!bits)
            continue;
        auto *dst = reinterpret_cast<QRgb *>(target.scanLine(y + r)) + x;
        const QRgb *src = image.pixels.data() + r * n;
        for (int c = c0; c < c1; ++c)
            if ((bits >> c) & 1u)
                dst[c] = src[c];
    }
}

} // namespace vandor
