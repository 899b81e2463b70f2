#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>

#include "geometry/calibration.h"
#include "geometry/conversions.h"

namespace vandor {
namespace {

const CalibrationTable &table()
{
    static const CalibrationTable t = [] {
        CalibrationTable built;
        built.calibrateMaps(-1);
        return built;
    }();
    return t;
}

// A made-up calibration with round numbers: one degree per pixel in a 4000 x 3000 view, and a
// base parallel on the equator, so results land exactly on halves where a test wants them.
MapCalibration unitCalibration()
{
    MapCalibration cal;
    cal.topLat = 10.0L;
    cal.leftLon = 0.0L;
    cal.latSpan = 3000.0L;
    cal.lonSpan = 4000.0L;
    cal.setBaseLat(0.0L);
    return cal;
}

// The two reference corners of each map, as a landmark record holds them (32-bit singles).
enum class Corner { NorthWest, SouthEast };

float cornerLat(const MapCalibration &cal, Corner c)
{
    return static_cast<float>(c == Corner::NorthWest ? cal.northRefLat : cal.southRefLat);
}
float cornerLon(const MapCalibration &cal, Corner c)
{
    return static_cast<float>(c == Corner::NorthWest ? cal.westRefLon : cal.eastRefLon);
}

struct PixelCase {
    int map;
    Corner corner;
    int viewW, viewH, bitmapW, bitmapH;
    int viewX, viewY;     // expected on the view (only checked when the bitmap is the view's size)
    int bitmapX, bitmapY; // expected on the bitmap
};

std::ostream &operator<<(std::ostream &os, const PixelCase &c)
{
    return os << "map " << c.map << (c.corner == Corner::NorthWest ? " NW" : " SE") << " view " << c.viewW
              << "x" << c.viewH << " bitmap " << c.bitmapW << "x" << c.bitmapH;
}

class PixelTest : public ::testing::TestWithParam<PixelCase> {};

// Expected pixels were worked out apart from this code, in 200-bit arithmetic from the reference
// constants: x = nearest(r * linear column * bitmapW / viewW) + nearest(1000 - 1000 r).
TEST_P(PixelTest, ReferenceCornersLandWhereMeasured)
{
    const PixelCase &c = GetParam();
    const MapCalibration &cal = table().map(c.map);
    const float lat = cornerLat(cal, c.corner);
    const float lon = cornerLon(cal, c.corner);
    if (c.bitmapW == c.viewW && c.bitmapH == c.viewH) {
        EXPECT_EQ(viewX(lon, lat, cal, c.viewW), c.viewX);
        EXPECT_EQ(viewY(lat, cal, c.viewH), c.viewY);
    }
    EXPECT_EQ(bitmapX(lon, lat, cal, c.viewW, c.bitmapW), c.bitmapX);
    EXPECT_EQ(bitmapY(lat, cal, c.viewH, c.bitmapH), c.bitmapY);
}

constexpr Corner NW = Corner::NorthWest;
constexpr Corner SE = Corner::SouthEast;

INSTANTIATE_TEST_SUITE_P(
    FiveMaps, PixelTest,
    ::testing::Values(
        // Right after a map load the view and the bitmap are both the 4000 x 3000 frame: rows
        // are the reference rows; columns carry the ratio and the shift (north +, south -).
        PixelCase{0, NW, 4000, 3000, 4000, 3000, 2091, 320, 2091, 320},
        PixelCase{0, SE, 4000, 3000, 4000, 3000, 3628, 1957, 3628, 1957},
        PixelCase{1, NW, 4000, 3000, 4000, 3000, 1693, 139, 1693, 139},
        PixelCase{1, SE, 4000, 3000, 4000, 3000, 3590, 2653, 3590, 2653},
        PixelCase{2, NW, 4000, 3000, 4000, 3000, 1757, 174, 1757, 174},
        PixelCase{2, SE, 4000, 3000, 4000, 3000, 3662, 2021, 3662, 2021},
        PixelCase{3, NW, 4000, 3000, 4000, 3000, 1406, 298, 1406, 298},
        PixelCase{3, SE, 4000, 3000, 4000, 3000, 3563, 2521, 3563, 2521},
        PixelCase{4, NW, 4000, 3000, 4000, 3000, 1955, 495, 1955, 495},
        PixelCase{4, SE, 4000, 3000, 4000, 3000, 3540, 2223, 3540, 2223},
        // Zoomed in once: the linear part doubles, the shift stays.
        PixelCase{0, NW, 8000, 6000, 8000, 6000, 4171, 640, 4171, 640},
        PixelCase{0, SE, 8000, 6000, 8000, 6000, 7261, 3914, 7261, 3914},
        PixelCase{4, SE, 8000, 6000, 8000, 6000, 7083, 4446, 7083, 4446},
        // A bitmap smaller than the frame: the linear part scales, the shift does not.
        PixelCase{0, NW, 4000, 3000, 1024, 768, 0, 0, 544, 82},
        PixelCase{0, SE, 4000, 3000, 1024, 768, 0, 0, 925, 501},
        PixelCase{1, NW, 4000, 3000, 1024, 768, 0, 0, 446, 36},
        PixelCase{2, SE, 4000, 3000, 1024, 768, 0, 0, 935, 517},
        PixelCase{3, NW, 4000, 3000, 1024, 768, 0, 0, 368, 76},
        PixelCase{4, NW, 4000, 3000, 1024, 768, 0, 0, 502, 127}));

TEST(MeridianShift, MarneNorthReferenceIsElevenPixels)
{
    const MapCalibration &marne = table().map(0);
    const float lat = static_cast<float>(marne.northRefLat);
    const float lon = static_cast<float>(marne.westRefLon);

    long double ratio = 0;
    EXPECT_EQ(meridianShift(lat, marne, &ratio), 11);
    EXPECT_NEAR(static_cast<double>(ratio), 0.98911673283843047, 1e-15);
    EXPECT_NEAR(static_cast<double>(parallelRatio(lat, marne)), 0.98911673283843047, 1e-15);

    // The linear column 2103 times the ratio gives 2080; the shift adds 11.
    long double viewRatio = 0;
    EXPECT_EQ(viewX(lon, lat, marne, 4000, &viewRatio), 2080 + 11);
    EXPECT_EQ(viewRatio, ratio);
    EXPECT_EQ(viewY(lat, marne, 3000), 320);

    // A bitmap half the view's width halves the 2080 but not the 11.
    long double bitmapRatio = 0;
    EXPECT_EQ(bitmapX(lon, lat, marne, 4000, 2000, &bitmapRatio), 1040 + 11);
    EXPECT_EQ(bitmapRatio, ratio);
    EXPECT_EQ(bitmapY(lat, marne, 3000, 1500), 160);

    // Without a place to put it the ratio is simply not reported.
    EXPECT_EQ(viewX(lon, lat, marne, 4000, nullptr), 2091);
}

// On the base parallel the ratio is exactly 1 and there is no shift, so a reference longitude
// lands on its own reference column.
TEST(MeridianShift, OnTheBaseParallelColumnsAreLinear)
{
    for (int m = 0; m < kMapCount; ++m) {
        const MapCalibration &cal = table().map(m);
        long double ratio = 0;
        EXPECT_EQ(parallelRatio(cal.baseLat, cal), 1.0L) << "map " << m;
        EXPECT_EQ(meridianShift(cal.baseLat, cal, &ratio), 0) << "map " << m;
        EXPECT_EQ(ratio, 1.0L) << "map " << m;
        EXPECT_EQ(viewX(cal.westRefLon, cal.baseLat, cal, 4000), static_cast<int>(cal.westRefCol))
            << "map " << m;
        EXPECT_EQ(viewX(cal.eastRefLon, cal.baseLat, cal, 4000), static_cast<int>(cal.eastRefCol))
            << "map " << m;
        EXPECT_EQ(bitmapX(cal.eastRefLon, cal.baseLat, cal, 4000, 4000), static_cast<int>(cal.eastRefCol))
            << "map " << m;
    }
    // The Island keeps its columns whatever the gs factor, as its spans do not change.
    CalibrationTable scaled;
    scaled.calibrateMaps(4);
    const MapCalibration &island = scaled.map(4);
    EXPECT_EQ(viewX(island.westRefLon, island.baseLat, island, 4000), 1957);
    EXPECT_EQ(viewX(island.eastRefLon, island.baseLat, island, 4000), 3535);
    EXPECT_EQ(viewY(static_cast<float>(island.southRefLat), island, 3000), 2223);
}

struct TieCase {
    long double lon, lat;
    int viewX, viewY;
    int halfBitmapX, halfBitmapY; // bitmap half the view's width and height
};

std::ostream &operator<<(std::ostream &os, const TieCase &c)
{
    return os << "lon " << static_cast<double>(c.lon) << " lat " << static_cast<double>(c.lat);
}

class TiesToEvenTest : public ::testing::TestWithParam<TieCase> {};

// Halves go to the even neighbour on both sides of zero (std::round would go away from zero).
TEST_P(TiesToEvenTest, HalvesGoToEven)
{
    const TieCase &c = GetParam();
    const MapCalibration cal = unitCalibration();
    EXPECT_EQ(viewX(c.lon, 0.0L, cal, 4000), c.viewX);
    EXPECT_EQ(viewY(c.lat, cal, 3000), c.viewY);
    EXPECT_EQ(bitmapX(c.lon, 0.0L, cal, 4000, 2000), c.halfBitmapX);
    EXPECT_EQ(bitmapY(c.lat, cal, 3000, 1500), c.halfBitmapY);
}

INSTANTIATE_TEST_SUITE_P(Halves, TiesToEvenTest,
                         ::testing::Values(
                             // column 2.5 / row 2.5; half bitmap 1.25 -> 1
                             TieCase{2.5L, 7.5L, 2, 2, 1, 1},
                             // 3.5 -> 4; half bitmap 1.75 -> 2
                             TieCase{3.5L, 6.5L, 4, 4, 2, 2},
                             // 5 and row 5: half bitmap 2.5 -> 2
                             TieCase{5.0L, 5.0L, 5, 5, 2, 2},
                             // 7 and row 7: half bitmap 3.5 -> 4
                             TieCase{7.0L, 3.0L, 7, 7, 4, 4},
                             // 0.5 -> 0 and -0.5 -> 0
                             TieCase{0.5L, 10.5L, 0, 0, 0, 0},
                             // -1.5 -> -2 and -2.5 -> -2; half bitmap -0.75 -> -1, -1.25 -> -1
                             TieCase{-1.5L, 12.5L, -2, -2, -1, -1}));

TEST(ViewX, SumKeepsTheLow32Bits)
{
    const MapCalibration cal = unitCalibration();
    EXPECT_EQ(viewX(2147483647.0L, 0.0L, cal, 4000), INT32_MAX);
    EXPECT_EQ(viewX(2147483648.0L, 0.0L, cal, 4000), INT32_MIN);
    EXPECT_EQ(viewX(4294967297.0L, 0.0L, cal, 4000), 1);
}

// The checked conversions refuse what the plain ones wrap. The latitude -2056508.125 lies 4.3e9
// rows below Marne, whose low 32 bits land it in the middle of the map (its column, from the
// cosine of that angle, does fit); a longitude of 1e30 saturates and wraps to the left edge.
TEST(CheckedConversions, PositionsBeyondThe32BitIntegersHaveNone)
{
    const MapCalibration &marne = table().map(0);
    const float lat = -2056508.125f;
    const float lon = 2.0300388f;
    EXPECT_EQ(viewY(lat, marne, 3000), 1410); // the wrapped rows the plain ones keep
    EXPECT_EQ(bitmapY(lat, marne, 3000, 3000), 1410);
    EXPECT_EQ(checkedViewY(lat, marne, 3000), std::nullopt);
    EXPECT_EQ(checkedBitmapY(lat, marne, 3000, 3000), std::nullopt);
    EXPECT_EQ(checkedViewX(lon, lat, marne, 4000), viewX(lon, lat, marne, 4000));
    EXPECT_EQ(checkedViewPosition(lon, lat, marne, 4000, 3000), std::nullopt);
    EXPECT_EQ(checkedBitmapPosition(lon, lat, marne, 4000, 3000, 4000, 3000), std::nullopt);
    EXPECT_EQ(bitmapX(1e30f, 49.3f, marne, 4000, 4000), 2);

    const float onMap = 49.3f;
    for (const long double far :
         {1e30L, -1e30L, static_cast<long double>(INFINITY), -static_cast<long double>(INFINITY)}) {
        EXPECT_EQ(checkedViewX(far, onMap, marne, 4000), std::nullopt) << static_cast<double>(far);
        EXPECT_EQ(checkedBitmapX(far, onMap, marne, 4000, 4000), std::nullopt) << static_cast<double>(far);
        EXPECT_EQ(checkedViewY(far, marne, 3000), std::nullopt) << static_cast<double>(far);
        EXPECT_EQ(checkedBitmapY(far, marne, 3000, 3000), std::nullopt) << static_cast<double>(far);
    }

    // The edge of the integers, with the one-degree-per-pixel calibration (no shift).
    const MapCalibration unit = unitCalibration();
    EXPECT_EQ(checkedViewX(2147483647.0L, 0.0L, unit, 4000), INT32_MAX);
    EXPECT_EQ(checkedViewX(2147483648.0L, 0.0L, unit, 4000), std::nullopt);
    EXPECT_EQ(checkedViewX(-2147483648.0L, 0.0L, unit, 4000), INT32_MIN);
    EXPECT_EQ(checkedViewX(-2147483649.0L, 0.0L, unit, 4000), std::nullopt);
    EXPECT_EQ(checkedViewX(4294967297.0L, 0.0L, unit, 4000), std::nullopt); // plain: 1
    EXPECT_EQ(checkedViewY(10.0L - 2147483647.0L, unit, 3000), INT32_MAX);
    EXPECT_EQ(checkedViewY(10.0L - 2147483648.0L, unit, 3000), std::nullopt);
    // 2147483647.5 rounds to the even 2147483648, one beyond.
    EXPECT_EQ(checkedBitmapX(2147483647.5L, 0.0L, unit, 4000, 4000), std::nullopt);
    EXPECT_EQ(checkedBitmapX(2147483646.5L, 0.0L, unit, 4000, 4000), 2147483646);
}

// Wherever a result fits, the checked conversion is the plain one, to the bit and with the same
// ratio reported; a NaN coordinate and a view of no size give what the plain ones give.
TEST(CheckedConversions, EveryResultThatFitsIsThePlainOne)
{
    const float nan = std::nanf("");
    const float lats[] = {49.7089347f, 48.9250908f, 0.0f, -49.1f, 89.9f, 2.0300388f, 1e3f, nan};
    const float lons[] = {3.3240759f, 4.4331656f, -2.6f, 0.0f, 1e4f, -1e4f, nan};
    const std::pair<int, int> views[] = {{4000, 3000}, {500, 375}, {32000, 24000}, {0, 0}};
    const std::pair<int, int> bitmaps[] = {{4000, 3000}, {1024, 768}, {0, 0}};
    for (int m = 0; m < kMapCount; ++m) {
        const MapCalibration &cal = table().map(m);
        for (const float lat : lats)
            for (const float lon : lons)
                for (const auto &[vw, vh] : views)
                    for (const auto &[bw, bh] : bitmaps) {
                        long double plainRatio = -1, checkedRatio = -2;
                        const std::int32_t x = viewX(lon, lat, cal, vw, &plainRatio);
                        const auto cx = checkedViewX(lon, lat, cal, vw, &checkedRatio);
                        ASSERT_TRUE(cx) << m << " " << lat << " " << lon << " " << vw;
                        EXPECT_EQ(*cx, x);
                        EXPECT_TRUE(plainRatio == checkedRatio ||
                                    (std::isnan(plainRatio) && std::isnan(checkedRatio)));
                        EXPECT_EQ(checkedViewY(lat, cal, vh), viewY(lat, cal, vh));
                        const auto bx = checkedBitmapX(lon, lat, cal, vw, bw);
                        ASSERT_TRUE(bx);
                        EXPECT_EQ(*bx, bitmapX(lon, lat, cal, vw, bw));
                        EXPECT_EQ(checkedBitmapY(lat, cal, vh, bh), bitmapY(lat, cal, vh, bh));
                        EXPECT_EQ(checkedBitmapPosition(lon, lat, cal, vw, vh, bw, bh),
                                  (PixelPosition{bitmapX(lon, lat, cal, vw, bw), bitmapY(lat, cal, vh, bh)}));
                    }
    }
}

// A zoomed view shows a landmark at its frame position times the zoom: the bitmap it is painted
// into keeps its zoom-1.00 place. At 1.00 that is viewX / viewY itself.
TEST(ZoomedView, LandmarksShowAtTheirFramePlaceTimesTheZoom)
{
    const MapCalibration &marne = table().map(0);
    const float lat = static_cast<float>(marne.northRefLat);
    const float lon = static_cast<float>(marne.westRefLon);
    struct Row {
        int viewW, viewH, zoomLevel;
        long double x, y;
    };
    // Frame (2091, 320): 2080 of the scaled column and a shift of 11.
    for (const Row &row : {Row{4000, 3000, 1024, 2091, 320}, Row{8000, 6000, 2048, 4182, 640},
                           Row{32000, 24000, 8192, 16728, 2560}, Row{2000, 1500, 512, 1045.5L, 160},
                           Row{500, 375, 128, 261.375L, 40}}) {
        const ZoomedView view = ZoomedView::of(row.viewW, row.viewH, row.zoomLevel);
        EXPECT_EQ(view.frameW, 4000);
        EXPECT_EQ(view.frameH, 3000);
        long double ratio = 0;
        const auto p = zoomedViewPosition(lon, lat, marne, view, &ratio);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->x, row.x) << row.zoomLevel;
        EXPECT_EQ(p->y, row.y) << row.zoomLevel;
        EXPECT_EQ(ratio, parallelRatio(lat, marne));
    }
    // The plain conversion at the zoomed size adds the shift unscaled: 8 x 2080.1 is 16641, and the
    // 11 comes on top once instead of eight times.
    EXPECT_EQ(viewX(lon, lat, marne, 32000), 16641 + 11);
    EXPECT_EQ(zoomedViewPosition(2.0300388f, -2056508.125f, marne, ZoomedView::of(8000, 6000, 2048)),
              std::nullopt);
}

// A view or bitmap of no size never occurs with a map shown; it must not crash or trap.
TEST(Conversions, EmptyViewGivesNoPosition)
{
    const MapCalibration &marne = table().map(0);
    EXPECT_EQ(viewY(49.5f, marne, 0), 0);
    EXPECT_EQ(bitmapY(49.5f, marne, 0, 0), 0);
    EXPECT_EQ(viewX(3.0f, marne.baseLat, marne, 0), 0);
    EXPECT_EQ(bitmapX(3.0f, marne.baseLat, marne, 0, 0), 0);
    EXPECT_EQ(bitmapX(3.0f, marne.baseLat, marne, 4000, 0), 0);
}

TEST(ViewToLatLon, OriginIsTheTopLeftCorner)
{
    for (int m = 0; m < kMapCount; ++m) {
        const MapCalibration &cal = table().map(m);
        for (const auto &[w, h] : {std::pair{4000, 3000}, std::pair{500, 375}, std::pair{32000, 24000}}) {
            const LatLon p = viewToLatLon(0, 0, cal, w, h);
            EXPECT_EQ(p.lat, static_cast<double>(cal.topLat)) << "map " << m << " view " << w << "x" << h;
            EXPECT_EQ(p.lon, static_cast<double>(cal.leftLon)) << "map " << m << " view " << w << "x" << h;
        }
    }
}

// The inverse is linear: the reference pixels give back the reference positions (to the width of
// a double step), at any zoom, and the ratio and shift are not undone.
TEST(ViewToLatLon, ReferencePixelsGiveReferencePositions)
{
    const MapCalibration &marne = table().map(0);
    const LatLon p = viewToLatLon(2103, 320, marne, 4000, 3000);
    EXPECT_NEAR(p.lat, 49.7089347839355469, 1e-12);
    EXPECT_NEAR(p.lon, 3.32407593727111816, 1e-12);
    const LatLon zoomed = viewToLatLon(4206, 640, marne, 8000, 6000);
    EXPECT_NEAR(zoomed.lat, 49.7089347839355469, 1e-12);
    EXPECT_NEAR(zoomed.lon, 3.32407593727111816, 1e-12);
    const LatLon se = viewToLatLon(3615, 1957, marne, 4000, 3000);
    EXPECT_NEAR(se.lat, 48.9250907897949219, 1e-12);
    EXPECT_NEAR(se.lon, 4.43316555023193359, 1e-12);
}

struct DistanceCase {
    long double lat1, lon1, lat2, lon2;
    double km;
    double tolerance;
};

std::ostream &operator<<(std::ostream &os, const DistanceCase &c)
{
    return os << "(" << static_cast<double>(c.lat1) << ", " << static_cast<double>(c.lon1) << ") to ("
              << static_cast<double>(c.lat2) << ", " << static_cast<double>(c.lon2) << ")";
}

class GreatCircleTest : public ::testing::TestWithParam<DistanceCase> {};

// Expected distances worked out apart from this code (6378 km sphere, 200-bit arithmetic).
TEST_P(GreatCircleTest, KilometresOnTheSphere)
{
    const DistanceCase &c = GetParam();
    const long double km = greatCircleKm(c.lat1, c.lon1, c.lat2, c.lon2);
    EXPECT_NEAR(static_cast<double>(km), c.km, c.tolerance);
    EXPECT_EQ(greatCircleKm(c.lat2, c.lon2, c.lat1, c.lon1), km);
}

INSTANTIATE_TEST_SUITE_P(Distances, GreatCircleTest,
                         ::testing::Values(
                             // A hundredth of a degree of latitude on one meridian: about 1.113 km.
                             DistanceCase{49.0L, 3.0L, 49.01L, 3.0L, 1.1131709969219834, 1e-9},
                             DistanceCase{49.0L, 3.0L, 50.0L, 4.0L, 132.73003203677703, 1e-9},
                             DistanceCase{49.7089347839355469L, 3.32407593727111816L, 48.9250907897949219L,
                                          4.43316555023193359L, 118.70126724478572, 1e-9},
                             // Opposite sides of the earth: s reaches -1.
                             DistanceCase{0.0L, 0.0L, 0.0L, 180.0L, 20037.077944595701, 1e-8}));

// Equal positions are 0 apart, also where sin^2 + cos^2 does not come to exactly 1.
TEST(GreatCircle, EqualPositionsAreZeroApart)
{
    for (int i = 0; i <= 2000; ++i) {
        const float lat = -80.0f + 0.08f * static_cast<float>(i);
        const float lon = -10.0f + 0.013f * static_cast<float>(i);
        const long double km = greatCircleKm(lat, lon, lat, lon);
        ASSERT_EQ(km, 0.0L) << "lat " << lat << " lon " << lon;
    }
}

// Nearly equal positions (one last bit apart) can round s just above 1; the distance stays a
// finite number below a centimetre (the resolution of the law of cosines in extended precision)
// rather than falling outside the arc cosine's domain.
TEST(GreatCircle, NearlyEqualPositionsStayFinite)
{
    for (int i = 0; i < 2000; ++i) {
        const long double lat = 40.0L + 0.0001L * i;
        const long double lon = 3.0L + 0.00001L * i;
        const long double northward = greatCircleKm(lat, lon, nextafterl(lat, 90.0L), lon);
        const long double eastward = greatCircleKm(lat, lon, lat, nextafterl(lon, 9.0L));
        ASSERT_TRUE(std::isfinite(northward) && northward >= 0.0L && northward < 1e-5L) << "lat " << lat;
        ASSERT_TRUE(std::isfinite(eastward) && eastward >= 0.0L && eastward < 1e-5L) << "lon " << lon;
    }
}

struct TedCase {
    int x, y, viewW, viewH;
    std::int32_t unitsPerPixel, tedX, tedY;
};

std::ostream &operator<<(std::ostream &os, const TedCase &c)
{
    return os << "pixel (" << c.x << ", " << c.y << ") view " << c.viewW << "x" << c.viewH;
}

class TedGridTest : public ::testing::TestWithParam<TedCase> {};

TEST_P(TedGridTest, GridPositionOfAViewPixel)
{
    const TedCase &c = GetParam();
    EXPECT_EQ(tedUnitsPerPixel(c.viewH), c.unitsPerPixel);
    EXPECT_EQ(tedX(c.x, c.viewW, c.viewH), c.tedX);
    EXPECT_EQ(tedY(c.y, c.viewH), c.tedY);
}

INSTANTIATE_TEST_SUITE_P(Views, TedGridTest,
                         ::testing::Values(
                             // After a map load: the grid's corner is at (1000, 3000), 1398 units per pixel.
                             TedCase{1000, 3000, 4000, 3000, 1398, 0, 0},
                             TedCase{0, 0, 4000, 3000, 1398, -1398000, 4194000},
                             TedCase{4000, 1500, 4000, 3000, 1398, 4194000, 2097000},
                             // Zoomed in three times and out three times (integer division truncates).
                             TedCase{8000, 24000, 32000, 24000, 174, 0, 0},
                             TedCase{32000, 0, 32000, 24000, 174, 4176000, 4176000},
                             TedCase{125, 0, 500, 375, 11184, 0, 4194000},
                             // A view of no height has no grid (no division by zero).
                             TedCase{10, 10, 4000, 0, 0, 0, 0}));

} // namespace
} // namespace vandor
