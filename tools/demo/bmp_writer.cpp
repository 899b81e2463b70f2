/*
 * Lays out the two headers at fixed byte offsets in a buffer sized up front, then copies the
 * pixels row by row behind them, reversing the row order and the channel order.
 */
#include "demo/bmp_writer.h"

#include <cstdint>

#include "common/byte_order.h"

namespace vandor::demo {

Bytes encodeBmp24(const RgbImage &image)
{
    constexpr std::size_t kFileHeader = 14;
    constexpr std::size_t kInfoHeader = 40;
    const auto w = static_cast<std::size_t>(image.width());
    const auto h = static_cast<std::size_t>(image.height());
    // Rounds up to a multiple of 4: a width of 5 needs 15 bytes and gets 16.
    const std::size_t rowBytes = (w * 3 + 3) / 4 * 4;
    const std::size_t dataSize = rowBytes * h;
    // Filling with zeros also settles the row padding and the header fields not written below.
    Bytes out(kFileHeader + kInfoHeader + dataSize, 0);

    out[0] = 'B';
    out[1] = 'M';
    putU32(out.data() + 2, static_cast<std::uint32_t>(out.size()));
    putU32(out.data() + 10, kFileHeader + kInfoHeader); // offset of the pixels
    putU32(out.data() + 14, kInfoHeader);
    putU32(out.data() + 18, static_cast<std::uint32_t>(w));
    putU32(out.data() + 22, static_cast<std::uint32_t>(h)); // positive height: bottom-up rows
    putU16(out.data() + 26, 1);                             // planes
    putU16(out.data() + 28, 24);                            // bits per pixel
    putU32(out.data() + 30, 0);                             // no compression
    putU32(out.data() + 34, static_cast<std::uint32_t>(dataSize));
    putU32(out.data() + 38, 2835);
    putU32(out.data() + 42, 2835);

    const std::uint8_t *src = image.bytes().data();
    for (std::size_t y = 0; y < h; ++y) {
        // The source rows are packed without padding, so they step by w * 3 while the output steps
        // by rowBytes; output row 0 takes the last source row.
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
