// The markers below zoom 1.00: at 1/2 and 1/8 every symbol the drawing paints gets a marker in its
// main colour on the view (the selected one larger, a de-activated one crossed), read back from
// the painted view; the map bitmap stays what the drawing painted into it.

#include <QCheckBox>

#include "mainwindow/landmark_symbols.h"
#include "mainwindow/map_drawing.h"
#include "test_selection_fixture.h"

using namespace selection_test;

class MarkersTest : public QObject, public Fixture {
    Q_OBJECT
private slots:
    // A map picture of the calibration's own size: at 1/8 a symbol is two view pixels wide.
    void initTestCase() { writeWorkspace(4000, 3000); }
    void init() { createWindows(); }
    void cleanup()
    {
        QCOMPARE(prompter.unexpected(), 0);
        windows = EditorWindows();
    }

    void markersAtHalfAndEighth_data();
    void markersAtHalfAndEighth();
    void noMarkersAtOneAndAbove();
    void highlightAllMakesEveryMarkerBright();

private:
    // Where record n's symbol is drawn on the bitmap: its top-left pixel, from the absolute
    // coordinates for a de-activated record (the bitmap is the 4000 x 3000 frame itself).
    QPoint bitmapPos(int n)
    {
        const Rec &r = marneRecords()[static_cast<std::size_t>(n - 1)];
        const MapCalibration &cal = state().calibration.map(0);
        return {viewX(std::fabs(r.lon), std::fabs(r.lat), cal, 4000), viewY(std::fabs(r.lat), cal, 3000)};
    }
    // The view pixel that shows bitmap pixel p at the zoom: p times the zoom, rounded down, as a
    // click finds the symbol there.
    QPoint viewPixel(QPoint p)
    {
        const auto down = [zoom = state().zoomLevel](int v) {
            return static_cast<int>(std::floor(v * zoom / 1024.0));
        };
        return {down(p.x()), down(p.y())};
    }
    // The view painted around view pixel c, 13 x 13, as the widget paints it offscreen.
    QImage shownAround(QPoint c)
    {
        return image()
            ->grab(QRect(c - QPoint(6, 6), QSize(13, 13)))
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // What the view shows at view pixel v without markers: the bitmap pixel it samples.
    QRgb mapAt(QPoint v)
    {
        return form().pictures().working().pixel(v.x() * 4000 / state().viewWidth,
                                                 v.y() * 3000 / state().viewHeight);
    }
    // The marker around view pixel c: a square of `size` in `colour`, and the view around it is the map.
    void checkSquare(QPoint c, int size, QRgb colour);
    void zoomTo(int zoomOuts)
    {
        for (int i = 0; i < zoomOuts; ++i)
            menuItem("ZoomOut1")->trigger();
    }
    // The bitmap as the stated drawing paints it at the current view size, and as it is.
    void checkBitmapIsTheDrawing(bool hilite = false);
};

// The colours the symbols are mostly drawn in (landmark_symbols.cpp), greyed as the dimmed lists
// grey them.
const QRgb kTownGrey = qRgb(0x9A, 0x9A, 0x9A);
const QRgb kAlliedBlue = qRgb(0x1E, 0x3C, 0xC8);
const QRgb kAlliedVillage = qRgb(0xF0, 0x8C, 0x1E);
const QRgb kGermanBlack = qRgb(0, 0, 0);
const QRgb kCrossRed = qRgb(255, 0, 0);

void MarkersTest::checkSquare(QPoint c, int size, QRgb colour)
{
    const QImage shown = shownAround(c);
    const int half = size / 2;
    for (int y = -6; y <= 6; ++y)
        for (int x = -6; x <= 6; ++x) {
            const bool inside = size > 0 && std::abs(x) <= half && std::abs(y) <= half;
            const QRgb expected = inside ? colour : mapAt(c + QPoint(x, y));
            if (shown.pixel(x + 6, y + 6) != expected)
                QFAIL(qPrintable(QString("view pixel %1,%2 (%3 from the marker's middle): %4, expected %5")
                                     .arg(c.x() + x)
                                     .arg(c.y() + y)
                                     .arg(QString("%1,%2").arg(x).arg(y))
                                     .arg(shown.pixel(x + 6, y + 6), 0, 16)
                                     .arg(expected, 0, 16)));
        }
}

void MarkersTest::checkBitmapIsTheDrawing(bool hilite)
{
    QImage expected = mapPicture(4000, 3000);
    DrawSettings settings;
    settings.selLM = state().selLM;
    settings.highlightAll = hilite;
    settings.map = &state().calibration.map(0);
    settings.viewWidth = state().viewWidth;
    settings.viewHeight = state().viewHeight;
    drawLandmarks(expected, state().lmSet, settings, form().symbols(), -1);
    QVERIFY(form().pictures().working() == expected);
}

void MarkersTest::markersAtHalfAndEighth_data()
{
    QTest::addColumn<int>("zoomOuts");
    QTest::newRow("1/2") << 1;
    QTest::newRow("1/8") << 3;
}

void MarkersTest::markersAtHalfAndEighth()
{
    QFETCH(int, zoomOuts);
    QVERIFY(showAndLoad());
    clickList(4); // record 5, German supply: bright
    const QImage atOne = form().pictures().working();
    zoomTo(zoomOuts);
    QCOMPARE(state().zoomLevel, 1024 >> zoomOuts);

    // Record 1: Allied town, dimmed. Record 3: Allied railyard. Record 5: selected, bright and
    // larger. Record 6: Allied village.
    checkSquare(viewPixel(bitmapPos(1)), 5, dimmed(kTownGrey));
    checkSquare(viewPixel(bitmapPos(3)), 5, dimmed(kAlliedBlue));
    checkSquare(viewPixel(bitmapPos(5)), 9, kGermanBlack);
    checkSquare(viewPixel(bitmapPos(6)), 5, dimmed(kAlliedVillage));
    // Record 2 has type 10: the drawing paints no symbol for it, and the view no marker.
    checkSquare(viewPixel(bitmapPos(2)), 0, 0);
    // Record 4 is de-activated with type 12: the drawing paints only the red cross at its
    // absolute position, the view a small red cross over the map.
    const QPoint gone = viewPixel(bitmapPos(4));
    const QImage shown = shownAround(gone);
    for (int y = -3; y <= 3; ++y)
        for (int x = -3; x <= 3; ++x) {
            const bool onCross = std::abs(x) <= 2 && std::abs(y) <= 2 && std::abs(x) == std::abs(y);
            QCOMPARE(shown.pixel(x + 6, y + 6), onCross ? kCrossRed : mapAt(gone + QPoint(x, y)));
        }

    // The markers are the view's: the bitmap holds the stated drawing, as at zoom 1.00.
    checkBitmapIsTheDrawing();
    QVERIFY(form().pictures().working() == atOne);
}

void MarkersTest::noMarkersAtOneAndAbove()
{
    QVERIFY(showAndLoad());
    clickList(4);
    zoomTo(1);
    menuItem("ZoomIn1")->trigger();
    QCOMPARE(state().zoomLevel, 1024);
    QVERIFY(!image()->markers());
    // The view shows the bitmap alone: record 5's bright symbol with its corner mark.
    const QPoint p = bitmapPos(5);
    const QImage shown = shownAround(p + QPoint(6, 6));
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x)
            QCOMPARE(shown.pixel(x, y), form().pictures().working().pixel(p + QPoint(x, y)));
    QCOMPARE(shown.pixel(0, 0), LandmarkSymbols::kGermanMark);
    menuItem("ZoomIn1")->trigger();
    QVERIFY(!image()->markers());
}

void MarkersTest::highlightAllMakesEveryMarkerBright()
{
    QVERIFY(showAndLoad());
    zoomTo(3);
    find<QCheckBox>("hilite")->click();
    checkSquare(viewPixel(bitmapPos(1)), 9, kTownGrey);
    checkSquare(viewPixel(bitmapPos(3)), 9, kAlliedBlue);
    checkSquare(viewPixel(bitmapPos(5)), 9, kGermanBlack);
    checkBitmapIsTheDrawing(true);
}

QTEST_MAIN(MarkersTest)
#include "test_markers.moc"
