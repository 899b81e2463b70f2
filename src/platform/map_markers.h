#pragma once

#include <cstdint>
#include <vector>

#include <QImage>
#include <QRect>
#include <QSize>

namespace vandor {

// Below zoom 1.00 the symbols painted into the map bitmap shrink with it until a 16-pixel symbol
// is two pixels wide at 1/8 and cannot be made out. The view then paints a marker of a fixed size
// in screen pixels at each landmark's place, over the scaled map and never into the bitmap.

enum class MarkerStyle : std::uint8_t {
    Plain,     // 5 x 5 in the colour: a symbol drawn dimmed
    Bright,    // 9 x 9 in the colour: a symbol drawn bright (the selected one, or all highlighted)
    Struck,    // 5 x 5 in the colour with a red cross over it: a de-activated landmark
    CrossOnly, // the red cross alone: a de-activated landmark whose type has no symbol
};

struct MapMarker {
    std::int32_t x = 0; // the bitmap pixel the symbol's top-left corner mark is drawn on
    std::int32_t y = 0;
    std::uint32_t colour = 0; // the symbol's main colour (0xAARRGGBB, opaque)
    MarkerStyle style = MarkerStyle::Plain;
};

// The side of a marker in screen pixels.
int markerSize(MarkerStyle style);

// The view pixel on which bitmap pixel `b` shows when a bitmap `bitmapSize` wide is stretched over
// a view `viewSize` wide: the one under the middle of the bitmap pixel (the view samples bitmap
// column v * bitmapSize / viewSize for view column v). Works for positions outside the bitmap too.
std::int64_t viewPixelOf(std::int64_t b, std::int64_t bitmapSize, std::int64_t viewSize);

// Paints `markers`, in order, into `part`: the pixels of the view rectangle `partRect` of a view of
// size `view` onto which a bitmap of size `bitmap` is stretched. Each marker is centred on the
// view pixel of its bitmap position and clipped to the part. `part` must be 32 bits per pixel and
// of partRect's size; the cost is one pass over the markers plus the pixels they cover.
void paintMarkers(QImage &part, QRect partRect, QSize view, QSize bitmap,
                  const std::vector<MapMarker> &markers);

} // namespace vandor
