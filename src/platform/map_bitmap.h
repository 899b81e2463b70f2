#pragma once

#include <QImage>

namespace vandor {

// A fresh RGB32 bitmap of a map's size, for the map pictures and the working bitmap. A picture of
// 48 MB in fresh memory costs the kernel about as much as decoding it when the memory is given
// page by page, so on Linux a bitmap of 8 MB and more asks for huge pages (one fault and one
// clearing for every 2 MB); elsewhere, or when the system has none to give, it is an ordinary
// image. Null when there is no memory for it.
QImage newMapBitmap(int width, int height);

} // namespace vandor
