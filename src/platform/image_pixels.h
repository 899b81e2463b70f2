#pragma once

#include <cstdint>

#include <QImage>

#include "platform/nearest_sampling.h"

namespace vandor {

// The pixels of an RGB32 image for sampleNearest.
inline SourcePixels sourcePixels(const QImage &image)
{
    return {reinterpret_cast<const std::uint32_t *>(image.constBits()), image.width(), image.height(),
            image.bytesPerLine() / 4};
}

// The top-left width x height pixels of an RGB32 image, to be written.
inline TargetPixels targetPixels(QImage &image, int width, int height)
{
    return {reinterpret_cast<std::uint32_t *>(image.bits()), width, height, image.bytesPerLine() / 4};
}

} // namespace vandor
