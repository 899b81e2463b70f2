// The landmark symbols and the painting of a landmark set into the map bitmap.

#include <cmath>
#include <set>

#include <QTest>

#include "geometry/conversions.h"
#include "mainwindow/landmark_symbols.h"
#include "mainwindow/map_drawing.h"

using namespace vandor;

namespace {

constexpr QRgb kBackground = 0xFF102030;

QImage blankBitmap(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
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

lmT setOf(std::initializer_list<lmRec> records)
{
    lmT set;
    set.recs.push_back(lmRec{}); // the spare element 0
    for (const lmRec &r : records)
        set.recs.push_back(r);
    set.setCount(static_cast<std::uint16_t>(set.recs.size() - 1));
    return set;
}

// The pixels `image` would show drawn at (x, y): true where every opaque pixel of the image is
// found in the bitmap.
bool showsImage(const QImage &bitmap, const MaskedImage &image, int x, int y)
{
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i)
            if (image.opaque(i, j) && bitmap.pixel(x + i, y + j) != image.pixel(i, j))
                return false;
    return true;
}

} // namespace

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

private:
    LandmarkSymbols symbols;
    CalibrationTable table;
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
    QPoint where(const lmRec &r, const QImage &bitmap) const
    {
        return {bitmapX(std::fabs(r.ecord), std::fabs(r.ncord), table.map(0), 4000, bitmap.width()),
                bitmapY(std::fabs(r.ncord), table.map(0), 3000, bitmap.height())};
    }
};

void DrawingTest::initTestCase()
{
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
        QVERIFY(row.list->image(10) == nullptr);
        for (int i = 0; i < 10; ++i) {
            const MaskedImage &img = *row.list->image(i);
            for (const QPoint p : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1)}) {
                QVERIFY(img.opaque(p.x(), p.y()));
                QCOMPARE(img.pixel(p.x(), p.y()), row.mark);
            }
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

void DrawingTest::dimmedListsKeepTheShapes()
{
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(symbols.dimGlist.image(i)->mask, symbols.glist.image(i)->mask);
        QCOMPARE(symbols.dimAllist.image(i)->mask, symbols.allist.image(i)->mask);
        QVERIFY(symbols.dimGlist.image(i)->pixels != symbols.glist.image(i)->pixels);
    }
}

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
    std::set<std::pair<int, int>> expected;
    for (int i = 0; i < 20; ++i) {
        expected.insert({20 + i, 20});     // top row y-10
        expected.insert({20 + i, 39});     // bottom row y+9
        expected.insert({20, 20 + i});     // left column x-10
        expected.insert({39, 20 + i});     // right column x+9
        expected.insert({20 + i, 40 - i}); // (x-10, y+10) towards (x+10, y-10), end left out
        expected.insert({20 + i, 20 + i}); // (x-10, y-10) towards (x+10, y+10), end left out
    }
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            const bool red = bitmap.pixel(x, y) == 0xFFFF0000;
            QVERIFY2(red == (expected.count({x, y}) > 0), qPrintable(QString("pixel %1,%2").arg(x).arg(y)));
        }
    QCOMPARE(bitmap.pixel(40, 20), kBackground); // the end pixels
    QCOMPARE(bitmap.pixel(40, 40), kBackground);

    QImage corner = blankBitmap(8, 8);
    drawStrikeMark(corner, 2, 2); // mostly outside: clipped, no crash
    QCOMPARE(corner.pixel(2, 2), 0xFFFF0000u);
    QCOMPARE(corner.pixel(5, 3), kBackground);
}

void DrawingTest::symbolsAreClippedAtTheEdges()
{
    QImage bitmap = blankBitmap(20, 20);
    const MaskedImage &img = *symbols.glist.image(0);
    drawMasked(bitmap, img, 12, -3);
    for (int y = 0; y < 13; ++y)
        for (int x = 12; x < 20; ++x)
            QCOMPARE(bitmap.pixel(x, y), img.opaque(x - 12, y + 3) ? img.pixel(x - 12, y + 3) : kBackground);
    drawMasked(bitmap, img, -16, 5); // entirely outside
    drawMasked(bitmap, img, 20, 5);
    QCOMPARE(bitmap.pixel(0, 10), kBackground);
}

void DrawingTest::brightOnlyForTheSelectedRecord()
{
    QImage bitmap = blankBitmap(4000, 3000);
    const lmT set = setOf({record(49.2f, 3.9f, 0, 0), record(49.4f, 3.5f, 7, 1), record(49.0f, 4.1f, 2, 0)});
    const DrawnPosition drawn = drawLandmarks(bitmap, set, marne(2), symbols, -1);
    const QPoint p1 = where(set.recs[1], bitmap), p2 = where(set.recs[2], bitmap),
                 p3 = where(set.recs[3], bitmap);
    QVERIFY(showsImage(bitmap, *symbols.dimGlist.image(0), p1.x(), p1.y()));
    QVERIFY(showsImage(bitmap, *symbols.allist.image(7), p2.x(), p2.y()));
    QVERIFY(showsImage(bitmap, *symbols.dimGlist.image(2), p3.x(), p3.y()));
    QVERIFY(drawn.drawn);
    QCOMPARE(QPoint(drawn.x, drawn.y), p2);

    QImage none = blankBitmap(4000, 3000);
    QVERIFY(!drawLandmarks(none, set, marne(0), symbols, -1).drawn);
    QVERIFY(showsImage(none, *symbols.dimAllist.image(7), p2.x(), p2.y()));
}

void DrawingTest::highlightAllBrightensEveryActiveRecord()
{
    QImage bitmap = blankBitmap(4000, 3000);
    const lmT set = setOf({record(49.2f, 3.9f, 5, 0), record(49.4f, 3.5f, 4, 1)});
    drawLandmarks(bitmap, set, marne(0, true), symbols, -1);
    const QPoint p1 = where(set.recs[1], bitmap), p2 = where(set.recs[2], bitmap);
    QVERIFY(showsImage(bitmap, *symbols.glist.image(5), p1.x(), p1.y()));
    QVERIFY(showsImage(bitmap, *symbols.allist.image(4), p2.x(), p2.y()));
}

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
    const lmT set = setOf({record(-49.2f, -3.9f, 3, 1)});
    const DrawnPosition drawn = drawLandmarks(bitmap, set, marne(selLM, hilite), symbols, -1);
    const QPoint p = where(set.recs[1], bitmap);
    // The dimmed symbol, then the cross over it: the frame's top row crosses no symbol pixel
    // (it lies 10 rows above), the symbol's pixels away from the cross's lines stay dimmed.
    const MaskedImage &dim = *symbols.dimAllist.image(3);
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i) {
            const bool onCross = i == j || i == 9 || j == 9;
            if (dim.opaque(i, j) && !onCross)
                QCOMPARE(bitmap.pixel(p.x() + i, p.y() + j), dim.pixel(i, j));
        }
    QCOMPARE(bitmap.pixel(p.x() - 10, p.y() - 10), 0xFFFF0000u);
    QCOMPARE(bitmap.pixel(p.x() + 9, p.y() + 9), 0xFFFF0000u);
    if (selLM == 1) {
        // The selected position is recorded with the signed (negative) coordinates.
        QVERIFY(drawn.drawn);
        QVERIFY(drawn.x < 0 && drawn.y > 3000);
    }
}

void DrawingTest::typeTwelveDrawsNoSymbol()
{
    QImage bitmap = blankBitmap(4000, 3000);
    const lmT set = setOf({record(49.2f, 3.9f, 12, 0)});
    drawLandmarks(bitmap, set, marne(1), symbols, -1);
    QCOMPARE(bitmap, blankBitmap(4000, 3000));

    const lmT gone = setOf({record(-49.2f, -3.9f, 12, 0)});
    drawLandmarks(bitmap, gone, marne(0), symbols, -1);
    const QPoint p = where(gone.recs[1], bitmap);
    QCOMPARE(bitmap.pixel(p.x() - 10, p.y() - 10), 0xFFFF0000u); // the cross alone
    QCOMPARE(bitmap.pixel(p.x() + 1, p.y()), kBackground);       // no corner mark
}

void DrawingTest::brigadeSetShowsTheUnitSymbol()
{
    QImage bitmap = blankBitmap(4000, 3000);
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
        const int x = bitmapX(r.ecord, r.ncord, *s.map, s.viewWidth, out.width());
        const int y = bitmapY(r.ncord, *s.map, s.viewHeight, out.height());
        const int index = s.landmarkKind ? std::min<int>(r.lotype, 10) : 6;
        symbols.list(bright, r.side == 0).draw(out, index, x, y);
        if (r.ncord < 0 && r.ecord < 0) {
            const int ax = bitmapX(std::fabs(r.ecord), std::fabs(r.ncord), *s.map, s.viewWidth, out.width());
            const int ay = bitmapY(std::fabs(r.ncord), *s.map, s.viewHeight, out.height());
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
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
    };
    for (int i = 0; i < 3000; ++i) {
        lmRec r = record(48.40f + next(1500) / 1000.0f, 1.75f + next(3000) / 1000.0f,
                         static_cast<std::uint8_t>(next(14)), static_cast<std::uint8_t>(next(3)));
        if (next(10) == 0) {
            r.ncord = -r.ncord;
            r.ecord = -r.ecord;
        }
        set.recs.push_back(r);
    }
    DrawSettings s = marne(17);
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

QTEST_MAIN(DrawingTest)
#include "test_drawing.moc"
