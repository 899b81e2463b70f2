#include "geometry/conversions.h"

#include <cmath>
#include <limits>
#include <optional>

namespace vandor {
namespace {

// Nearest integer, halves to even: llrintl in the default rounding mode, which nothing in the
// program changes. A value that is not finite (a view or bitmap size of 0) gives 0 and one beyond
// 64 bits saturates, so llrintl never sees a value it cannot represent.
std::int64_t nearest(long double v)
{
    if (std::isnan(v) || std::isinf(v))
        return 0;
    constexpr long double kLimit = 9223372036854775808.0L; // 2^63
    if (v >= kLimit)
        return std::numeric_limits<std::int64_t>::max();
    if (v < -kLimit)
        return std::numeric_limits<std::int64_t>::min();
    return llrintl(v);
}

// A 64-bit result cut to its low 32 bits, as a 32-bit signed integer.
std::int32_t low32(std::int64_t v)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}

// a + b in 64 bits without undefined overflow (only reachable with saturated values).
std::int64_t add64(std::int64_t a, std::int64_t b)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

long double radians(long double degrees)
{
    return degrees * kRadiansPerDegree;
}

// The meridian shift from cos(lat) already computed by the caller.
std::int32_t shiftFromCos(long double cosLat, const MapCalibration &cal, long double *lastParallelRatio)
{
    const long double r = cosLat / cal.cosBaseLat;
    if (lastParallelRatio != nullptr)
        *lastParallelRatio = r;
    return low32(nearest((r * 1000.0L) * (-1.0L) + 1000.0L));
}

// The checked form of low32(add64(nearest(v), shift)): the same value when it fits 32 bits,
// none when it does not. A NaN real part counts as 0 as in nearest.
std::optional<std::int32_t> fitting(long double v, std::int32_t shift)
{
    if (std::isnan(v))
        v = 0;
    // Beyond 2^40 no shift of a few pixels brings the sum back into 32 bits (this also refuses
    // the infinities); below it llrintl and the sum are exact.
    constexpr long double kFar = 1099511627776.0L; // 2^40
    if (!(std::fabs(v) < kFar))
        return std::nullopt;
    const std::int64_t sum = llrintl(v) + static_cast<std::int64_t>(shift);
    if (sum < std::numeric_limits<std::int32_t>::min() || sum > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(sum);
}

// A column before its step to an integer: the real part and the meridian shift.
struct ColumnParts {
    long double real;
    std::int32_t shift;
};

ColumnParts viewColumn(long double lon, long double lat, const MapCalibration &cal, int viewW,
                       long double *lastParallelRatio)
{
    const long double step = cal.lonSpan / static_cast<long double>(viewW);
    const long double q = (lon - cal.leftLon) / step;
    const long double cosLat = cosl(radians(lat));
    const long double r = cosLat / cal.cosBaseLat;
    return {r * q, shiftFromCos(cosLat, cal, lastParallelRatio)};
}

ColumnParts bitmapColumn(long double lon, long double lat, const MapCalibration &cal, int viewW, int bitmapW,
                         long double *lastParallelRatio)
{
    const long double step = cal.lonSpan / static_cast<long double>(viewW);
    // Scaled to the bitmap first, then the ratio applied in two steps; this order is kept so the
    // symbols land on exactly the pixels they always did.
    long double v =
        (static_cast<long double>(bitmapW) / static_cast<long double>(viewW)) * ((lon - cal.leftLon) / step);
    const long double cosLat = cosl(radians(lat));
    v = v * cosLat;
    v = v / cal.cosBaseLat;
    return {v, shiftFromCos(cosLat, cal, lastParallelRatio)};
}

long double viewRow(long double lat, const MapCalibration &cal, int viewH)
{
    const long double step = cal.latSpan / static_cast<long double>(viewH);
    return (cal.topLat - lat) / step;
}

long double bitmapRow(long double lat, const MapCalibration &cal, int viewH, int bitmapH)
{
    const long double step = cal.latSpan / static_cast<long double>(viewH);
    return (static_cast<long double>(bitmapH) / static_cast<long double>(viewH)) *
           ((cal.topLat - lat) / step);
}

std::int32_t plain(const ColumnParts &c)
{
    return low32(add64(nearest(c.real), c.shift));
}

} // namespace

long double cosDegrees(long double degrees)
{
    return cosl(radians(degrees));
}

long double parallelRatio(long double lat, const MapCalibration &cal)
{
    return cosl(radians(lat)) / cal.cosBaseLat;
}

std::int32_t meridianShift(long double lat, const MapCalibration &cal, long double *lastParallelRatio)
{
    return shiftFromCos(cosl(radians(lat)), cal, lastParallelRatio);
}

std::int32_t viewX(long double lon, long double lat, const MapCalibration &cal, int viewW,
                   long double *lastParallelRatio)
{
    return plain(viewColumn(lon, lat, cal, viewW, lastParallelRatio));
}

std::int32_t viewY(long double lat, const MapCalibration &cal, int viewH)
{
    return low32(nearest(viewRow(lat, cal, viewH)));
}

std::int32_t bitmapX(long double lon, long double lat, const MapCalibration &cal, int viewW, int bitmapW,
                     long double *lastParallelRatio)
{
    return plain(bitmapColumn(lon, lat, cal, viewW, bitmapW, lastParallelRatio));
}

std::int32_t bitmapY(long double lat, const MapCalibration &cal, int viewH, int bitmapH)
{
    return low32(nearest(bitmapRow(lat, cal, viewH, bitmapH)));
}

std::optional<std::int32_t> checkedViewX(long double lon, long double lat, const MapCalibration &cal,
                                         int viewW, long double *lastParallelRatio)
{
    const ColumnParts c = viewColumn(lon, lat, cal, viewW, lastParallelRatio);
    return fitting(c.real, c.shift);
}

std::optional<std::int32_t> checkedViewY(long double lat, const MapCalibration &cal, int viewH)
{
    return fitting(viewRow(lat, cal, viewH), 0);
}

std::optional<std::int32_t> checkedBitmapX(long double lon, long double lat, const MapCalibration &cal,
                                           int viewW, int bitmapW, long double *lastParallelRatio)
{
    const ColumnParts c = bitmapColumn(lon, lat, cal, viewW, bitmapW, lastParallelRatio);
    return fitting(c.real, c.shift);
}

std::optional<std::int32_t> checkedBitmapY(long double lat, const MapCalibration &cal, int viewH, int bitmapH)
{
    return fitting(bitmapRow(lat, cal, viewH, bitmapH), 0);
}

std::optional<PixelPosition> checkedViewPosition(long double lon, long double lat, const MapCalibration &cal,
                                                 int viewW, int viewH)
{
    const std::optional<std::int32_t> x = checkedViewX(lon, lat, cal, viewW);
    const std::optional<std::int32_t> y = checkedViewY(lat, cal, viewH);
    if (!x || !y)
        return std::nullopt;
    return PixelPosition{*x, *y};
}

std::optional<PixelPosition> checkedBitmapPosition(long double lon, long double lat,
                                                   const MapCalibration &cal, int viewW, int viewH,
                                                   int bitmapW, int bitmapH)
{
    const std::optional<std::int32_t> x = checkedBitmapX(lon, lat, cal, viewW, bitmapW);
    const std::optional<std::int32_t> y = checkedBitmapY(lat, cal, viewH, bitmapH);
    if (!x || !y)
        return std::nullopt;
    return PixelPosition{*x, *y};
}

ZoomedView ZoomedView::of(int viewW, int viewH, int zoomLevel)
{
    if (zoomLevel <= 0)
        return {viewW, viewH, 1024};
    const auto frame = [zoomLevel](int size) {
        return static_cast<int>(static_cast<std::int64_t>(size) * 1024 / zoomLevel);
    };
    return {frame(viewW), frame(viewH), zoomLevel};
}

std::optional<ViewPoint> zoomedViewPosition(long double lon, long double lat, const MapCalibration &cal,
                                            const ZoomedView &view, long double *lastParallelRatio)
{
    const std::optional<std::int32_t> x = checkedViewX(lon, lat, cal, view.frameW, lastParallelRatio);
    const std::optional<std::int32_t> y = checkedViewY(lat, cal, view.frameH);
    if (!x || !y)
        return std::nullopt;
    // A power of two times a 32-bit integer: exact in extended precision.
    return ViewPoint{*x * view.scale(), *y * view.scale()};
}

LatLon viewToLatLon(int x, int y, const MapCalibration &cal, int viewW, int viewH)
{
    // The steps are narrowed to doubles before use; the sums are formed in extended again.
    const double stepX = static_cast<double>(cal.lonSpan / static_cast<long double>(viewW));
    const double stepY = static_cast<double>(cal.latSpan / static_cast<long double>(viewH));
    LatLon result;
    result.lat =
        static_cast<double>(cal.topLat - static_cast<long double>(y) * static_cast<long double>(stepY));
    result.lon =
        static_cast<double>(static_cast<long double>(x) * static_cast<long double>(stepX) + cal.leftLon);
    return result;
}

long double greatCircleKm(long double lat1, long double lon1, long double lat2, long double lon2)
{
    constexpr long double kEarthRadiusKm = 6378.0L;
    // sin^2 + cos^2 often rounds to just below 1, which would give a few millimetres between a
    // position and itself; equal positions are 0 apart.
    if (lat1 == lat2 && lon1 == lon2)
        return 0.0L;
    const long double a = sinl(radians(lat1)) * sinl(radians(lat2));
    const long double b = cosl(radians(lat1)) * cosl(radians(lat2));
    const long double c = cosl(radians(lon2) - radians(lon1));
    long double s = a + b * c;
    // For nearly equal positions rounding can leave s just above 1, outside the arc
    // cosine's domain; clamping gives the distance 0 there.
    if (s > 1.0L)
        s = 1.0L;
    else if (s < -1.0L)
        s = -1.0L;
    return atan2l(sqrtl(1.0L - s * s), s) * kEarthRadiusKm;
}

std::int32_t tedUnitsPerPixel(int viewH)
{
    // A view is never 0 pixels high while a map is shown; rather than divide by 0 we give 0.
    if (viewH <= 0)
        return 0;
    return static_cast<std::int32_t>(4194304u / static_cast<std::uint32_t>(viewH));
}

std::int32_t tedX(int x, int viewW, int viewH)
{
    const std::int64_t column = static_cast<std::int64_t>(x) - (static_cast<std::int64_t>(viewW) - viewH);
    return low32(column * tedUnitsPerPixel(viewH));
}

std::int32_t tedY(int y, int viewH)
{
    const std::int64_t units = tedUnitsPerPixel(viewH);
    return low32(units * viewH - units * y);
}

} // namespace vandor
