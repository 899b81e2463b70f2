// Where a landmark is at every zoom, through the main window over a full-size (4000 x 3000) Marne
// picture: the symbols are painted into the bitmap at their zoom-1.00 place and shown stretched, so
// the hit test, the scroll to the selection, the pointer read-out and the move by click must all
// agree with the drawn symbol at 2x, 8x and 1/2x as they do at 1.00. Positions beyond the 32-bit
// integers are neither drawn nor hit, and the details say so.

#include <cmath>

#include "editor/pointer_readout.h"
#include "mainwindow/landmark_symbols.h"
#include "test_selection_fixture.h"

using namespace selection_test;

namespace {

// The Marne records of the other window tests, then two far north and south of the base parallel
// (meridian shifts of 11 and -14 pixels), then two whose pixels do not fit 32 bits.
const std::vector<Rec> &zoomRecords()
{
    static const std::vector<Rec> recs = [] {
        std::vector<Rec> all = marneRecords();
        all.push_back({49.7089347f, 3.3240759f, 7, 0, 0, 0, 0, "North reference"});
        all.push_back({48.50f, 4.30f, 8, 1, 0, 0, 0, "Far south"});
        all.push_back({-2056508.125f, 2.0300388f, 7, 0, 0, 0, 0, "Rows beyond"});
        all.push_back({49.3f, 1e30f, 7, 1, 0, 0, 0, "Columns beyond"});
        return all;
    }();
    return recs;
}
// The records that have a pixel and a symbol (record 2's type 10 has no image; record 4 is
// de-activated and shows its dimmed symbol under the cross at its absolute position).
constexpr int kDrawn[] = {1, 3, 4, 5, 6, 7, 8};

// The red corner mark of a symbol (dark red in the bright German list), or the red cross over a
// de-activated one, which passes through the same pixel.
bool isMark(QRgb c)
{
    return c == LandmarkSymbols::kGermanMark || c == LandmarkSymbols::kMark;
}

} // namespace

class ZoomPositionsTest : public QObject, public Fixture {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        writeWorkspace(4000, 3000);
        writeLandmarkFile(folder / "LMdefault" / "lndmrks0.mlf", zoomRecords());
    }
    void init() { createWindows(); }
    void cleanup()
    {
        QCOMPARE(prompter.unexpected(), 0);
        QCOMPARE(prompter.messages(), QStringList());
        windows = EditorWindows();
    }

    void clickOnTheDrawnSymbolHitsIt_data() { zoomRows(); }
    void clickOnTheDrawnSymbolHitsIt();
    void detailsScrollToTheDrawnSymbol_data() { zoomRows(); }
    void detailsScrollToTheDrawnSymbol();
    void movedLandmarkIsDrawnUnderTheClick_data()
    {
        zoomRows();
        QTest::newRow("1/8x") << -3;
    }
    void movedLandmarkIsDrawnUnderTheClick();
    void positionsBeyondTheIntegersAreNotDrawn();

private:
    // Zoom steps from the load: +n zoom-ins, -n zoom-outs.
    void zoomRows()
    {
        QTest::addColumn<int>("steps");
        QTest::newRow("1x") << 0;
        QTest::newRow("2x") << 1;
        QTest::newRow("8x") << 3;
        QTest::newRow("1/2x") << -1;
    }
    void zoomBy(int steps)
    {
        for (int i = 0; i < std::abs(steps); ++i)
            menuItem(steps > 0 ? "ZoomIn1" : "ZoomOut1")->trigger();
    }
    long double zoom() const { return windows.form->state().zoomLevel / 1024.0L; }

    // Where record n is painted: its bitmap pixel (the bitmap is the 4000 x 3000 frame itself),
    // checked against the red corner mark in the picture.
    QPoint drawnAt(int n)
    {
        const Rec &r = zoomRecords()[static_cast<std::size_t>(n - 1)];
        const MapCalibration &cal = state().calibration.map(0);
        const QPoint p(bitmapX(std::fabs(r.lon), std::fabs(r.lat), cal, 4000, 4000),
                       bitmapY(std::fabs(r.lat), cal, 3000, 3000));
        if (!isMark(form().pictures().working().pixel(p)))
            qFatal("record %d is not drawn at %d %d: %08x", n, p.x(), p.y(),
                   form().pictures().working().pixel(p));
        return p;
    }
    // What the view shows at view pixel p.
    QRgb shownAt(QPoint p)
    {
        return renderViewPart(form().pictures().working(), image()->size(), QRect(p, QSize(1, 1)))
            .pixel(0, 0);
    }
};

// The corner mark of each symbol is what a user aims at. The hit square reaches 7 view pixels
// around the mark as shown, and not 8, at every zoom.
void ZoomPositionsTest::clickOnTheDrawnSymbolHitsIt()
{
    QFETCH(int, steps);
    QVERIFY(showAndLoad());
    zoomBy(steps);
    for (const int n : kDrawn) {
        const QPoint drawn = drawnAt(n);
        const long double px = drawn.x() * zoom();
        const long double py = drawn.y() * zoom();
        const QPoint onMark(static_cast<int>(std::floor(px)), static_cast<int>(std::floor(py)));
        if (zoom() >= 1)
            QVERIFY2(isMark(shownAt(onMark)), qPrintable(QString("record %1").arg(n)));
        const int left = static_cast<int>(std::floor(px - 8)) + 1,
                  right = static_cast<int>(std::ceil(px + 8)) - 1;
        const int top = static_cast<int>(std::floor(py - 8)) + 1,
                  bottom = static_cast<int>(std::ceil(py + 8)) - 1;
        const QString name = QString::fromStdString(zoomRecords()[static_cast<std::size_t>(n - 1)].name);
        for (const QPoint click : {onMark, QPoint(left, top), QPoint(right, bottom), QPoint(left, bottom)}) {
            pressMap(click);
            QVERIFY2(image()->toolTip().contains(name),
                     qPrintable(QString("record %1 at %2 %3").arg(n).arg(click.x()).arg(click.y())));
            QCOMPARE(state().selLM, n);
        }
        for (const QPoint click : {QPoint(left - 1, onMark.y()), QPoint(right + 1, onMark.y()),
                                   QPoint(onMark.x(), top - 1), QPoint(onMark.x(), bottom + 1)}) {
            pressMap(click);
            QVERIFY2(image()->toolTip().isEmpty(),
                     qPrintable(QString("record %1 at %2 %3").arg(n).arg(click.x()).arg(click.y())));
        }
    }
}

// The details scroll the map so that the drawn symbol shows 340 pixels from the left and 240
// from the top of the visible part.
void ZoomPositionsTest::detailsScrollToTheDrawnSymbol()
{
    QFETCH(int, steps);
    QVERIFY(showAndLoad());
    zoomBy(steps);
    QScrollBar *h = find<QScrollArea>("ScrollBox1")->horizontalScrollBar();
    QScrollBar *v = find<QScrollArea>("ScrollBox1")->verticalScrollBar();
    for (const int n : {7, 8, 5}) {
        clickList(n - 1);
        const QPoint drawn = drawnAt(n);
        const int x = static_cast<int>(std::floor(drawn.x() * zoom()));
        const int y = static_cast<int>(std::floor(drawn.y() * zoom()));
        QCOMPARE(h->value(), std::clamp(x - 340, 0, h->maximum()));
        QCOMPARE(v->value(), std::clamp(y - 240, 0, v->maximum()));
    }
    QVERIFY(h->value() > 0 && v->value() > 0); // at least one target lies inside the scroll range
}

// In edit mode a click moves the landmark under edit to the position the drawing puts on the
// bitmap pixel shown under the click: in the columns of the table, at zoom 1/8 to 8, the view
// pixel clicked shows the moved symbol's corner mark, and the mark's bitmap pixel is the one the
// click shows.
void ZoomPositionsTest::movedLandmarkIsDrawnUnderTheClick()
{
    QFETCH(int, steps);
    QVERIFY(showAndLoad());
    clickList(4);
    QTest::mouseClick(find<QPushButton>("edLM"), Qt::LeftButton);
    QCOMPARE(state().editRec, 5);
    zoomBy(steps);
    const MapCalibration &cal = state().calibration.map(0);

    for (const int column : {200, 1000, 2000, 3000, 3900})
        for (const int row : {150, 1500, 2800}) {
            const QPoint click(static_cast<int>(std::floor(column * zoom())),
                               static_cast<int>(std::floor(row * zoom())));
            pressMap(click);
            const lmRec &moved = state().lmSet.recs[5];
            const QPoint drawn(bitmapX(moved.ecord, moved.ncord, cal, state().viewWidth, 4000),
                               bitmapY(moved.ncord, cal, state().viewHeight, 3000));
            const QString where = QString("clicked %1 %2 (frame %3 %4), drawn %5 %6")
                                      .arg(click.x())
                                      .arg(click.y())
                                      .arg(column)
                                      .arg(row)
                                      .arg(drawn.x())
                                      .arg(drawn.y());
            QVERIFY2(isMark(form().pictures().working().pixel(drawn)), qPrintable(where));
            QVERIFY2(drawn.x() == static_cast<int>(std::floor(click.x() / zoom())) &&
                         drawn.y() == static_cast<int>(std::floor(click.y() / zoom())),
                     qPrintable(where));
            QVERIFY2(isMark(shownAt(click)), qPrintable(where));
        }
}

// A latitude of -2056508.125 used to wrap to row 1410 (the middle of the map) and a longitude of
// 1e30 to the left edge; such a record is now left out of the map, is never hit, and its details
// say its position is out of range. Every other symbol is drawn.
void ZoomPositionsTest::positionsBeyondTheIntegersAreNotDrawn()
{
    QVERIFY(showAndLoad());
    const QImage &working = form().pictures().working();
    const QImage &clean = form().pictures().clean();
    const MapCalibration &cal = state().calibration.map(0);
    QCOMPARE(bitmapX(2.0300388f, -2056508.125f, cal, 4000, 4000), 2001); // the wrapped places
    QCOMPARE(bitmapY(-2056508.125f, cal, 3000, 3000), 1410);
    QCOMPARE(bitmapX(1e30f, 49.3f, cal, 4000, 4000), 2);
    QCOMPARE(bitmapY(49.3f, cal, 3000, 3000), 1174);
    for (const QPoint wrapped : {QPoint(2001, 1410), QPoint(2, 1174)})
        for (int dy = 0; dy < 16; ++dy)
            for (int dx = 0; dx < 16; ++dx)
                QCOMPARE(working.pixel(wrapped + QPoint(dx, dy)), clean.pixel(wrapped + QPoint(dx, dy)));
    for (const int n : kDrawn)
        drawnAt(n);

    pressMap(QPoint(2001, 1410));
    QVERIFY(image()->toolTip().isEmpty());
    QCOMPARE(state().selLM, 0);

    QScrollBar *h = find<QScrollArea>("ScrollBox1")->horizontalScrollBar();
    clickList(6); // record 7 scrolls the map
    const int scrolled = h->value();
    QVERIFY(scrolled > 0);
    for (const int n : {9, 10}) {
        clickList(n - 1);
        QCOMPARE(memoLines("LMdata").size(), 9);
        QCOMPARE(memoLines("LMdata").last(), QString("Pos. :out of range, not drawn"));
        QCOMPARE(memoLines("debugd").first(), QString("LMx/LMy: out of range"));
        QCOMPARE(memoLines("debugd").last(), QString("X Y :out of range"));
        QCOMPARE(h->value(), scrolled); // the map stays where it was
        // Nothing was drawn for it: the views that centre on the drawn selection keep the last.
        QCOMPARE(state().drawnSelectedX, bitmapX(3.3240759f, 49.7089347f, cal, 4000, 4000));
    }
    clickList(0);
    QCOMPARE(memoLines("LMdata").size(), 8);
}

QTEST_MAIN(ZoomPositionsTest)
#include "test_zoom_positions.moc"
