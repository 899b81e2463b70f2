#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "geometry/calibration.h"

namespace vandor {
namespace {

// Relative agreement to 12 significant digits, the precision the published figures are given in.
::testing::AssertionResult agrees(long double actual, long double expected)
{
    const long double relative = fabsl(actual - expected) / fabsl(expected);
    if (relative <= 1e-12L)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got " << static_cast<double>(actual) << ", expected " << static_cast<double>(expected)
           << " (relative error " << static_cast<double>(relative) << ")";
}

CalibrationTable startUpTable()
{
    CalibrationTable table;
    table.calibrateMaps(-1); // the `gs` box has no item yet at start-up
    return table;
}

struct DerivedCase {
    int map;
    long double topLat, leftLon, latSpan, lonSpan, bottomLat, rightLon, baseLat;
};

std::ostream &operator<<(std::ostream &os, const DerivedCase &c)
{
    return os << "map " << c.map;
}

class DerivedValuesTest : public ::testing::TestWithParam<DerivedCase> {};

TEST_P(DerivedValuesTest, MatchesTheMeasuredFigures)
{
    const DerivedCase &c = GetParam();
    const CalibrationTable table = startUpTable();
    const MapCalibration &cal = table.map(c.map);
    EXPECT_TRUE(agrees(cal.topLat, c.topLat)) << "topLat";
    EXPECT_TRUE(agrees(cal.leftLon, c.leftLon)) << "leftLon";
    EXPECT_TRUE(agrees(cal.latSpan, c.latSpan)) << "latSpan";
    EXPECT_TRUE(agrees(cal.lonSpan, c.lonSpan)) << "lonSpan";
    EXPECT_TRUE(agrees(cal.bottomLat, c.bottomLat)) << "bottomLat";
    EXPECT_TRUE(agrees(cal.rightLon, c.rightLon)) << "rightLon";
    // The base parallel is a stored constant, not derived: it must be exact.
    EXPECT_EQ(cal.baseLat, c.baseLat);
    // The spans are differences of the edges, so the edges come back from them to the last bits.
    EXPECT_LE(fabsl(cal.topLat - cal.latSpan - cal.bottomLat), 1e-16L);
    EXPECT_LE(fabsl(cal.leftLon + cal.lonSpan - cal.rightLon), 1e-16L);
}

INSTANTIATE_TEST_SUITE_P(
    FiveMaps, DerivedValuesTest,
    ::testing::Values(
        DerivedCase{0, 49.8621602439997L, 1.78147312241887L, 1.43648868810133L, 2.93409950518734L,
                    48.4256715558984L, 4.71557262760622L, 49.1723251342773438L},
        DerivedCase{1, 51.3011349197788L, 1.06490847530764L, 1.43830929849484L, 3.01000192737426L,
                    49.8628256212840L, 4.07491040268190L, 50.4197235107421875L},
        DerivedCase{2, 49.7726499477979L, 3.81323069757520L, 1.43751919947254L, 2.92149378917124L,
                    48.3351307483254L, 6.73472448674644L, 48.9391098022460938L},
        DerivedCase{3, 49.1436893808053L, 5.13399572184034L, 1.43701344849127L, 2.89112335090242L,
                    47.7066759323141L, 8.02511907274277L, 48.4699935913085937L},
        DerivedCase{4, 48.7843878865242L, 2.33781011778441L, 0.356098016103109L, 0.721767072593002L,
                    48.4282898704211L, 3.05957719037741L, 48.6272850036621094L}));

struct IslandCase {
    int gsItem;
    long double factor, bottomLat, rightLon;
};

std::ostream &operator<<(std::ostream &os, const IslandCase &c)
{
    return os << "gs item " << c.gsItem;
}

class IslandFactorTest : public ::testing::TestWithParam<IslandCase> {};

// The factor moves only the Island's intermediate edges; its spans, and every other map, stay.
TEST_P(IslandFactorTest, MovesOnlyTheIntermediateEdges)
{
    const IslandCase &c = GetParam();
    const CalibrationTable reference = startUpTable();
    CalibrationTable table;
    table.calibrateMaps(c.gsItem);
    EXPECT_EQ(table.gsFactor, c.factor);
    const MapCalibration &island = table.map(4);
    EXPECT_TRUE(agrees(island.bottomLat, c.bottomLat)) << "bottomLat";
    EXPECT_TRUE(agrees(island.rightLon, c.rightLon)) << "rightLon";
    EXPECT_TRUE(agrees(island.latSpan, 0.356098016103109L)) << "latSpan";
    EXPECT_TRUE(agrees(island.lonSpan, 0.721767072593002L)) << "lonSpan";
    EXPECT_TRUE(agrees(island.topLat, 48.7843878865242L)) << "topLat";
    EXPECT_TRUE(agrees(island.leftLon, 2.33781011778441L)) << "leftLon";
    for (int m = 0; m < 4; ++m) {
        EXPECT_EQ(table.map(m).latSpan, reference.map(m).latSpan) << "map " << m;
        EXPECT_EQ(table.map(m).lonSpan, reference.map(m).lonSpan) << "map " << m;
    }
}

INSTANTIATE_TEST_SUITE_P(GsItems, IslandFactorTest,
                         ::testing::Values(IslandCase{0, 0.25L, 47.3599958221118L, 5.22487840815642L},
                                           IslandCase{1, 0.5L, 48.0721918543180L, 3.78134426297042L},
                                           IslandCase{2, 1.0L, 48.4282898704211L, 3.05957719037741L},
                                           IslandCase{3, 2.0L, 48.6063388784727L, 2.69869365408091L},
                                           IslandCase{4, 4.0L, 48.6953633824984L, 2.51825188593266L}));

TEST(Calibration, StartUpWithoutAGsItemUsesFactorOne)
{
    CalibrationTable table;
    EXPECT_EQ(table.gsFactor, 0.0L); // unset until the first calibration
    table.calibrateMaps(-1);
    EXPECT_EQ(table.gsFactor, 1.0L);
    for (int m = 0; m < kMapCount; ++m) {
        EXPECT_GT(table.map(m).latSpan, 0.0L) << "map " << m;
        EXPECT_GT(table.map(m).lonSpan, 0.0L) << "map " << m;
    }
}

TEST(Calibration, IndexOutsideTheItemsKeepsTheFactor)
{
    CalibrationTable table;
    table.calibrateMaps(4);
    table.calibrateMaps(-1);
    EXPECT_EQ(table.gsFactor, 4.0L);
    table.calibrateMaps(5);
    EXPECT_EQ(table.gsFactor, 4.0L);
    EXPECT_TRUE(agrees(table.map(4).bottomLat, 48.6953633824984L));
}

TEST(GsFactor, ItemsArePowersOfTwo)
{
    EXPECT_EQ(gsFactorForItem(0), 0.25L);
    EXPECT_EQ(gsFactorForItem(1), 0.5L);
    EXPECT_EQ(gsFactorForItem(2), 1.0L);
    EXPECT_EQ(gsFactorForItem(3), 2.0L);
    EXPECT_EQ(gsFactorForItem(4), 4.0L);
    EXPECT_FALSE(gsFactorForItem(-1).has_value());
    EXPECT_FALSE(gsFactorForItem(5).has_value());
}

struct GsChangeCase {
    int gsItem;
    const char *text;
    long double factor;
};

// Each step starts from the factor the previous step left, as the user works the box.
TEST(GsChange, ShowsTheFactorAndKeepsItForUnknownText)
{
    const GsChangeCase steps[] = {
        {0, " 0.25", 0.25L}, {1, " 0.50", 0.5L},  {2, " 1.00", 1.0L}, {3, " 2.00", 2.0L},
        {4, " 4.00", 4.0L},  {-1, " 4.00", 4.0L}, {1, " 0.50", 0.5L}, {-1, " 0.50", 0.5L},
    };
    CalibrationTable table = startUpTable();
    for (const GsChangeCase &step : steps) {
        EXPECT_EQ(gsChange(table, step.gsItem), step.text) << "item " << step.gsItem;
        EXPECT_EQ(table.gsFactor, step.factor) << "item " << step.gsItem;
    }
}

TEST(GsChange, TakesEffectAtTheNextCalibration)
{
    CalibrationTable table = startUpTable();
    const MapCalibration before = table.map(4);
    EXPECT_EQ(gsChange(table, 4), " 4.00"); // "13 "
    EXPECT_EQ(table.map(4).bottomLat, before.bottomLat);
    EXPECT_EQ(table.map(4).rightLon, before.rightLon);

    table.calibrateMaps(4); // the next map load that reads a landmark file
    EXPECT_TRUE(agrees(table.map(4).bottomLat, 48.6953633824984L));
    EXPECT_TRUE(agrees(table.map(4).latSpan, before.latSpan));
    EXPECT_TRUE(agrees(table.map(4).lonSpan, before.lonSpan));
}

} // namespace
} // namespace vandor
