// The pixel of a position in the frame of zoom 1.00, as the position checks see it: in 64-bit
// reals where that gives the 80-bit conversions' result, by those conversions elsewhere.

#include "checks/validation.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

// Two positions at once in the SSE2 registers every x86-64 processor has; other processors take
// the positions one by one. Where the processor has AVX2, four at once in its registers, chosen
// when the program runs (GCC and Clang). Not in the Windows build: MinGW's compiler does not align
// its stack to the 32 bytes that it may spill AVX registers to.
#if defined(__SSE2__) && (defined(__x86_64__) || defined(_M_X64))
#include <emmintrin.h>
#define VANDOR_FRAME_PAIRS 1
#if defined(__GNUC__) && !defined(_WIN32)
#include <immintrin.h>
#define VANDOR_FRAME_QUADS 1
#endif
#endif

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
// of the 80-bit one (a few units in the last place of each step, and the ratio's error below),
// far inside kFastMargin; beyond it the position is far off the map and goes the 80-bit way.
constexpr double kFastLimit = 4194304.0; // 2^22
constexpr double kFastMargin = 1e-6;
// The reach of the parallel ratio's series, in radians either side of the map's middle latitude
// (about 1.7 degrees: a map spans one to two degrees of latitude, so the whole map and more than
// its height beyond either edge). Farther off the position takes the 64-bit cosine.
constexpr long double kSeriesReach = 0.03L;
// The frame's middle row, the series' origin.
constexpr double kMiddleRow = kFrameHeight / 2;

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

// The parallel ratio cos lat / cos baseLat by its series around the middle row. With m the middle
// latitude and s the radians of a row, lat = m - s u, and the ratio is C cos(s u) + S sin(s u), C =
// cos m / cos baseLat and S = sin m / cos baseLat: a polynomial in u whose coefficients are C, S s,
// -C s^2 / 2, -S s^3 / 6, C s^4 / 24, ... For |s u| <= kSeriesReach (with a margin for the row's
// own rounding, far below a millionth of a row) the first term left out, of u^8, is below 6e-17
// (|C| + |S|). Horner's scheme over the eight terms (seven products, seven sums) loses at most 14
// half units in the last place of the sum of the terms' magnitudes, at most (|C| + |S|) e^0.035,
// and each coefficient one half unit of its own: the ratio lies within 2e-15 (|C| + |S|) of the
// 80-bit one. The series is kept to maps whose middle latitude has |cos m| >= 1/4 (within 75
// degrees of the equator), where (|C| + |S|) is at most 6 times the ratio itself: relative to the
// ratio, within 1.2e-14, at most 5e-8 pixels on a column below kFastLimit, far inside kFastMargin.
// It is also kept to |C| + |S| <= 1000 (cos baseLat not tiny), so that the shift 1000 - 1000 r
// stays below 1.1e6, inside kFastLimit, wherever the series answers.
FramePositions::FramePositions(const MapCalibration &cal)
    : cal_(cal), stepX_(cal.lonSpan / static_cast<long double>(kFrameWidth)),
      stepY_(cal.latSpan / static_cast<long double>(kFrameHeight)),
      leftLon_(static_cast<double>(cal.leftLon)), topLat_(static_cast<double>(cal.topLat)),
      columnsPerDegree_(static_cast<double>(1.0L / stepX_)),
      rowsPerDegree_(static_cast<double>(1.0L / stepY_)),
      inverseCosBaseLat_(static_cast<double>(inverseCosBaseLat(cal))), seriesReach_(-1), ratioSeries_{}
{
    const long double middle = (cal.topLat - kMiddleRow * stepY_) * kRadiansPerDegree;
    const long double c = cosl(middle) * inverseCosBaseLat(cal);
    const long double sn = sinl(middle) * inverseCosBaseLat(cal);
    const long double rowRadians = stepY_ * kRadiansPerDegree;
    if (!(fabsl(cosl(middle)) >= 0.25L && fabsl(c) + fabsl(sn) <= 1000.0L && fabsl(rowRadians) > 0 &&
          std::isfinite(rowRadians)))
        return; // the 64-bit cosine everywhere
    // The row limit follows from the reach: |row| <= 1500 + 2^21 < kFastLimit.
    seriesReach_ = static_cast<double>(fminl(kSeriesReach / fabsl(rowRadians), 2097152.0L));
    long double power = 1; // s^k / k!
    for (std::size_t k = 0; k < ratioSeries_.size(); ++k) {
        const long double sign = (k / 2) % 2 == 0 ? 1 : -1;
        ratioSeries_[k] = static_cast<double>(sign * (k % 2 == 0 ? c : sn) * power);
        power *= rowRadians / static_cast<long double>(k + 1);
    }
}

double FramePositions::seriesRatio(double u) const
{
    double r = ratioSeries_[7];
    for (std::size_t k = 7; k-- > 0;)
        r = r * u + ratioSeries_[k];
    return r;
}

// Off the series' reach the 64-bit cosine, within a unit in the last place, does the same as the
// series within it.
double FramePositions::ratio(double latitude, double row) const
{
    if (!(std::fabs(row - kMiddleRow) <= seriesReach_))
        return std::cos(latitude * static_cast<double>(kRadiansPerDegree)) * inverseCosBaseLat_;
    return seriesRatio(row - kMiddleRow);
}

// The fast way of operator() without a branch, so that a run of records overlaps in the
// processor: the pixel when every term lies clear of a half within the limits and the row
// within the series' reach; false otherwise (also for a position not finite, whose row or column
// is not a number), and operator() decides. Within the reach the row and the shift lie inside
// kFastLimit (see the constructor), so only the column's term is held against it. A term goes to
// its nearest integer by adding and taking away 1.5 * 2^52, exact for |v| < 2^51, and v less
// that integer, exact too, tells how far v lies from a half.
bool FramePositions::fast(float lat, float lon, std::int32_t &x, std::int32_t &y) const
{
    constexpr double kRound = 6755399441055744.0; // 1.5 * 2^52
    constexpr double kClear = 0.5 - kFastMargin;
    const double latitude = lat;
    const double column = (static_cast<double>(lon) - leftLon_) * columnsPerDegree_;
    const double row = (topLat_ - latitude) * rowsPerDegree_;
    const double u = row - kMiddleRow;
    const double r = seriesRatio(u);
    const double linear = r * column;
    const double shift = 1000.0 - r * 1000.0;
    const double nearLinear = (linear + kRound) - kRound;
    const double nearShift = (shift + kRound) - kRound;
    const double nearRow = (row + kRound) - kRound;
    const bool ok = (std::fabs(u) <= seriesReach_) & (std::fabs(linear) < kFastLimit) &
                    (std::fabs(linear - nearLinear) < kClear) & (std::fabs(shift - nearShift) < kClear) &
                    (std::fabs(row - nearRow) < kClear);
    x = static_cast<std::int32_t>(ok ? nearLinear + nearShift : 0.0);
    y = static_cast<std::int32_t>(ok ? nearRow : 0.0);
    return ok;
}

#if defined(VANDOR_FRAME_PAIRS)

namespace {

// The latitudes and the longitudes of records a and b, in 64-bit reals.
void loadPositions(const lmRec &a, const lmRec &b, __m128d &lats, __m128d &lons)
{
    // A record's longitude follows its latitude, and its elevation and rotation follow both: a
    // load of the four converts the first two at once (which the compiler folds into one step).
    static_assert(offsetof(lmRec, ecord) == offsetof(lmRec, ncord) + sizeof(float) &&
                  offsetof(lmRec, elev) == offsetof(lmRec, ncord) + 2 * sizeof(float) &&
                  offsetof(lmRec, rota) == offsetof(lmRec, ncord) + 3 * sizeof(float));
    const auto both = [](const lmRec &r) { return _mm_cvtps_pd(_mm_loadu_ps(&r.ncord)); };
    const __m128d first = both(a), second = both(b);
    lats = _mm_unpacklo_pd(first, second);
    lons = _mm_unpackhi_pd(first, second);
}

// The low 32 bits of the four lanes of two vectors of whole numbers each held as n + 1.5 * 2^52
// (|n| < 2^31): those bits of the 64-bit real are n's, in two's complement.
__m128i lowWords(__m128d first, __m128d second)
{
    return _mm_castps_si128(
        _mm_shuffle_ps(_mm_castpd_ps(first), _mm_castpd_ps(second), _MM_SHUFFLE(2, 0, 2, 0)));
}

} // namespace

#endif

#if defined(VANDOR_FRAME_QUADS)

namespace {

// Asked once, when the program starts (the processor's features are read first: this may run
// before the runtime library's own start-up code has read them).
const bool kHasAvx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();

// The latitudes and the longitudes of records a, b, c and d, in 64-bit reals.
__attribute__((target("avx2"))) void loadPositions(const lmRec *r, __m256d &lats, __m256d &lons)
{
    const auto pair = [](const lmRec &a, const lmRec &b) {
        // a's latitude and longitude, then b's, as four singles.
        const __m128 low = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double *>(&a.ncord)));
        return _mm_loadh_pi(low, reinterpret_cast<const __m64 *>(&b.ncord));
    };
    const __m128 ab = pair(r[0], r[1]), cd = pair(r[2], r[3]);
    lats = _mm256_cvtps_pd(_mm_shuffle_ps(ab, cd, _MM_SHUFFLE(2, 0, 2, 0)));
    lons = _mm256_cvtps_pd(_mm_shuffle_ps(ab, cd, _MM_SHUFFLE(3, 1, 3, 1)));
}

// The low 32 bits of each of the four lanes.
__attribute__((target("avx2"))) __m128i lowWords(__m256d v)
{
    const __m128 low = _mm_castpd_ps(_mm256_castpd256_pd128(v)),
                 high = _mm_castpd_ps(_mm256_extractf128_pd(v, 1));
    return _mm_castps_si128(_mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0)));
}

// The map's constants of the four-lane way, each in every lane.
struct QuadConstants {
    __m256d leftLon, topLat, columnsPerDegree, negativeRowsPerDegree, reach;
    __m256d series[8];
};

// fastPair of fast() below, four lanes wide: the same operations in the same order, so the same
// bits (AVX2 without FMA has no fused multiply-add to contract a product and a sum into).
__attribute__((target("avx2"), always_inline)) inline void
fastQuad(const QuadConstants &c, __m256d lat, __m256d lon, __m256d &x, __m256d &y, __m256d &ok)
{
    const __m256d round = _mm256_set1_pd(6755399441055744.0); // 1.5 * 2^52
    const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffff));
    const __m256d column = _mm256_mul_pd(_mm256_sub_pd(lon, c.leftLon), c.columnsPerDegree);
    const __m256d row = _mm256_mul_pd(_mm256_sub_pd(lat, c.topLat), c.negativeRowsPerDegree);
    const __m256d u = _mm256_sub_pd(row, _mm256_set1_pd(kMiddleRow));
    __m256d r = c.series[7];
    for (std::size_t k = 7; k-- > 0;)
        r = _mm256_add_pd(_mm256_mul_pd(r, u), c.series[k]);
    const __m256d linear = _mm256_mul_pd(r, column);
    const __m256d shift = _mm256_add_pd(_mm256_mul_pd(r, _mm256_set1_pd(-1000.0)), _mm256_set1_pd(1000.0));
    const __m256d roundShift = _mm256_add_pd(shift, round), roundRow = _mm256_add_pd(row, round);
    const __m256d nearLinear = _mm256_sub_pd(_mm256_add_pd(linear, round), round);
    const __m256d nearShift = _mm256_sub_pd(roundShift, round), nearRow = _mm256_sub_pd(roundRow, round);
    constexpr double kClear = 0.5 - kFastMargin;
    const __m256d distance =
        _mm256_max_pd(_mm256_max_pd(_mm256_and_pd(_mm256_sub_pd(linear, nearLinear), magnitude),
                                    _mm256_and_pd(_mm256_sub_pd(shift, nearShift), magnitude)),
                      _mm256_and_pd(_mm256_sub_pd(row, nearRow), magnitude));
    ok = _mm256_and_pd(
        _mm256_cmp_pd(_mm256_and_pd(u, magnitude), c.reach, _CMP_LE_OS),
        _mm256_cmp_pd(_mm256_and_pd(linear, magnitude), _mm256_set1_pd(kFastLimit), _CMP_LT_OS));
    ok = _mm256_and_pd(ok, _mm256_cmp_pd(distance, _mm256_set1_pd(kClear), _CMP_LT_OS));
    x = _mm256_and_pd(ok, _mm256_add_pd(nearLinear, roundShift));
    y = _mm256_and_pd(ok, roundRow);
}

// Each four lanes' bits to the low bit of a byte apiece, as in the pairs: four bools.
__attribute__((target("avx2"), always_inline)) inline std::uint32_t spreadLanes(__m256d lanes)
{
    return (static_cast<std::uint32_t>(_mm256_movemask_pd(lanes)) * 0x204081u) & 0x01010101u;
}

} // namespace

// The records of whole rounds of eight, two vectors of four; how many that was.
__attribute__((target("avx2"))) std::size_t FramePositions::fastQuads(const lmRec *records, std::size_t count,
                                                                      std::int32_t *x, std::int32_t *y,
                                                                      bool *ok) const
{
    QuadConstants c;
    c.leftLon = _mm256_set1_pd(leftLon_);
    c.topLat = _mm256_set1_pd(topLat_);
    c.columnsPerDegree = _mm256_set1_pd(columnsPerDegree_);
    c.negativeRowsPerDegree = _mm256_set1_pd(-rowsPerDegree_);
    c.reach = _mm256_set1_pd(seriesReach_);
    for (std::size_t k = 0; k < 8; ++k)
        c.series[k] = _mm256_set1_pd(ratioSeries_[k]);
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256d lats0, lons0, lats1, lons1;
        loadPositions(records + i, lats0, lons0);
        loadPositions(records + i + 4, lats1, lons1);
        __m256d x0, y0, ok0, x1, y1, ok1;
        fastQuad(c, lats0, lons0, x0, y0, ok0);
        fastQuad(c, lats1, lons1, x1, y1, ok1);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(x + i), _mm256_set_m128i(lowWords(x1), lowWords(x0)));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(y + i), _mm256_set_m128i(lowWords(y1), lowWords(y0)));
        const std::uint64_t bytes = spreadLanes(ok0) | std::uint64_t{spreadLanes(ok1)} << 32;
        std::memcpy(ok + i, &bytes, 8);
    }
    return i;
}

#endif

void FramePositions::fast(const lmRec *records, std::size_t count, std::int32_t *x, std::int32_t *y,
                          bool *ok) const
{
    std::size_t i = 0;
#if defined(VANDOR_FRAME_QUADS)
    if (kHasAvx2)
        i = fastQuads(records, count, x, y, ok);
#endif
#if defined(VANDOR_FRAME_PAIRS)
    // fast(lat, lon) in the two lanes of a vector: the same operations on the same operands in the
    // same order, each an IEEE 64-bit operation rounded to nearest as the scalar code's (x86-64
    // does its scalar doubles in the same SSE2 unit, without extended precision; the build does
    // not reassociate, and the baseline has no fused multiply-add to contract into), so every lane
    // gives bit for bit the scalar value, and the scalar argument for operator()'s pixel holds lane
    // by lane. The pixel of a lane that is not clear is 0, as the scalar way gives.
    //
    // The map's constants in registers once: the stores into x, y and ok could otherwise, for all
    // the compiler knows, change the members between rounds.
    const __m128d leftLon = _mm_set1_pd(leftLon_), topLat = _mm_set1_pd(topLat_);
    const __m128d columnsPerDegree = _mm_set1_pd(columnsPerDegree_),
                  negativeRowsPerDegree = _mm_set1_pd(-rowsPerDegree_);
    const __m128d reach = _mm_set1_pd(seriesReach_);
    __m128d series[8];
    for (std::size_t k = 0; k < 8; ++k)
        series[k] = _mm_set1_pd(ratioSeries_[k]);
    const auto fastPair = [&](__m128d lat, __m128d lon, __m128d &x, __m128d &y, __m128d &ok) {
        const __m128d round = _mm_set1_pd(6755399441055744.0); // 1.5 * 2^52
        const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff));
        const auto abs = [&](__m128d v) { return _mm_and_pd(v, magnitude); };
        const auto below = [&](__m128d v, double limit) { return _mm_cmplt_pd(abs(v), _mm_set1_pd(limit)); };

        const __m128d column = _mm_mul_pd(_mm_sub_pd(lon, leftLon), columnsPerDegree);
        // (lat - topLat) * -rowsPerDegree_ is (topLat - lat) * rowsPerDegree_ to the bit (the
        // roundings are symmetric; a zero may change its sign, which nothing below sees), and so
        // is -1000 r + 1000 to 1000 - r * 1000: forms that keep no constant to be copied first.
        const __m128d row = _mm_mul_pd(_mm_sub_pd(lat, topLat), negativeRowsPerDegree);
        const __m128d u = _mm_sub_pd(row, _mm_set1_pd(kMiddleRow));
        __m128d r = series[7]; // seriesRatio(u)
        for (std::size_t k = 7; k-- > 0;)
            r = _mm_add_pd(_mm_mul_pd(r, u), series[k]);
        const __m128d linear = _mm_mul_pd(r, column);
        const __m128d shift = _mm_add_pd(_mm_mul_pd(r, _mm_set1_pd(-1000.0)), _mm_set1_pd(1000.0));
        // Each term, its nearest integer n held as n + 1.5 * 2^52, and the nearest integer itself.
        const __m128d roundShift = _mm_add_pd(shift, round), roundRow = _mm_add_pd(row, round);
        const __m128d nearLinear = _mm_sub_pd(_mm_add_pd(linear, round), round);
        const __m128d nearShift = _mm_sub_pd(roundShift, round), nearRow = _mm_sub_pd(roundRow, round);
        constexpr double kClear = 0.5 - kFastMargin;
        // The three terms clear of a half when the largest distance is: a term that is not a
        // number could drop out of the largest, but only the column's can be one within the
        // reach, and its limit turns it away.
        const __m128d distance =
            _mm_max_pd(_mm_max_pd(abs(_mm_sub_pd(linear, nearLinear)), abs(_mm_sub_pd(shift, nearShift))),
                       abs(_mm_sub_pd(row, nearRow)));
        ok = _mm_and_pd(_mm_cmple_pd(abs(u), reach), below(linear, kFastLimit));
        ok = _mm_and_pd(ok, _mm_cmplt_pd(distance, _mm_set1_pd(kClear)));
        // The pixel as n + 1.5 * 2^52 (exact: both terms are whole and below 2^22 where ok), and
        // all bits 0 where not.
        x = _mm_and_pd(ok, _mm_add_pd(nearLinear, roundShift));
        y = _mm_and_pd(ok, roundRow);
    };
    // Four records a round, two in each vector: the stores of four at once. After the rounds of
    // eight in AVX2, the last few.
    for (; i + 4 <= count; i += 4) {
        __m128d lats01, lons01, lats23, lons23;
        loadPositions(records[i], records[i + 1], lats01, lons01);
        loadPositions(records[i + 2], records[i + 3], lats23, lons23);
        __m128d x01, y01, ok01, x23, y23, ok23;
        fastPair(lats01, lons01, x01, y01, ok01);
        fastPair(lats23, lons23, x23, y23, ok23);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(x + i), lowWords(x01, x23));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(y + i), lowWords(y01, y23));
        // The four lanes' bits, each moved to the low bit of its own byte (the shifted copies of
        // the four bits never meet, so the product carries nothing): four bools.
        const auto bits = static_cast<std::uint32_t>(_mm_movemask_pd(ok01) | (_mm_movemask_pd(ok23) << 2));
        const std::uint32_t bytes = (bits * 0x204081u) & 0x01010101u;
        static_assert(sizeof(bool) == 1);
        std::memcpy(ok + i, &bytes, 4);
    }
#endif
    // The rest one by one (all of them on processors without the vectors).
    for (; i < count; ++i)
        ok[i] = fast(records[i].ncord, records[i].ecord, x[i], y[i]);
}

std::optional<PixelPosition> FramePositions::operator()(float lat, float lon) const
{
    // viewX = nearest(ratio * column) + nearest(1000 - ratio * 1000) and viewY = nearest(row), each
    // term here within a few units in the last place of 64 bits. A position not finite gives a
    // column or row that is not a number and goes the exact way.
    const double latitude = lat;
    const double column = (static_cast<double>(lon) - leftLon_) * columnsPerDegree_;
    const double row = (topLat_ - latitude) * rowsPerDegree_;
    const double r = ratio(latitude, row);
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
