// A landmark moved by a click in edit mode lands under the click: the stored position is the
// exact inverse of the drawing, so its symbol is drawn from the bitmap pixel that the clicked
// view pixel shows, on every map, in every column and at every zoom from 1/8 to 8. The stated
// relocation (meridian shift added back, parallel ratio not undone) missed by up to 20 pixels
// away from the middle column; the table shows that fault as well.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/text.h"
#include "editor/map_click.h"
#include "geometry/conversions.h"
#include "geometry/drawn_position.h"
#include "test_editor_support.h"

namespace vandor {
namespace {

using namespace testing_support;

const int kColumns[] = {0, 200, 1000, 2000, 3000, 3900, 3999};
const int kRows[] = {0, 150, 1500, 2800, 2999};

// Every bitmap pixel of the table, on every map, for the bitmap the size of the frame and one a
// tenth of it: bitmapX and bitmapY of the position give the pixel back.
TEST(DrawnPosition, IsTheInverseOfTheDrawing)
{
    CalibrationTable table;
    table.calibrateMaps(-1);
    for (int map = 0; map < 5; ++map) {
        const MapCalibration &cal = table.map(map);
        for (const int divisor : {1, 10})
            for (const int zoomed : {4000, 8000, 500}) {
                const int bw = 4000 / divisor, bh = 3000 / divisor;
                const int vw = zoomed, vh = zoomed * 3 / 4;
                for (const int column : kColumns)
                    for (const int row : kRows) {
                        const int bx = column / divisor, by = row / divisor;
                        const std::optional<SinglePosition> p = positionDrawnAt(bx, by, cal, vw, vh, bw, bh);
                        ASSERT_TRUE(p);
                        EXPECT_EQ(bitmapX(p->lon, p->lat, cal, vw, bw), bx)
                            << "map " << map << " column " << bx << " row " << by << " bitmap " << bw;
                        EXPECT_EQ(bitmapY(p->lat, cal, vh, bh), by)
                            << "map " << map << " column " << bx << " row " << by << " bitmap " << bw;
                        EXPECT_GT(p->lat, 0);
                        EXPECT_GT(p->lon, 0);
                    }
            }
    }
    EXPECT_FALSE(positionDrawnAt(1, 1, table.map(0), 0, 3000, 4000, 3000));
}

struct ZoomCase {
    const char *name;
    int zoomLevel; // 1024 is 1.00
};

class ClickMove : public ::testing::TestWithParam<ZoomCase> {};

// Marne over a full-size picture (the frame, 4000 x 3000) at a zoom: in edit mode a click at the
// view pixel of each frame column and row of the table (and one view pixel beside it) moves the
// record under edit so that it is drawn from the bitmap pixel shown under the click.
TEST_P(ClickMove, LandsOnThePixelShownUnderTheClick)
{
    const int zoomLevel = GetParam().zoomLevel;
    const long double zoom = zoomLevel / 1024.0L;
    EditorState state = stateWith(activeRecords(3));
    state.zoomLevel = zoomLevel;
    state.viewWidth = static_cast<int>(4000 * zoom);
    state.viewHeight = static_cast<int>(3000 * zoom);
    state.bitmapWidth = 4000;
    state.bitmapHeight = 3000;
    state.editMode = true;
    state.editRec = 2;
    const MapCalibration &cal = state.calibration.map(0);
    ClickPosition last;
    for (const int column : kColumns)
        for (const int row : kRows)
            for (const int beside : {0, 1}) {
                const int x = static_cast<int>(std::floor(column * zoom)) + beside;
                const int y = static_cast<int>(std::floor(row * zoom)) + beside;
                if (x >= state.viewWidth || y >= state.viewHeight)
                    continue;
                const lmRec before = rec(state, 2);
                const MapClick click = mapClick(state, last, x, y, cal);
                ASSERT_TRUE(click.relocated);
                const lmRec &r = rec(state, 2);
                const int bx = bitmapX(r.ecord, r.ncord, cal, state.viewWidth, 4000);
                const int by = bitmapY(r.ncord, cal, state.viewHeight, 3000);
                // The view shows bitmap pixel floor(x * 4000 / viewW) at view pixel x.
                const PixelPosition shown = bitmapPixelShownAt(state, x, y);
                EXPECT_EQ(shown.x, static_cast<int>(std::floor(x / zoom)));
                EXPECT_EQ(bx, shown.x) << "click " << x << " " << y;
                EXPECT_EQ(by, shown.y) << "click " << x << " " << y;
                // On the view the drawn pixel covers the clicked one, within one view pixel.
                EXPECT_LE(std::fabs(bx * zoom - x), std::max(1.0L, zoom - 1)) << "click " << x << " " << y;
                // The "Dist:" line gives the distance to the position stored.
                EXPECT_EQ(click.relocationText,
                          "\r\nDist:" + realToText(greatCircleKm(before.ncord, before.ecord, r.ncord, r.ecord) *
                                                        1000,
                                                    15, 10));
            }
}

INSTANTIATE_TEST_SUITE_P(EveryZoom, ClickMove,
                         ::testing::Values(ZoomCase{"Eighth", 128}, ZoomCase{"Quarter", 256},
                                           ZoomCase{"Half", 512}, ZoomCase{"One", 1024}, ZoomCase{"Two", 2048},
                                           ZoomCase{"Four", 4096}, ZoomCase{"Eight", 8192}),
                         [](const ::testing::TestParamInfo<ZoomCase> &info) { return info.param.name; });

// The stated relocation, for comparison: the clicked latitude and longitude with the meridian
// shift added back, at zoom 1.00. Far from the base parallel and away from the middle column its
// symbol lands about 20 pixels beside the click (the fault the inverse mends); the inverse lands
// on it.
TEST(ClickMove, TheShiftAloneMissedAwayFromTheMiddleColumn)
{
    CalibrationTable table;
    table.calibrateMaps(-1);
    const MapCalibration &cal = table.map(0);
    int worst = 0;
    for (const int column : {200, 3900}) {
        const LatLon ll = viewToLatLon(column, 150, cal, 4000, 3000);
        const long double lon = ll.lon + cal.lonSpan * meridianShift(ll.lat, cal) / 4000;
        const int drawn = bitmapX(static_cast<float>(lon), static_cast<float>(ll.lat), cal, 4000, 4000);
        worst = std::max(worst, std::abs(drawn - column));
        const std::optional<SinglePosition> p = positionDrawnAt(column, 150, cal, 4000, 3000, 4000, 3000);
        ASSERT_TRUE(p);
        EXPECT_EQ(bitmapX(p->lon, p->lat, cal, 4000, 4000), column);
    }
    EXPECT_GE(worst, 15);
}

} // namespace
} // namespace vandor
