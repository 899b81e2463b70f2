#include "demo/bmp_writer.h"

#include <cstdint>

namespace vandor::demo {

namespace {

void put16(Bytes &out, std::size_t at, std::uint16_t v)
{
    out[at] = static_cast<std::uint8_t>(v & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void put32(Bytes &out, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

} // namespace

Bytes encodeBmp24(const RgbImage &image)
{
    constexpr std::size_t kFileHeader = 14;
    constexpr std::size_t kInfoHeader = 40;
    const auto w = static_cast<std::size_t>(image.width());
    const auto h = static_cast<std::size_t>(image.height());
    const std::size_t rowBytes = (w * 3 + 3) / 4 * 4;
    const std::size_t dataSize = rowBytes * h;
    Bytes out(kFileHeader + kInfoHeader + dataSize, 0);

    out[0] = 'B';
    out[1] = 'M';
    put32(out, 2, static_cast<std::uint32_t>(out.size()));
    put32(out, 10, kFileHeader + kInfoHeader); // offset of the pixels
    put32(out, 14, kInfoHeader);
    put32(out, 18, static_cast<std::uint32_t>(w));
    put32(out, 22, static_cast<std::uint32_t>(h)); // positive height: bottom-up rows
    put16(out, 26, 1);                             // planes
    put16(out, 28, 24);                            // bits per pixel
    put32(out, 30, 0);                             // no compression
    put32(out, 34, static_cast<std::uint32_t>(dataSize));
    put32(out, 38, 2835);
    put32(out, 42, 2835);

    const std::uint8_t *src = image.bytes().data();
    for (std::size_t y = 0; y < h; ++y) {
        const std::uint8_t *row = src + (h - 1 - y) * w * 3;
        std::uint8_t *dst = out.data() + kFileHeader + kInfoHeader + y * rowBytes;
        for (std::size_t x = 0; x < w; ++x) {
            dst[3 * x] = row[3 * x + 2];
            dst[3 * x + 1] = row[3 * x + 1];
            dst[3 * x + 2] = row[3 * x];
        }
    }
    return out;
}

} // namespace vandor::demo
