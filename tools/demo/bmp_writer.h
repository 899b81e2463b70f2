#pragma once

#include "common/file_io.h"
#include "demo/raster.h"

namespace vandor::demo {

// The picture as a Windows bitmap file: 24 bits per pixel, rows bottom-up in B, G, R order, each
// row padded to a multiple of 4 bytes, 2835 pixels per metre (72 dpi), no palette.
Bytes encodeBmp24(const RgbImage &image);

} // namespace vandor::demo
