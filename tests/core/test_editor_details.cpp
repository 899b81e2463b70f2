// The details display, the map click and the pointer read-outs and zoom steps as plain functions
// over a working state decoded from hand-laid bytes.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/text.h"
#include "editor/landmark_details.h"
#include "editor/map_click.h"
#include "editor/pointer_readout.h"
#include "geometry/conversions.h"
#include "test_editor_support.h"

using namespace vandor;
using namespace vandor::testing_support;

namespace {

// After a map load: a 4000 x 3000 view of a 400 x 300 bitmap.
EditorState loadedState(const std::vector<RecordFields> &records)
{
    EditorState state = stateWith(records);
    state.viewWidth = 4000;
    state.viewHeight = 3000;
    state.bitmapWidth = 400;
    state.bitmapHeight = 300;
    return state;
}

const MapCalibration &marne(const EditorState &state)
{
    return state.calibration.map(0);
}

std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
        out.push_back(text.substr(from, at - from));
    out.push_back(text.substr(from));
    return out;
}

RecordFields fields(float lat, float lon, std::uint8_t lotype = 7, const std::string &name = "Reims")
{
    RecordFields r;
    r.ncord = lat;
    r.ecord = lon;
    r.lotype = lotype;
    r.lonum = 0x1f;
    r.side = 1;
    r.elev = 123.7f;
    r.rota = 44.5f;
    r.name = name;
    return r;
}

struct ViewPos {
    int x, y;
};

ViewPos viewOf(const EditorState &state, float lat, float lon)
{
    return {viewX(std::fabs(lon), std::fabs(lat), marne(state), state.viewWidth),
            viewY(std::fabs(lat), marne(state), state.viewHeight)};
}

} // namespace

TEST(LandmarkDetails, DetailsTextOfALandmarkKindRecord)
{
    EditorState state = loadedState({fields(49.0f, 3.0f), fields(49.25f, 4.0f, 12)});
    state.selLM = 2;
    const auto d = landmarkDetails(state, marne(state), true);
    ASSERT_TRUE(d);
    EXPECT_EQ(lines(d->lmdata),
              (std::vector<std::string>{"Rec# :   2", "Side :Allied", "Type :0c ?",
                                        "Latt : 49.2500000000000000", "Long : 4.00000000000000000",
                                        "Elev.:      123.70", "Rota.:       44.50", "Name :Reims"}));
    EXPECT_EQ(d->elevText, "       124");
    EXPECT_EQ(d->loFile, "lo020C1F.dat");
    EXPECT_EQ(d->rotationEntry, "44"); // 44.5: halves to even
    EXPECT_EQ(d->sidePosition, 1);
    EXPECT_EQ(d->lotypePosition, 12);
    EXPECT_EQ(d->recordActive, true);

    const int bx = bitmapX(4.0f, 49.25f, marne(state), 4000, 400);
    const int by = bitmapY(49.25f, marne(state), 3000, 300);
    EXPECT_EQ(state.selectedBitmapX, bx);
    EXPECT_EQ(state.selectedBitmapY, by);
    const std::vector<std::string> debug = lines(d->debugd);
    ASSERT_EQ(debug.size(), 8u);
    EXPECT_EQ(debug[0], "LMx/LMy:" + realToText(bx, 6, 0) + "  " + realToText(by, 6, 0));
    EXPECT_EQ(debug[2].substr(0, 12), "cEWlt      :");
    EXPECT_EQ(debug[5], "cos cEWlong  :" + realToText(marne(state).baseLat, 10, 8));
    EXPECT_EQ(debug[7], "X Y :" + std::to_string(bx) + " " + std::to_string(by));

    const ViewPos v = viewOf(state, 49.25f, 4.0f);
    EXPECT_EQ(d->scrollX, v.x - 340);
    EXPECT_EQ(d->scrollY, v.y - 240);
}

TEST(LandmarkDetails, BrigadeKindAndTheFieldsOfOddValues)
{
    RecordFields r = fields(49.0f, 3.0f, 12, std::string(40, 'N'));
    r.side = 7;
    r.rota = 45.5f;
    r.nameFill = 'x';
    EditorState state = loadedState({r});
    state.selLM = 1;
    const auto d = landmarkDetails(state, marne(state), false);
    ASSERT_TRUE(d);
    const std::vector<std::string> l = lines(d->lmdata);
    EXPECT_EQ(l[1], "Side :");
    EXPECT_EQ(l[2], "n/a (= lo0112");
    EXPECT_EQ(l[7], "Name :" + std::string(40, 'N')); // no zero byte: all 40 bytes
    EXPECT_EQ(d->name, std::string(40, 'N'));
    EXPECT_EQ(d->sidePosition, -1);
    EXPECT_EQ(d->loFile, "lo010C1F.dat");
    EXPECT_EQ(d->rotationEntry, "46");
    EXPECT_EQ(landmarkTypeText(16), "10 ?");
    EXPECT_EQ(landmarkTypeText(10), "0a DTD");
}

TEST(LandmarkDetails, RemoveCaptionBySigns)
{
    struct Row {
        float lat, lon;
        std::optional<bool> active;
    };
    for (const Row &row : {Row{49, 4, true}, Row{-49, -4, false}, Row{0, 0, false}, Row{49, -4, std::nullopt},
                           Row{0, 4, std::nullopt}}) {
        EditorState state = loadedState({fields(row.lat, row.lon)});
        state.selLM = 1;
        EXPECT_EQ(landmarkDetails(state, marne(state), true)->recordActive, row.active)
            << row.lat << " " << row.lon;
    }
}

TEST(LandmarkDetails, NothingBeforeAnyFileAndTheSpareWithoutSelection)
{
    EditorState none;
    none.calibration.calibrateMaps(-1);
    EXPECT_FALSE(landmarkDetails(none, none.calibration.map(0), true));

    EditorState state = loadedState({fields(49.0f, 3.0f)});
    state.selLM = 0;
    const auto d = landmarkDetails(state, marne(state), true);
    ASSERT_TRUE(d);
    EXPECT_EQ(lines(d->lmdata)[0], "Rec# :   0");
    EXPECT_EQ(d->rotationEntry, "0");
}

TEST(MapClick, HitWithinSevenPixelsAndMissAtEight)
{
    EditorState state = loadedState({fields(49.0f, 3.0f)});
    const ViewPos v = viewOf(state, 49.0f, 3.0f);
    struct Row {
        int dx, dy, hit;
    };
    for (const Row &row :
         {Row{0, 0, 1}, Row{7, 0, 1}, Row{-7, 7, 1}, Row{8, 0, 0}, Row{0, -8, 0}, Row{-8, 3, 0}})
        EXPECT_EQ(hitLandmark(state.lmSet, v.x - row.dx, v.y - row.dy, marne(state), 4000, 3000), row.hit)
            << row.dx << " " << row.dy;
}

TEST(MapClick, LowerRecordWinsAndDeactivatedIsFoundWhereDrawn)
{
    // Record 2 is de-activated at the absolute position of record 3: it is found there, and first.
    EditorState state = loadedState({fields(48.5f, 2.5f), fields(-49.0f, -3.0f), fields(49.0f, 3.0f)});
    const ViewPos far = viewOf(state, 48.5f, 2.5f);
    const ViewPos v = viewOf(state, 49.0f, 3.0f);
    EXPECT_EQ(hitLandmark(state.lmSet, v.x + 5, v.y + 5, marne(state), 4000, 3000), 2);
    EXPECT_EQ(hitLandmark(state.lmSet, far.x, far.y, marne(state), 4000, 3000), 1);
    EXPECT_EQ(hitLandmark(state.lmSet, 5, 5, marne(state), 4000, 3000), 0);

    // Two records in reach, the later one closer: the earlier one is selected.
    EditorState two = loadedState({fields(49.0f, 3.0f), fields(49.0f, 3.0f)});
    two.lmSet.recs[1].ecord = 3.001f; // a few pixels to the right
    const ViewPos first = viewOf(two, 49.0f, 3.001f);
    ASSERT_NE(first.x, v.x);
    ASSERT_LT(std::abs(first.x - v.x), 8);
    EXPECT_EQ(hitLandmark(two.lmSet, v.x, v.y, marne(two), 4000, 3000), 1);
}

TEST(MapClick, ReadOutsOfAClick)
{
    EditorState state = loadedState({fields(48.5f, 2.5f), fields(49.5f, 3.5f), fields(49.0f, 3.0f)});
    ClickPosition last;
    const ViewPos v = viewOf(state, 49.0f, 3.0f);
    const MapClick hit = mapClick(state, last, v.x, v.y, marne(state));
    EXPECT_EQ(hit.hit, 3);
    const ViewPos first = viewOf(state, 48.5f, 2.5f);
    EXPECT_EQ(hit.edit2Text, "xr/xy: " + std::to_string(first.x) + " " + std::to_string(first.y));
    ASSERT_TRUE(hit.missText); // the read-out of record 2, the last one that missed
    const std::vector<std::string> miss = lines(*hit.missText);
    ASSERT_EQ(miss.size(), 7u);
    const ViewPos second = viewOf(state, 49.5f, 3.5f);
    EXPECT_EQ(miss[0], std::to_string(v.x) + " " + std::to_string(v.y) + " xV:" + std::to_string(second.x) +
                           " yV:" + std::to_string(second.y));
    const LatLon ll = viewToLatLon(v.x, v.y, marne(state), 4000, 3000);
    EXPECT_EQ(miss[1], realToText(ll.lat, 10, 6) + realToText(ll.lon, 10, 6));
    EXPECT_EQ(miss[4], "xcomp:" + realToText(parallelRatio(ll.lat, marne(state)), 15, 10));
    EXPECT_EQ(hit.lolatText, " Latt / Long : " + miss[1]);
    // From the start position 0 / 0 to the click.
    EXPECT_EQ(hit.distanceText,
              "Dist in m1:" + realToText(greatCircleKm(0, 0, ll.lat, ll.lon) * 1000, 15, 2));
    EXPECT_EQ(last.lat, static_cast<long double>(ll.lat));

    // A second click on the same place: 0 m, and the hit on record 1 shows no miss read-out.
    const MapClick again = mapClick(state, last, v.x, v.y, marne(state));
    EXPECT_EQ(again.distanceText, "Dist in m1:           0.00");
    const MapClick onFirst = mapClick(state, last, first.x, first.y, marne(state));
    EXPECT_EQ(onFirst.hit, 1);
    EXPECT_FALSE(onFirst.missText);

    // Empty map: the last record's read-out.
    const MapClick empty = mapClick(state, last, 3, 3, marne(state));
    EXPECT_EQ(empty.hit, 0);
    ASSERT_TRUE(empty.missText);
    EXPECT_EQ(lines(*empty.missText)[0].substr(0, 4), "3 3 ");
    EXPECT_NE(empty.missText->find(" xV:" + std::to_string(v.x) + " "), std::string::npos);
}

TEST(MapClick, EditModeMovesTheRecordUnderEdit)
{
    EditorState state = loadedState({fields(-49.0f, -3.0f), fields(48.5f, 2.5f)});
    state.editMode = true;
    state.editRec = 1;
    ClickPosition last;
    const MapClick click = mapClick(state, last, 1200, 900, marne(state));
    EXPECT_TRUE(click.relocated);
    EXPECT_EQ(click.hit, 0);
    // The view is ten times the 400 x 300 bitmap: the click shows bitmap pixel (120, 90), and the
    // moved record is drawn from it.
    const lmRec &r = rec(state, 1);
    EXPECT_EQ(bitmapX(r.ecord, r.ncord, marne(state), 4000, 400), 120);
    EXPECT_EQ(bitmapY(r.ncord, marne(state), 3000, 300), 90);
    EXPECT_TRUE(r.isActive()); // moving a de-activated landmark re-activates it
    EXPECT_TRUE(state.modified);
    // The distance moved is the distance to the position stored.
    const long double moved = greatCircleKm(-49.0f, -3.0f, r.ncord, r.ecord);
    EXPECT_EQ(click.relocationText, "\r\nDist:" + realToText(moved * 1000, 15, 10));

    // Edit mode with no record under edit selects as usual.
    state.editRec = 0;
    const ViewPos v = viewOf(state, 48.5f, 2.5f);
    EXPECT_EQ(mapClick(state, last, v.x, v.y, marne(state)).hit, 2);
}

TEST(PointerReadout, EditorGridAndPositionAfterALoad)
{
    EditorState state = loadedState({});
    EXPECT_EQ(pointerReadout(1000, 3000, marne(state), 4000, 3000).label4, "TED XY :0 0");
    const PointerReadout origin = pointerReadout(0, 0, marne(state), 4000, 3000);
    EXPECT_EQ(origin.label4, "TED XY :-1398000 4194000");
    EXPECT_EQ(origin.label1, "XY      :0 0");
    EXPECT_EQ(origin.lolat, " Latt / Long : " + realToText(marne(state).topLat, 10, 6) +
                                realToText(marne(state).leftLon, 10, 6));
}

TEST(PointerReadout, Texts)
{
    EXPECT_EQ(viewSizeText(4000, 3000), "WxH / ratio :4000 3000  1.333333333333");
    EXPECT_EQ(viewPixelsText(500, 375), "WxH pix :500 375");
    EXPECT_EQ(zoomText(1024), "Zoom    : 1.00");
    EXPECT_EQ(zoomText(512), "Zoom    : 0.50");
    EXPECT_EQ(zoomText(2048), "Zoom    : 2.00");
    EXPECT_EQ(zoomText(128), "Zoom    : 0.13");
    EXPECT_EQ(horizontalScrollText(20, 123), " SBx pos:20  Xsb: 50 lmX: 123");
    EXPECT_EQ(verticalScrollText(0, -7), " SBy pos:0  Ysb: 50 lmY: -7");
}

TEST(ZoomSteps, BothLimitsAndTheTruncatedHalf)
{
    ZoomStep s{false, {}, 1024, 4000, 3000};
    for (int i = 0; i < 3; ++i)
        s = zoomIn(s.zoomLevel, s.viewW, s.viewH);
    EXPECT_EQ(s.zoomLevel, 8192);
    EXPECT_EQ(s.viewW, 32000);
    EXPECT_EQ(s.viewH, 24000);
    const ZoomStep refused = zoomIn(s.zoomLevel, s.viewW, s.viewH);
    EXPECT_TRUE(refused.refused);
    EXPECT_EQ(refused.message, "Can not zoom in more..");
    EXPECT_EQ(refused.viewW, 32000);

    s = {false, {}, 1024, 4000, 3000};
    for (int i = 0; i < 3; ++i)
        s = zoomOut(s.zoomLevel, s.viewW, s.viewH);
    EXPECT_EQ(s.zoomLevel, 128);
    EXPECT_EQ(s.viewW, 500);
    EXPECT_EQ(s.viewH, 375);
    EXPECT_EQ(zoomOut(s.zoomLevel, s.viewW, s.viewH).message, "Can not zoom out more..");
    const ZoomStep in = zoomIn(128, 500, 375);
    EXPECT_EQ(in.viewW, 1000);
    EXPECT_EQ(in.viewH, 750);
    const ZoomStep half = zoomOut(1024, 500, 375);
    EXPECT_EQ(half.viewH, 187);
    EXPECT_EQ(zoomIn(half.zoomLevel, half.viewW, half.viewH).viewH, 374);
}

// A record whose pixel does not fit 32 bits: the details say so, keep the last drawn position and
// do not scroll; the click never finds it (its wrapped pixel used to be the middle of the map).
TEST(LandmarkDetails, PositionBeyondTheIntegersIsOutOfRange)
{
    EditorState state = loadedState({fields(49.0f, 3.0f), fields(-2056508.125f, 2.0300388f)});
    state.bitmapWidth = 4000;
    state.bitmapHeight = 3000;
    state.selLM = 1;
    ASSERT_TRUE(landmarkDetails(state, marne(state), true));
    const int bx = state.selectedBitmapX;
    state.selLM = 2;
    const auto d = landmarkDetails(state, marne(state), true);
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->positionInRange);
    EXPECT_FALSE(d->scrolls);
    EXPECT_EQ(lines(d->lmdata).size(), 9u);
    EXPECT_EQ(lines(d->lmdata).back(), kPositionOutOfRangeLine);
    EXPECT_EQ(lines(d->debugd).front(), "LMx/LMy: out of range");
    EXPECT_EQ(lines(d->debugd).back(), "X Y :out of range");
    EXPECT_EQ(state.selectedBitmapX, bx);

    ASSERT_EQ(viewY(-2056508.125f, marne(state), 3000), 1410);
    const int wrappedX = viewX(2.0300388f, -2056508.125f, marne(state), 4000);
    EXPECT_EQ(hitLandmark(state.lmSet, wrappedX, 1410, marne(state), 4000, 3000), 0);
    ClickPosition last;
    const MapClick click = mapClick(state, last, wrappedX, 1410, marne(state));
    EXPECT_EQ(click.hit, 0);
    EXPECT_EQ(lines(*click.missText).front(), std::to_string(wrappedX) + " 1410 xV/yV: out of range");
}

// At a zoom the click, the scroll target and the move use the zoom-1.00 place times the zoom,
// where the symbol shows; at 1/2x a place may fall between two view pixels.
TEST(MapClick, AtAZoomTheLandmarkIsWhereItsSymbolShows)
{
    // North of the base parallel: a meridian shift of 11 pixels.
    EditorState state = loadedState({fields(49.7089347f, 3.3240759f)});
    state.selLM = 1;
    const ViewPos frame = viewOf(state, 49.7089347f, 3.3240759f);
    ASSERT_EQ(frame.x, 2091);
    struct Row {
        int zoomLevel;
        int shownX, shownY; // the pixel the corner of the symbol shows on
    };
    for (const Row &row : {Row{2048, 4182, 640}, Row{8192, 16728, 2560}, Row{512, 1045, 160}}) {
        state.zoomLevel = row.zoomLevel;
        state.viewWidth = 4000 * row.zoomLevel / 1024;
        state.viewHeight = 3000 * row.zoomLevel / 1024;
        EXPECT_EQ(hitLandmark(state.lmSet, row.shownX, row.shownY, marne(state), state.viewWidth,
                              state.viewHeight, row.zoomLevel),
                  1);
        // The plain view column at the zoomed width lies (zoom - 1) x 11 pixels off: at 2x and 8x
        // that is outside the hit square, where nothing is drawn.
        const int plain = viewX(3.3240759f, 49.7089347f, marne(state), state.viewWidth);
        if (row.zoomLevel > 1024) {
            EXPECT_EQ(hitLandmark(state.lmSet, plain, row.shownY, marne(state), state.viewWidth,
                                  state.viewHeight, row.zoomLevel),
                      0);
        }
        const auto d = landmarkDetails(state, marne(state), true);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->scrollX, row.shownX - 340) << row.zoomLevel;
        EXPECT_EQ(d->scrollY, row.shownY - 240) << row.zoomLevel;
    }
}
