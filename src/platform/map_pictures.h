#pragma once

#include <filesystem>

#include <QImage>

#include "common/result.h"

namespace vandor {

// The two pictures of the loaded map: the clean one, as read from the file and never drawn on,
// and the working bitmap that the map view shows and the symbols are painted into. A full redraw
// (LandmarkPainter) copies the clean picture back over the working one.
//
// A map picture is about 48 MB (4000 x 3000 at 32 bits). Touching a fresh buffer of that size
// costs as much as decoding the file, so the buffers are kept and reused: a load decodes into a
// spare buffer (the clean picture stays intact should the file turn out to be broken) and swaps
// it in; the redraw copies into the working bitmap's own buffer.
class MapPictures {
public:
    // Reads the picture file into the clean picture. On failure nothing changes and the error
    // names the file and the reader's reason. A BMP file that does not hold every pixel of its
    // picture (cut short, pixel data placed beyond its end, a compressed stream that stops short
    // or skips pixels) is refused.
    Result<void> load(const std::filesystem::path &path);

    QImage &working() { return working_; }
    const QImage &working() const { return working_; }
    const QImage &clean() const { return clean_; }

private:
    QImage clean_;
    QImage spare_;
    QImage working_;
};

} // namespace vandor
