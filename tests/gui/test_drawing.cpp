// The landmark symbols and the painting of a landmark set into the map bitmap.

#include <cmath>
#include <functional>
#include <set>

#include <QTest>

#include "geometry/conversions.h"
#include "mainwindow/landmark_symbols.h"
#include "mainwindow/map_drawing.h"

using namespace vandor;

namespace {

// Draws small landmark sets into plain or patterned bitmaps and compares the resulting pixels with
// the symbol images, with a slow reference painting or with a fresh whole redraw. The first tests
// check the symbol lists, the strike mark and the free function drawLandmarks. The later ones
// drive a LandmarkPainter, which keeps state between calls, so there the order of draw and
// repaintChanged is itself under test. Symbols and map calibration are members filled once in
// initTestCase, and the other tests read them from there. Record numbers start at 1, because
// element 0 of a set is a spare, and a selection of 0 therefore selects nothing.
constexpr QRgb kBackground = 0xFF102030;

QImage blankBitmap(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    // The colour has alpha FF because pixel() reports an RGB32 pixel as opaque; with another alpha
    // the comparisons against the background would fail.
    img.fill(kBackground);
    return img;
}

// A record at a position of Marne, well inside a 4000 x 3000 bitmap.
lmRec record(float lat, float lon, std::uint8_t lotype, std::uint8_t side)
{
    lmRec r;
    r.ncord = lat;
    r.ecord = lon;
    r.lotype = lotype;
    r.side = side;
    return r;
}

// Builds a set whose records are numbered from 1 in the order given, so the first one listed is
// recs[1] and is the one selected by selLM 1.
lmT setOf(std::initializer_list<lmRec> records)
{
    lmT set;
    set.recs.push_back(lmRec{}); // the spare element 0
    for (const lmRec &r : records)
        set.recs.push_back(r);
    // The count leaves out the spare element: three records give recs.size() 4 and a count of 3.
    set.setCount(static_cast<std::uint16_t>(set.recs.size() - 1));
    return set;
}

// The pixels `image` would show drawn at (x, y): true where every opaque pixel of the image is
// found in the bitmap.
bool showsImage(const QImage &bitmap, const MaskedImage &image, int x, int y)
{
    // Transparent pixels are skipped, so a true result says nothing about what lies around the
    // shape. The whole 16 x 16 square must lie inside the bitmap, since pixel() is called without
    // a range check.
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i)
            if (image.opaque(i, j) && bitmap.pixel(x + i, y + j) != image.pixel(i, j))
                return false;
    return true;
}

} // namespace

// Qt Test runs the slots on one object in the order declared, after initTestCase; a slot ending in
// _data supplies the rows for the slot of the same name without that ending.
class DrawingTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fortySymbolsWithTheCornerMark();
    void dimmedListsKeepTheShapes();
    void secondUnitSymbolDiffersOnlyForTheAllies();
    void strikeMarkPixelsExactly();
    void symbolsAreClippedAtTheEdges();
    void brightOnlyForTheSelectedRecord();
    void highlightAllBrightensEveryActiveRecord();
    void deactivatedRecordIsDimmedUnderTheCross_data();
    void deactivatedRecordIsDimmedUnderTheCross();
    void typeTwelveDrawsNoSymbol();
    void brigadeSetShowsTheUnitSymbol();
    void singleRecordDrawPaintsOnlyThatRecord();
    void oneNegativeCoordinateIsNotDeactivated();
    void bandedRedrawEqualsRecordAfterRecord();
    void repaintOfChangedRowsEqualsWholeRedraw_data();
    void repaintOfChangedRowsEqualsWholeRedraw();
    void repaintTrustsOnlyItsOwnPainting_data();
    void repaintTrustsOnlyItsOwnPainting();

private:
    LandmarkSymbols symbols;
    CalibrationTable table;
    // Settings for map 0 at a view of 4000 x 3000, the size at which one view pixel is one pixel
    // of the large test bitmaps. The map pointer refers into the member table, so the settings
    // must not outlive the test object.
    DrawSettings marne(int selLM, bool hilite = false, bool landmarks = true) const
    {
        DrawSettings s;
        s.selLM = selLM;
        s.highlightAll = hilite;
        s.landmarkKind = landmarks;
        s.map = &table.map(0);
        s.viewWidth = 4000;
        s.viewHeight = 3000;
        return s;
    }
    // Gives the top left corner of a record's symbol, which is also the centre of its cross. The
    // signs are dropped first, so a de-activated record yields the place of its dimmed symbol and
    // cross, not the mirrored place its negative coordinates would give.
    QPoint where(const lmRec &r, const QImage &bitmap) const
    {
        return {bitmapX(std::fabs(r.ecord), std::fabs(r.ncord), table.map(0), 4000, bitmap.width()),
                bitmapY(std::fabs(r.ncord), table.map(0), 3000, bitmap.height())};
    }
};

void DrawingTest::initTestCase()
{
    // Both members are needed before any drawing: the lists hold the images that are compared, and
    // the calibration feeds bitmapX and bitmapY through the map pointer in the settings.
    symbols = makeLandmarkSymbols();
    table.calibrateMaps(-1);
}

void DrawingTest::fortySymbolsWithTheCornerMark()
{
    struct Row {
        const ImageList *list;
        QRgb mark;
    };
    const Row rows[] = {{&symbols.glist, 0xFFBD0000},
                        {&symbols.allist, 0xFFFF0000},
                        {&symbols.dimGlist, 0xFFFF0000},
                        {&symbols.dimAllist, 0xFFFF0000}};
    for (const Row &row : rows) {
        QCOMPARE(row.list->count(), 10);
        // Index 10 must give no image, because the painting limits larger types to 10 and relies
        // on that entry drawing nothing.
        QVERIFY(row.list->image(10) == nullptr);
        for (int i = 0; i < 10; ++i) {
            const MaskedImage &img = *row.list->image(i);
            // These three pixels form the corner mark. They must be opaque, so the top left pixel
            // of a drawn symbol differs from the background; singleRecordDrawPaintsOnlyThatRecord
            // tests exactly that pixel.
            for (const QPoint p : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1)}) {
                QVERIFY(img.opaque(p.x(), p.y()));
                QCOMPARE(img.pixel(p.x(), p.y()), row.mark);
            }
            // The mark accounts for 3 opaque pixels, so more than 20 needs a real picture, while
            // 256 would be a completely filled 16 x 16 square, allowed for image 0 alone.
            int opaque = 0;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    opaque += img.opaque(x, y);
            QVERIFY2(opaque > 20, "every symbol shows a picture, not just the mark");
            QVERIFY2(opaque < 256 || i == 0, "symbols other than the large marking are transparent around");
        }
    }
    // Subjects that differ by side: the markings, the village colour and the unit colour.
    for (int i : {0, 1, 6, 8})
        QVERIFY(symbols.glist.image(i)->pixels != symbols.allist.image(i)->pixels);
}

// Dimming may change colours but not masks. With equal masks a bright symbol painted over its
// dimmed form covers it completely, and the reverse holds too.
void DrawingTest::dimmedListsKeepTheShapes()
{
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(symbols.dimGlist.image(i)->mask, symbols.glist.image(i)->mask);
        QCOMPARE(symbols.dimAllist.image(i)->mask, symbols.allist.image(i)->mask);
        QVERIFY(symbols.dimGlist.image(i)->pixels != symbols.glist.image(i)->pixels);
    }
}

// Image 9 repeats image 6 in glist, in shape and in colour, whereas in allist the two have
// different masks.
void DrawingTest::secondUnitSymbolDiffersOnlyForTheAllies()
{
    QCOMPARE(symbols.glist.image(9)->mask, symbols.glist.image(6)->mask);
    QCOMPARE(symbols.glist.image(9)->pixels, symbols.glist.image(6)->pixels);
    QVERIFY(symbols.allist.image(9)->mask != symbols.allist.image(6)->mask);
}

void DrawingTest::strikeMarkPixelsExactly()
{
    QImage bitmap = blankBitmap(60, 60);
    drawStrikeMark(bitmap, 30, 30);
    // A set, because the lines share pixels: (20, 20) belongs to the top row, the left column and
    // a diagonal. For a centre of 30 the frame spans 20 to 39, but the rising diagonal starts at
    // (20, 40), one row below it, so the mark is 20 columns wide and 21 rows high.
    std::set<std::pair<int, int>> expected;
    for (int i = 0; i < 20; ++i) {
        expected.insert({20 + i, 20});     // top row y-10
        expected.insert({20 + i, 39});     // bottom row y+9
        expected.insert({20, 20 + i});     // left column x-10
        expected.insert({39, 20 + i});     // right column x+9
        expected.insert({20 + i, 40 - i}); // (x-10, y+10) towards (x+10, y-10), end left out
        expected.insert({20 + i, 20 + i}); // (x-10, y-10) towards (x+10, y+10), end left out
    }
    // Each pixel is checked both ways, so a missing red pixel fails just as a surplus one does.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            const bool red = bitmap.pixel(x, y) == 0xFFFF0000;
            QVERIFY2(red == (expected.count({x, y}) > 0), qPrintable(QString("pixel %1,%2").arg(x).arg(y)));
        }
    QCOMPARE(bitmap.pixel(40, 20), kBackground); // the end pixels
    QCOMPARE(bitmap.pixel(40, 40), kBackground);

    QImage corner = blankBitmap(8, 8);
    drawStrikeMark(corner, 2, 2); // mostly outside: clipped, no crash
    // With the centre at (2, 2) the frame lies at -8 and 11, outside the 8 x 8 bitmap, and just
    // the diagonals remain: x = y and x + y = 4. Both pass through (2, 2), neither through (5, 3).
    QCOMPARE(corner.pixel(2, 2), 0xFFFF0000u);
    QCOMPARE(corner.pixel(5, 3), kBackground);
}

void DrawingTest::symbolsAreClippedAtTheEdges()
{
    QImage bitmap = blankBitmap(20, 20);
    const MaskedImage &img = *symbols.glist.image(0);
    // At (12, -3) the bitmap receives image columns 0 to 7 and image rows 3 to 15, in bitmap
    // columns 12 to 19 and rows 0 to 12. The loops below visit exactly this part.
    drawMasked(bitmap, img, 12, -3);
    for (int y = 0; y < 13; ++y)
        for (int x = 12; x < 20; ++x)
            QCOMPARE(bitmap.pixel(x, y), img.opaque(x - 12, y + 3) ? img.pixel(x - 12, y + 3) : kBackground);
    // The nearest positions that are fully outside: at x = -16 the last image column falls on -1,
    // and at x = 20 the first one falls just past the last bitmap column.
    drawMasked(bitmap, img, -16, 5); // entirely outside
    drawMasked(bitmap, img, 20, 5);
    QCOMPARE(bitmap.pixel(0, 10), kBackground);
}

void DrawingTest::brightOnlyForTheSelectedRecord()
{
    QImage bitmap = blankBitmap(4000, 3000);
    // Side 0 takes its image from the glist pair and side 1 from the allist pair, so the mixed
    // sides here also check the choice of list.
    const lmT set = setOf({record(49.2f, 3.9f, 0, 0), record(49.4f, 3.5f, 7, 1), record(49.0f, 4.1f, 2, 0)});
    // The last argument is the number of a single record to paint, and -1 paints the whole set.
    // The returned position belongs to the selected record, here number 2.
    const DrawnPosition drawn = drawLandmarks(bitmap, set, marne(2), symbols, -1);
    const QPoint p1 = where(set.recs[1], bitmap), p2 = where(set.recs[2], bitmap),
                 p3 = where(set.recs[3], bitmap);
    QVERIFY(showsImage(bitmap, *symbols.dimGlist.image(0), p1.x(), p1.y()));
    QVERIFY(showsImage(bitmap, *symbols.allist.image(7), p2.x(), p2.y()));
    QVERIFY(showsImage(bitmap, *symbols.dimGlist.image(2), p3.x(), p3.y()));
    QVERIFY(drawn.drawn);
    QCOMPARE(QPoint(drawn.x, drawn.y), p2);

    QImage none = blankBitmap(4000, 3000);
    // With selLM 0 no record matches, so no position is reported and record 2 falls back to its
    // dimmed image.
    QVERIFY(!drawLandmarks(none, set, marne(0), symbols, -1).drawn);
    QVERIFY(showsImage(none, *symbols.dimAllist.image(7), p2.x(), p2.y()));
}

void DrawingTest::highlightAllBrightensEveryActiveRecord()
{
    QImage bitmap = blankBitmap(4000, 3000);
    const lmT set = setOf({record(49.2f, 3.9f, 5, 0), record(49.4f, 3.5f, 4, 1)});
    // Highlighting needs no selection: selLM is 0, yet both records must appear in their bright
    // images.
    drawLandmarks(bitmap, set, marne(0, true), symbols, -1);
    const QPoint p1 = where(set.recs[1], bitmap), p2 = where(set.recs[2], bitmap);
    QVERIFY(showsImage(bitmap, *symbols.glist.image(5), p1.x(), p1.y()));
    QVERIFY(showsImage(bitmap, *symbols.allist.image(4), p2.x(), p2.y()));
}

// The three rows cover both ways a record could become bright; the expected picture is dimmed in
// each of them.
void DrawingTest::deactivatedRecordIsDimmedUnderTheCross_data()
{
    QTest::addColumn<int>("selLM");
    QTest::addColumn<bool>("hilite");
    QTest::newRow("not selected") << 0 << false;
    QTest::newRow("selected") << 1 << false;
    QTest::newRow("highlight all") << 0 << true;
}

void DrawingTest::deactivatedRecordIsDimmedUnderTheCross()
{
    QFETCH(int, selLM);
    QFETCH(bool, hilite);
    QImage bitmap = blankBitmap(4000, 3000);
    // Two negative coordinates mark a record as de-activated; their absolute values still tell
    // where it stands.
    const lmT set = setOf({record(-49.2f, -3.9f, 3, 1)});
    const DrawnPosition drawn = drawLandmarks(bitmap, set, marne(selLM, hilite), symbols, -1);
    const QPoint p = where(set.recs[1], bitmap);
    // The dimmed symbol, then the cross over it: the frame's top row crosses no symbol pixel
    // (it lies 10 rows above), the symbol's pixels away from the cross's lines stay dimmed.
    const MaskedImage &dim = *symbols.dimAllist.image(3);
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i) {
            // Relative to the symbol's corner the cross covers the diagonal i = j, its right
            // column at i = 9 and its bottom row at j = 9. The other diagonal touches the symbol
            // at (0, 0) alone, which i = j already leaves out.
            const bool onCross = i == j || i == 9 || j == 9;
            if (dim.opaque(i, j) && !onCross)
                QCOMPARE(bitmap.pixel(p.x() + i, p.y() + j), dim.pixel(i, j));
        }
    QCOMPARE(bitmap.pixel(p.x() - 10, p.y() - 10), 0xFFFF0000u);
    QCOMPARE(bitmap.pixel(p.x() + 9, p.y() + 9), 0xFFFF0000u);
    if (selLM == 1) {
        // The selected position is recorded with the signed (negative) coordinates.
        QVERIFY(drawn.drawn);
        // The symbol position is first worked out from the signed values. A longitude of -3.9 lies
        // far left of the map and a latitude of -49.2 far below it, hence a negative x and a y
        // beyond the 3000 rows.
        QVERIFY(drawn.x < 0 && drawn.y > 3000);
    }
}

void DrawingTest::typeTwelveDrawsNoSymbol()
{
    QImage bitmap = blankBitmap(4000, 3000);
    // Type 12 is limited to index 10, for which the lists hold no image, so even the selected
    // record leaves the bitmap untouched.
    const lmT set = setOf({record(49.2f, 3.9f, 12, 0)});
    drawLandmarks(bitmap, set, marne(1), symbols, -1);
    QCOMPARE(bitmap, blankBitmap(4000, 3000));

    const lmT gone = setOf({record(-49.2f, -3.9f, 12, 0)});
    drawLandmarks(bitmap, gone, marne(0), symbols, -1);
    const QPoint p = where(gone.recs[1], bitmap);
    QCOMPARE(bitmap.pixel(p.x() - 10, p.y() - 10), 0xFFFF0000u); // the cross alone
    // The pixel one step right of the position would be red if a symbol's corner mark were there,
    // and it lies on no line of the cross: at one column to the right the diagonals are one row up
    // and one row down.
    QCOMPARE(bitmap.pixel(p.x() + 1, p.y()), kBackground);       // no corner mark
}

void DrawingTest::brigadeSetShowsTheUnitSymbol()
{
    QImage bitmap = blankBitmap(4000, 3000);
    // With landmarkKind false an active record gets image 6 whatever its type, so the 200, far
    // beyond the ten images, does no harm.
    const lmT set = setOf({record(49.2f, 3.9f, 200, 0), record(-49.4f, -3.5f, 4, 1)});
    drawLandmarks(bitmap, set, marne(0, false, false), symbols, -1);
    const QPoint p1 = where(set.recs[1], bitmap), p2 = where(set.recs[2], bitmap);
    QVERIFY(showsImage(bitmap, *symbols.dimGlist.image(6), p1.x(), p1.y()));
    // A de-activated brigade record keeps its type's image.
    QCOMPARE(bitmap.pixel(p2.x() + 8, p2.y() + 6), symbols.dimAllist.image(4)->pixel(8, 6));
}

void DrawingTest::singleRecordDrawPaintsOnlyThatRecord()
{
    QImage bitmap = blankBitmap(4000, 3000);
    const lmT set = setOf({record(49.2f, 3.9f, 0, 0), record(49.4f, 3.5f, 7, 1)});
    drawLandmarks(bitmap, set, marne(0), symbols, 2);
    const QPoint p1 = where(set.recs[1], bitmap), p2 = where(set.recs[2], bitmap);
    // Testing the one corner pixel is enough, since each symbol has an opaque mark there.
    QCOMPARE(bitmap.pixel(p1), kBackground);
    QVERIFY(showsImage(bitmap, *symbols.dimAllist.image(7), p2.x(), p2.y()));
    // Later records paint over earlier ones.
    const lmT same = setOf({record(49.2f, 3.9f, 0, 0), record(49.2f, 3.9f, 7, 1)});
    drawLandmarks(bitmap, same, marne(0), symbols, -1);
    QVERIFY(showsImage(bitmap, *symbols.dimAllist.image(7), p1.x(), p1.y()));
}

void DrawingTest::oneNegativeCoordinateIsNotDeactivated()
{
    QImage bitmap = blankBitmap(4000, 3000);
    // The test for a de-activated record needs both signs negative. With the longitude alone
    // negative the record counts as active and its symbol is simply placed left of the bitmap.
    const lmT set = setOf({record(49.2f, -3.9f, 0, 0)});
    drawLandmarks(bitmap, set, marne(0), symbols, -1);
    QCOMPARE(bitmap, blankBitmap(4000, 3000)); // its symbol falls outside, no cross
}

// The painting as the drawing rules state it, record after record over a copy of the clean map.
static QImage paintedRecordAfterRecord(const QImage &clean, const lmT &set, const DrawSettings &s,
                                       const LandmarkSymbols &symbols)
{
    QImage out = clean.copy();
    for (std::size_t i = 1; i < set.recs.size(); ++i) {
        const lmRec &r = set.recs[i];
        const bool bright = static_cast<int>(i) == s.selLM || s.highlightAll;
        // The signed coordinates are used on purpose: a de-activated record first goes to its
        // mirrored place, normally off the bitmap, and then gets its dimmed symbol and cross at
        // the absolute position below.
        const int x = bitmapX(r.ecord, r.ncord, *s.map, s.viewWidth, out.width());
        const int y = bitmapY(r.ncord, *s.map, s.viewHeight, out.height());
        // Types above 9 all become 10, which draws nothing; a set that is not of the landmark kind
        // uses image 6 for the active symbol.
        const int index = s.landmarkKind ? std::min<int>(r.lotype, 10) : 6;
        symbols.list(bright, r.side == 0).draw(out, index, x, y);
        if (r.ncord < 0 && r.ecord < 0) {
            const int ax = bitmapX(std::fabs(r.ecord), std::fabs(r.ncord), *s.map, s.viewWidth, out.width());
            const int ay = bitmapY(std::fabs(r.ncord), *s.map, s.viewHeight, out.height());
            // The dimmed image follows the record's own type even when landmarkKind is false, and
            // the cross comes after it so that it stays on top.
            symbols.list(false, r.side == 0).draw(out, std::min<int>(r.lotype, 10), ax, ay);
            drawStrikeMark(out, ax, ay);
        }
    }
    return out;
}

void DrawingTest::bandedRedrawEqualsRecordAfterRecord()
{
    // A small bitmap crowded with overlapping symbols and crosses, some across the edges.
    QImage clean(333, 250, QImage::Format_RGB32);
    for (int y = 0; y < clean.height(); ++y)
        for (int x = 0; x < clean.width(); ++x)
            clean.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    lmT set;
    set.recs.resize(1);
    std::uint32_t seed = 7;
    auto next = [&seed](int n) {
        // The generator relies on unsigned wrap-around, and the shift drops the low bits, which
        // repeat with a short period. The fixed seed keeps the records the same from run to run.
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
    };
    for (int i = 0; i < 3000; ++i) {
        // Latitudes run from 48.40 to just under 49.90 and longitudes from 1.75 to just under
        // 4.75. Types up to 13 include some without an image, and a side of 2 checks that anything
        // but 0 counts as the other side.
        lmRec r = record(48.40f + next(1500) / 1000.0f, 1.75f + next(3000) / 1000.0f,
                         static_cast<std::uint8_t>(next(14)), static_cast<std::uint8_t>(next(3)));
        if (next(10) == 0) {
            r.ncord = -r.ncord;
            r.ecord = -r.ecord;
        }
        set.recs.push_back(r);
    }
    DrawSettings s = marne(17);
    // One painter serves the four paintings below, so positions kept from an earlier one would
    // show as wrong pixels if they were not renewed.
    LandmarkPainter painter(symbols);
    QImage bitmap;
    painter.draw(bitmap, &clean, set, s, -1);
    QCOMPARE(bitmap, paintedRecordAfterRecord(clean, set, s, symbols));

    // Kept positions follow moved records, and a new view size moves them all.
    set.recs[5].ncord += 0.1f;
    set.recs[9].ncord = -set.recs[9].ncord;
    set.recs[9].ecord = -set.recs[9].ecord;
    s.highlightAll = true;
    painter.draw(bitmap, &clean, set, s, -1);
    QCOMPARE(bitmap, paintedRecordAfterRecord(clean, set, s, symbols));
    // No record changes here, yet the positions depend on the view size and must be worked out
    // again.
    s.viewWidth = 8000;
    s.viewHeight = 6000;
    s.landmarkKind = false;
    painter.draw(bitmap, &clean, set, s, -1);
    QCOMPARE(bitmap, paintedRecordAfterRecord(clean, set, s, symbols));
    // A different map.
    s.map = &table.map(1);
    painter.draw(bitmap, &clean, set, s, -1);
    QCOMPARE(bitmap, paintedRecordAfterRecord(clean, set, s, symbols));
}

namespace {

// The map picture of the repaint tests: every pixel differs from its neighbours, so a row left
// stale or restored from the wrong place shows.
QImage patternPicture(int w, int h, int salt = 0)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb((x * 7 + salt) % 256, (y * 5) % 256, (x + y * 3) % 256));
    return img;
}

// Records 1..40 piled up around one place (each covering the ones before it), 41 de-activated,
// 42 beyond the map, 43 alone in the south-east, 44..63 spread from north to south.
lmT repaintSet()
{
    lmT set;
    set.recs.resize(1);
    for (int i = 0; i < 40; ++i) {
        // The offsets are -5 to 5 steps of 0.004 in latitude and -6 to 6 steps of 0.005 in
        // longitude, so the pile stays within 0.02 and 0.03 degrees of its centre. Loop index i
        // becomes record i + 1: the selected record 5 comes from i = 4 and lies at 49.204, 3.205.
        lmRec r = record(49.20f + static_cast<float>((i * 7) % 11 - 5) * 0.004f,
                         3.20f + static_cast<float>((i * 5) % 13 - 6) * 0.005f,
                         static_cast<std::uint8_t>(i % 10), static_cast<std::uint8_t>(i % 3 == 0));
        set.recs.push_back(r);
    }
    set.recs.push_back(record(-49.60f, -2.20f, 4, 1));
    set.recs.push_back(record(55.0f, 12.0f, 3, 0));
    set.recs.push_back(record(48.60f, 4.40f, 9, 0));
    for (int i = 0; i < 20; ++i)
        set.recs.push_back(record(49.90f - static_cast<float>(i) * 0.07f, 2.0f + static_cast<float>(i) * 0.1f,
                                  static_cast<std::uint8_t>(i % 10), static_cast<std::uint8_t>(i % 2)));
    set.setCount(static_cast<std::uint16_t>(set.recs.size() - 1));
    return set;
}

bool sameMarkers(const std::vector<MapMarker> &a, const std::vector<MapMarker> &b)
{
    // The form of std::equal with both ends also compares the lengths, so a marker too many or too
    // few fails. The order of the markers counts as well.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const MapMarker &m, const MapMarker &n) {
        return m.x == n.x && m.y == n.y && m.colour == n.colour && m.style == n.style;
    });
}

// Switches a record between active and de-activated; calling it twice restores the record.
void negate(lmRec &r)
{
    r.ncord = -r.ncord;
    r.ecord = -r.ecord;
}

// What the repaint is expected to restore from the clean picture.
enum class Restores { Nothing, SomeRows, ManyRows, Everything };

struct RepaintCase {
    const char *name;
    int viewWidth, viewHeight;
    // Applied to copies of the base set and settings, so the originals remain for the undo step.
    // The calibration is passed for the cases that place a record by the map's edges.
    std::function<void(lmT &, DrawSettings &, const MapCalibration &)> change;
    Restores restores;
};

const std::vector<RepaintCase> &repaintCases()
{
    using R = Restores;
    // Built once and kept for the whole run, so the reference returned and the names in it stay
    // valid for both the data slot and the test.
    static const std::vector<RepaintCase> cases = {
        {"a covered record moves a little", 4000, 3000,
         [](lmT &l, DrawSettings &, const MapCalibration &) { l.recs[3].ncord += 0.005f; }, R::SomeRows},
        {"the top record of the pile changes its symbol", 4000, 3000,
         [](lmT &l, DrawSettings &, const MapCalibration &) { l.recs[40].lotype = 2; }, R::SomeRows},
        {"a record changes side", 4000, 3000,
         [](lmT &l, DrawSettings &, const MapCalibration &) { l.recs[17].side ^= 1; }, R::SomeRows},
        {"a record moves far", 4000, 3000,
         [](lmT &l, DrawSettings &, const MapCalibration &) {
             // The new place is far south of the pile, so two separate bands need repainting: the
             // one the record leaves and the one it enters.
             l.recs[10].ncord = 48.60f;
             l.recs[10].ecord = 4.20f;
         },
         R::SomeRows},
        {"a record is de-activated", 4000, 3000,
         [](lmT &l, DrawSettings &, const MapCalibration &) { negate(l.recs[12]); }, R::SomeRows},
        {"a record is activated", 4000, 3000,
         [](lmT &l, DrawSettings &, const MapCalibration &) { negate(l.recs[41]); }, R::SomeRows},
        {"a record moves off the bitmap", 4000, 3000,
         [](lmT &l, DrawSettings &, const MapCalibration &) {
             l.recs[7].ncord = 55.0f;
             l.recs[7].ecord = 12.0f;
         },
         R::SomeRows},
        {"a record moves onto the bitmap", 4000, 3000,
         [](lmT &l, DrawSettings &, const MapCalibration &) {
             // Record 42 comes after the whole pile, so once it lands there it must cover the
             // symbols under it.
             l.recs[42].ncord = 49.21f;
             l.recs[42].ecord = 3.19f;
         },
         R::SomeRows},
        {"a record moves across the bottom edge", 4000, 3000,
         [](lmT &l, DrawSettings &, const MapCalibration &cal) {
             // One hundredth of the map's height is about 6 of the 600 rows, less than the 16 rows
             // of a symbol, so its lower part is cut off.
             l.recs[8].ncord = static_cast<float>(cal.bottomLat + (cal.topLat - cal.bottomLat) * 0.01L);
         },
         R::SomeRows},
        {"a de-activated record's cross moves across the top edge", 4000, 3000,
         [](lmT &l, DrawSettings &, const MapCalibration &cal) {
             // The longitude stays negative, so the record remains de-activated; its cross is
             // centred on the top edge and loses its upper half.
             l.recs[41].ncord = -static_cast<float>(cal.topLat);
         },
         R::SomeRows},
        {"the selected record moves", 4000, 3000,
         [](lmT &l, DrawSettings &, const MapCalibration &) { l.recs[5].ncord += 0.3f; }, R::SomeRows},
        {"the selected record is de-activated", 4000, 3000,
         [](lmT &l, DrawSettings &, const MapCalibration &) { negate(l.recs[5]); }, R::SomeRows},
        {"the selection moves to another record", 4000, 3000,
         [](lmT &, DrawSettings &s, const MapCalibration &) { s.selLM = 50; }, R::SomeRows},
        {"a record is added", 4000, 3000,
         [](lmT &l, DrawSettings &s, const MapCalibration &) {
             l.recs.push_back(record(49.2f, 3.2f, 5, 1));
             l.setCount(static_cast<std::uint16_t>(l.recs.size() - 1));
             // Selecting the new record also dims record 5, so two symbols change in one step.
             s.selLM = static_cast<int>(l.recs.size() - 1);
         },
         R::SomeRows},
        {"the last record is removed", 4000, 3000,
         [](lmT &l, DrawSettings &, const MapCalibration &) {
             // The vanished record has no entry left in the new set, so its old place must come
             // from what the painter kept. The undo step tests the opposite, a record appearing.
             l.recs.pop_back();
             l.setCount(static_cast<std::uint16_t>(l.recs.size() - 1));
         },
         R::SomeRows},
        {"only an elevation changes", 4000, 3000,
         [](lmT &l, DrawSettings &, const MapCalibration &) { l.recs[9].elev += 5000; }, R::Nothing},
        {"zoom 2: a record moves far", 8000, 6000,
         [](lmT &l, DrawSettings &, const MapCalibration &) {
             l.recs[10].ncord = 49.80f;
             l.recs[10].ecord = 2.10f;
         },
         R::SomeRows},
        {"zoom 2: a record is de-activated", 8000, 6000,
         [](lmT &l, DrawSettings &, const MapCalibration &) { negate(l.recs[30]); }, R::SomeRows},
        {"zoom 1/2: a covered record moves", 2000, 1500,
         [](lmT &l, DrawSettings &, const MapCalibration &) { l.recs[2].ecord += 0.01f; }, R::SomeRows},
        {"records added from the top to the bottom of the map", 4000, 3000,
         [](lmT &l, DrawSettings &, const MapCalibration &cal) {
             // 200 records over 600 rows stand about 3 rows apart, and with symbols 16 rows high
             // their bands join and leave no row out.
             for (int i = 0; i < 200; ++i)
                 l.recs.push_back(
                     record(static_cast<float>(cal.topLat - (cal.topLat - cal.bottomLat) * i / 200), 3.0f,
                            static_cast<std::uint8_t>(i % 10), 1));
             l.setCount(static_cast<std::uint16_t>(l.recs.size() - 1));
         },
         R::Everything},
        {"every spread record moves, all highlighted", 4000, 3000,
         [](lmT &l, DrawSettings &s, const MapCalibration &) {
             // The 20 spread records have their bands far enough apart to leave rows between them,
             // while highlightAll also brightens the pile; the result lies between a few bands and
             // the whole picture.
             for (std::size_t i = 44; i < l.recs.size(); ++i)
                 l.recs[i].ecord += 0.05f;
             s.highlightAll = true;
         },
         R::ManyRows},
    };
    return cases;
}

// What happens to the bitmap between a painting and the repaint.
enum class Meddling {
    NothingPainted,
    PixelWritten,
    OtherPicture,
    CopyKept,
    RecordAdded,
    MiddleRecordPainted,
    PaintedOver
};

} // namespace

void DrawingTest::repaintOfChangedRowsEqualsWholeRedraw_data()
{
    QTest::addColumn<int>("index");
    for (std::size_t i = 0; i < repaintCases().size(); ++i)
        QTest::newRow(repaintCases()[i].name) << static_cast<int>(i);
}

void DrawingTest::repaintOfChangedRowsEqualsWholeRedraw()
{
    QFETCH(int, index);
    const RepaintCase &c = repaintCases()[static_cast<std::size_t>(index)];
    const QImage clean = patternPicture(800, 600);
    const lmT base = repaintSet();
    DrawSettings baseSettings = marne(5);
    baseSettings.viewWidth = c.viewWidth;
    baseSettings.viewHeight = c.viewHeight;
    lmT changed = base;
    DrawSettings changedSettings = baseSettings;
    c.change(changed, changedSettings, *baseSettings.map);

    LandmarkPainter painter(symbols);
    QImage bitmap;
    painter.draw(bitmap, &clean, base, baseSettings, -1);
    // The step, then its undo.
    const std::pair<const lmT *, const DrawSettings *> steps[] = {{&changed, &changedSettings},
                                                                  {&base, &baseSettings}};
    for (const auto &[set, settings] : steps) {
        const DrawnPosition drawn = painter.repaintChanged(bitmap, clean, *set, *settings);

        // A new painter has no earlier state to rely on, so its whole redraw serves as the
        // reference for pixels, markers and the selected position.
        LandmarkPainter fresh(symbols);
        QImage whole;
        const DrawnPosition wholeDrawn = fresh.draw(whole, &clean, *set, *settings, -1);
        QCOMPARE(bitmap, whole);
        QVERIFY(sameMarkers(painter.markers(), fresh.markers()));
        QCOMPARE(drawn.drawn, wholeDrawn.drawn);
        QCOMPARE(QPoint(drawn.x, drawn.y), QPoint(wholeDrawn.x, wholeDrawn.y));
        switch (c.restores) {
        case Restores::Nothing:
            QCOMPARE(painter.restoredRows(), 0);
            break;
        case Restores::SomeRows: // at most the bands of two crosses and two symbols
            // The limit of 4 * 32 = 128 rows covers a change with an old and a new place, for two
            // records at the most.
            QVERIFY2(painter.restoredRows() > 0 && painter.restoredRows() <= 4 * 32,
                     qPrintable(QString::number(painter.restoredRows())));
            break;
        case Restores::ManyRows:
            QVERIFY2(painter.restoredRows() > 4 * 32 && painter.restoredRows() < clean.height(),
                     qPrintable(QString::number(painter.restoredRows())));
            break;
        case Restores::Everything:
            QCOMPARE(painter.restoredRows(), clean.height());
            break;
        }
    }
}

void DrawingTest::repaintTrustsOnlyItsOwnPainting_data()
{
    // What happens between a painting and the repaint; the repaint must still give the whole
    // redraw's pixels. `restored` is how many rows it restores from the clean picture.
    QTest::addColumn<int>("meddlingIndex");
    QTest::addColumn<int>("restored");
    QTest::newRow("nothing painted before") << int(Meddling::NothingPainted) << 600;
    QTest::newRow("a pixel written into the bitmap") << int(Meddling::PixelWritten) << 600;
    QTest::newRow("another picture of the same size") << int(Meddling::OtherPicture) << 600;
    QTest::newRow("a copy of the bitmap kept") << int(Meddling::CopyKept) << 600;
    // The new record is the last one, so painting it alone on top gives just what a whole redraw
    // would. The painting stays valid and nothing is left to restore.
    QTest::newRow("a record added and painted alone") << int(Meddling::RecordAdded) << 0;
    // Record 3 painted alone ends up above later records that should cover it, so the bitmap no
    // longer equals a painting in record order.
    QTest::newRow("a middle record painted alone") << int(Meddling::MiddleRecordPainted) << 600;
    QTest::newRow("a painting over the bitmap as it is") << int(Meddling::PaintedOver) << 600;
}

void DrawingTest::repaintTrustsOnlyItsOwnPainting()
{
    QFETCH(int, meddlingIndex);
    QFETCH(int, restored);
    const auto meddling = static_cast<Meddling>(meddlingIndex);
    QImage clean = patternPicture(800, 600);
    lmT set = repaintSet();
    const DrawSettings s = marne(5);
    LandmarkPainter painter(symbols);
    QImage bitmap;
    if (meddling != Meddling::NothingPainted)
        painter.draw(bitmap, &clean, set, s, -1);
    QImage copy;
    switch (meddling) {
    case Meddling::PixelWritten:
        bitmap.setPixel(400, 300, qRgb(1, 2, 3));
        break;
    case Meddling::OtherPicture:
        clean = patternPicture(800, 600, 99);
        break;
    case Meddling::CopyKept:
        // QImage shares its pixels on assignment, so from here on both images refer to the same
        // data until one of them is written.
        copy = bitmap;
        break;
    case Meddling::RecordAdded: // as adding a landmark paints the new last record over the map
        set.recs.push_back(record(49.2f, 3.2f, 5, 1));
        set.setCount(static_cast<std::uint16_t>(set.recs.size() - 1));
        // A null clean picture means painting over the bitmap as it stands, and the record number
        // limits this to the new record.
        painter.draw(bitmap, nullptr, set, s, static_cast<int>(set.recs.size() - 1));
        break;
    case Meddling::MiddleRecordPainted:
        painter.draw(bitmap, nullptr, set, s, 3);
        break;
    case Meddling::PaintedOver:
        painter.draw(bitmap, nullptr, set, s, -1);
        break;
    case Meddling::NothingPainted:
        break;
    }
    // copy() makes a deep copy. Comparing with another shared image would prove nothing, because a
    // write through the shared data would change both. In the other cases both images are null and
    // compare equal.
    const QImage kept = copy.isNull() ? QImage() : copy.copy();
    painter.repaintChanged(bitmap, clean, set, s);

    LandmarkPainter fresh(symbols);
    QImage whole;
    fresh.draw(whole, &clean, set, s, -1);
    QCOMPARE(bitmap, whole);
    // Restoring 600 rows means the painter gave up its earlier painting completely; the pixel
    // comparison alone would also pass if it did so needlessly.
    QCOMPARE(painter.restoredRows(), restored);
    QCOMPARE(copy, kept); // a bitmap shared with another image is never written through
}

QTEST_MAIN(DrawingTest)
#include "test_drawing.moc"
