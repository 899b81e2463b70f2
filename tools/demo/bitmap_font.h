#pragma once

#include <string_view>

#include "demo/raster.h"

namespace vandor::demo {

// The map pictures carry their labels in our own small pixel font, so that a picture comes out
// the same bytes on every machine whatever fonts are installed. Texts are Windows-1252 bytes,
// like the landmark names: the accented letters of French, Flemish and German place names are
// drawn as their base letter with the accent on top.
//
// A glyph cell is 11 rows high at scale 1: 2 rows for accents over capitals, 7 rows of body and
// 2 rows for descenders; glyphs are as wide as their pattern plus one column of spacing.
class BitmapFont {
public:
    static constexpr int kCellHeight = 11;

    // Whether every byte of the text has a glyph.
    static bool canDraw(std::string_view text);
    // Width and height in pixels of the text at `scale`.
    static int textWidth(std::string_view text, int scale);
    static int textHeight(int scale) { return kCellHeight * scale; }

    // Draws the text with its cell's top-left corner at (x, y). A byte without a glyph draws a
    // small box, so a gap in the font shows instead of vanishing.
    static void drawText(RgbImage &image, int x, int y, std::string_view text, int scale, Rgb colour);
    // The same over a halo of `halo` one scale step wide, which keeps labels readable on any
    // background.
    static void drawLabel(RgbImage &image, int x, int y, std::string_view text, int scale, Rgb colour,
                          Rgb halo);
};

} // namespace vandor::demo
