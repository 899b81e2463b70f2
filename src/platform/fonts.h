#pragma once

#include <QFont>

namespace vandor {

// The windows were designed with "MS Sans Serif" / "Microsoft Sans Serif" and "Courier New"; we
// use the metric-compatible Liberation faces (a sans-serif and a fixed-pitch one) at the stated
// pixel sizes.
QFont sansFont(int pixelSize);
QFont fixedFont(int pixelSize);

} // namespace vandor
