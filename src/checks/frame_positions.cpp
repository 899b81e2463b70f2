// The pixel of a position in the frame of zoom 1.00, as the position checks see it: in 64-bit
// reals where that gives the 80-bit conversions' result, by those conversions elsewhere.

#include "checks/validation.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "checks/validation_internal.h"
#include "geometry/conversions.h"

namespace vandor {

using checking::kFrameHeight;
using checking::kFrameWidth;

namespace {

// The largest view the zoom reaches (8.00); a bitmap is never larger than it.
constexpr int kLargestViewWidth = 8 * kFrameWidth;
constexpr int kLargestViewHeight = 8 * kFrameHeight;

// 1 / cos baseLat of the map: its magnitude is the largest parallel ratio the map has.
long double inverseCosBaseLat(const MapCalibration &cal)
{
    return 1.0L / cal.cosBaseLat;
}

// Whether the position converts to view and bitmap pixels without leaving the 32-bit integers the
// conversions return: the checked view conversion at the largest view, which bounds every view and
// bitmap the editor shows. The plain conversions keep only the low 32 bits of a result, so a
// hostile coordinate would otherwise wrap around to some pixel inside the picture. A coordinate
// that is not a number does not fit either (the checked conversions read it as 0). `column` and
// `row` are the linear column and the row of the frame at zoom 1.00.
bool positionFitsConversions(long double lat, long double lon, long double column, long double row,
                             const MapCalibration &cal)
{
    if (!std::isfinite(lat) || !std::isfinite(lon))
        return false;
    // At the largest view the checked column is nearest(r * 8 * column) plus a shift of at most
    // 1000 * |r| + 1001 pixels, and |r| <= 1 / |cos baseLat|: a position well inside these bounds
    // fits without the 80-bit cosine the checked conversion takes. The margin covers the rounding
    // of the bound and the last bits in which 8 * column may differ from the larger view's column.
    constexpr long double kInside = 2147483647.0L - 4096.0L;
    constexpr long double kZoom = static_cast<long double>(kLargestViewWidth / kFrameWidth);
    if (fabsl(kZoom * row) < kInside &&
        (fabsl(kZoom * column) + 1000.0L) * fabsl(inverseCosBaseLat(cal)) + 1002.0L < kInside)
        return true;
    return checkedViewPosition(lon, lat, cal, kLargestViewWidth, kLargestViewHeight).has_value();
}

// Within this distance of a half, a column computed with a 64-bit cosine might round the other
// way than the 80-bit one; the cosine's error moves the column by less than 1e-11 pixels.
constexpr long double kRoundingMargin = 1e-6L;

bool nearHalf(long double v)
{
    return fabsl(v - floorl(v) - 0.5L) < kRoundingMargin;
}

} // namespace

// viewX's 80-bit cosine costs more than all the other checks of a record together; the 64-bit
// cosine gives the same two rounded terms wherever neither lies near a half, and viewX itself
// decides the rest.
// viewX at the frame from its linear column q = (lon - leftLon) / (lonSpan / 4000).
std::int32_t frameColumnOf(long double lat, long double lon, long double q, const MapCalibration &cal)
{
    const long double ratio =
        static_cast<long double>(std::cos(static_cast<double>(lat * kRadiansPerDegree))) *
        inverseCosBaseLat(cal);
    const long double linear = ratio * q;
    const long double shift = (ratio * 1000.0L) * (-1.0L) + 1000.0L;
    if (nearHalf(linear) || nearHalf(shift))
        return viewX(lon, lat, cal, kFrameWidth);
    return static_cast<std::int32_t>(llrintl(linear) + llrintl(shift));
}

std::int32_t frameColumn(long double lat, long double lon, const MapCalibration &cal)
{
    return frameColumnOf(lat, lon,
                         (lon - cal.leftLon) / (cal.lonSpan / static_cast<long double>(kFrameWidth)), cal);
}

namespace {

// Up to this magnitude a column, a shift or a row computed in 64-bit reals lies within 1e-7 pixels
// of the 80-bit one (a few units in the last place of each step, and the cosine's error), far
// inside kFastMargin; beyond it the position is far off the map and goes the 80-bit way.
constexpr double kFastLimit = 4194304.0; // 2^22
constexpr double kFastMargin = 1e-6;

// The nearest integer to v (|v| < 2^22) when v lies at least kFastMargin from a half, so that the
// 80-bit value, which differs from v by far less, rounds to the same integer; false near a half.
bool roundedClearOfHalf(double v, std::int32_t &out)
{
    // Shifted into [2^22, 2^24), where the conversion to an integer is the floor and the sum is
    // exact to 2^-30.
    constexpr double kShift = 8388608.0; // 2^23
    const double t = v + (kShift + 0.5);
    const auto whole = static_cast<std::int64_t>(t);
    const double fraction = t - static_cast<double>(whole);
    if (fraction < kFastMargin || fraction > 1.0 - kFastMargin)
        return false;
    out = static_cast<std::int32_t>(whole - static_cast<std::int64_t>(kShift));
    return true;
}

} // namespace

FramePositions::FramePositions(const MapCalibration &cal)
    : cal_(cal), stepX_(cal.lonSpan / static_cast<long double>(kFrameWidth)),
      stepY_(cal.latSpan / static_cast<long double>(kFrameHeight)),
      leftLon_(static_cast<double>(cal.leftLon)), topLat_(static_cast<double>(cal.topLat)),
      columnsPerDegree_(static_cast<double>(1.0L / stepX_)),
      rowsPerDegree_(static_cast<double>(1.0L / stepY_)),
      inverseCosBaseLat_(static_cast<double>(inverseCosBaseLat(cal)))
{
}

std::optional<PixelPosition> FramePositions::operator()(float lat, float lon) const
{
    // viewX = nearest(ratio * column) + nearest(1000 - ratio * 1000) and viewY = nearest(row), each
    // term here within a few units in the last place of 64 bits. A position not finite gives a
    // column or row that is not a number and goes the exact way.
    const double latitude = lat;
    const double column = (static_cast<double>(lon) - leftLon_) * columnsPerDegree_;
    const double row = (topLat_ - latitude) * rowsPerDegree_;
    // The parallel ratio by the 64-bit cosine, within a unit in the last place.
    const double r = std::cos(latitude * static_cast<double>(kRadiansPerDegree)) * inverseCosBaseLat_;
    const double linear = r * column;
    const double shift = 1000.0 - r * 1000.0;
    std::int32_t x = 0, meridian = 0, y = 0;
    // Within the limits every term fits, and so does the checked conversion at the largest view:
    // eight times the column and the row, well inside 32 bits.
    if (std::fabs(linear) < kFastLimit && std::fabs(shift) < kFastLimit && std::fabs(row) < kFastLimit &&
        roundedClearOfHalf(linear, x) && roundedClearOfHalf(shift, meridian) && roundedClearOfHalf(row, y))
        return PixelPosition{x + meridian, y};
    return exact(lat, lon);
}

std::optional<PixelPosition> FramePositions::exact(long double lat, long double lon) const
{
    // The linear column and the row as viewX and viewY form them (the same steps, divided by).
    const long double column = (lon - cal_.leftLon) / stepX_;
    const long double row = (cal_.topLat - lat) / stepY_;
    if (!positionFitsConversions(lat, lon, column, row, cal_))
        return std::nullopt;
    // viewY: the row to the nearest integer, which fits since the position does.
    return PixelPosition{frameColumnOf(lat, lon, column, cal_), static_cast<std::int32_t>(llrintl(row))};
}

FramePlacement framePlacement(long double lat, long double lon, const MapCalibration &cal)
{
    // The steps as the validator keeps them: the frame's degrees per pixel.
    const long double column = (lon - cal.leftLon) / (cal.lonSpan / static_cast<long double>(kFrameWidth));
    const long double row = (cal.topLat - lat) / (cal.latSpan / static_cast<long double>(kFrameHeight));
    FramePlacement p;
    if (!positionFitsConversions(lat, lon, column, row, cal))
        return p;
    p.fits = true;
    p.x = frameColumnOf(lat, lon, column, cal);
    p.y = static_cast<std::int32_t>(llrintl(row));
    p.onMap = p.x >= 0 && p.x < kFrameWidth && p.y >= 0 && p.y < kFrameHeight;
    return p;
}

} // namespace vandor
