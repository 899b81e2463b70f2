#pragma once

#include <QImage>
#include <QRect>

#include "objects/lo_file.h"

namespace vandor {

// Colours of the object marks: every object lime green, the picked one (and every object on the
// same spot as it) pure red.
inline constexpr QRgb kObjectColour = 0xFF00FF00;
inline constexpr QRgb kSelectedObjectColour = 0xFFFF0000;

// Nearest whole number, halves to even (the default rounding mode of the FPU).
long long roundHalfEven(double value);

// Marks one object of an LO file as a single pixel of `picture`. The offsets are feet from the
// landmark, which sits at (cx, cy); sx and sy are feet per picture pixel. The offset is turned by
// rotation + 270 degrees, so that with rotation 0 an object's X offset points up the picture and
// its Y offset to the right, and the landmark's rotation turns both clockwise. The mark is red when
// an object is picked (`selected` not null) and `obj` lies on its x and y as stored; a mark that
// falls outside the picture is not drawn.
void plotObject(QImage &picture, const loObj &obj, int cx, int cy, double sx, double sy, double rotation,
                const loObj *selected);

// Fills the top-left dstWidth x dstHeight pixels of `dest` with `square` of the map picture
// enlarged (or copied, at the same size) by nearest-neighbour sampling: destination column x
// shows map column square.left() + x * square.width() / dstWidth. Whatever of the square lies
// beyond the map, and the whole area for an empty square, shows black. `dest` is RGB32.
void copyMapSquare(const QImage &map, const QRect &square, QImage &dest, int dstWidth, int dstHeight);

// "- mag": half a size, halves rounded to even (1 gives 0, 3 gives 2, 5 gives 2).
int halveRounded(int size);

// The value an up-down shows for an object offset: the offset rounded (halves to even) and held
// to the 16-bit range the control can store.
int upDownValueForOffset(float offset);

} // namespace vandor
