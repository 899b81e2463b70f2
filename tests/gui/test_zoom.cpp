// Zoom and the pointer read-outs through the main window: the menu's zoom items, the view size and
// labels at both limits, the read-outs of a pointer movement, and the painting of the visible
// part only at the highest zoom.

#include "common/text.h"
#include "test_selection_fixture.h"

using namespace selection_test;

// Drives one freshly built main window per test through menu triggers, list clicks and pointer
// moves, then checks the label texts, the view size, the scroll positions and the painted pixels.
// Each test function loads the map itself and so starts at zoom 1.00 with a 4000 x 3000 view; a
// zoom step doubles or halves that size. The expected numbers build on these facts, so a changed
// start size or step factor moves nearly all of them.
class ZoomTest : public QObject, public Fixture {
    Q_OBJECT
private slots:
    // Runs once, so the tests share the workspace files, while init() gives each its own windows
    // and zoom state.
    void initTestCase() { writeWorkspace(); }
    void init() { createWindows(); }
    void cleanup()
    {
        QCOMPARE(prompter.unexpected(), 0);
        windows = EditorWindows();
    }

    void zoomInToTheLimit();
    void zoomOutToTheLimit();
    void zoomShowsTheSelectedLandmark();
    void readOutsOfThePointer();
    void highestZoomPaintsTheVisiblePart();

private:
    QString label(const char *name) { return find<QLabel>(name)->text(); }
};

void ZoomTest::zoomInToTheLimit()
{
    QVERIFY(showAndLoad());
    // Before any zoom or pointer movement the label holds no number yet.
    QCOMPARE(label("Label3"), QString("Zoom:"));
    menuItem("ZoomIn1")->trigger();
    QCOMPARE(label("Label3"), QString("Zoom    : 2.00"));
    QCOMPARE(label("Label2"), QString("WxH / ratio :8000 6000  1.333333333333"));
    menuItem("ZoomIn1")->trigger();
    menuItem("ZoomIn1")->trigger();
    // Three doublings: 4000 x 8 = 32000 and 3000 x 8 = 24000. The level 8192 goes with 8.00, which
    // makes 1024 the level of 1.00.
    QCOMPARE(image()->size(), QSize(32000, 24000));
    QCOMPARE(state().zoomLevel, 8192);
    QCOMPARE(label("Label3"), QString("Zoom    : 8.00"));
    QVERIFY(prompter.messages().isEmpty());
    // The refused step must give its message and leave both size and level as they were.
    menuItem("ZoomIn1")->trigger();
    QCOMPARE(prompter.messages(), QStringList{"Can not zoom in more.."});
    QCOMPARE(image()->size(), QSize(32000, 24000));
    QCOMPARE(state().zoomLevel, 8192);
}

void ZoomTest::zoomOutToTheLimit()
{
    QVERIFY(showAndLoad());
    menuItem("ZoomOut1")->trigger();
    QCOMPARE(label("Label3"), QString("Zoom    : 0.50"));
    QCOMPARE(label("Label2"), QString("WxH pix :2000 1500"));
    menuItem("ZoomOut1")->trigger();
    menuItem("ZoomOut1")->trigger();
    QCOMPARE(image()->size(), QSize(500, 375));
    QCOMPARE(state().zoomLevel, 128);
    // Level 128 of 1024 is 0.125, which two decimals show as 0.13.
    QCOMPARE(label("Label3"), QString("Zoom    : 0.13"));
    menuItem("ZoomOut1")->trigger();
    QCOMPARE(prompter.messages(), QStringList{"Can not zoom out more.."});
    QCOMPARE(image()->size(), QSize(500, 375));
    // One step in from the limit gives 0.25, so the refused step out was not counted.
    menuItem("ZoomIn1")->trigger();
    QCOMPARE(image()->size(), QSize(1000, 750));
    QCOMPARE(label("Label3"), QString("Zoom    : 0.25"));
}

void ZoomTest::zoomShowsTheSelectedLandmark()
{
    QVERIFY(showAndLoad());
    clickList(1);
    menuItem("ZoomIn1")->trigger();
    menuItem("ZoomIn1")->trigger();
    // The details display ran at the new size: the map scrolled to the landmark's new place, its
    // zoom-1.00 place times four (the meridian shift included, as the symbol is drawn).
    QScrollBar *h = find<QScrollArea>("ScrollBox1")->horizontalScrollBar();
    QScrollBar *v = find<QScrollArea>("ScrollBox1")->verticalScrollBar();
    QCOMPARE(state().viewWidth, 16000);
    // Index 1 here is the landmark of list row 1, clicked above.
    const Rec &r = marneRecords()[1];
    const MapCalibration &cal = state().calibration.map(0);
    const QPoint p(4 * viewX(r.lon, r.lat, cal, 4000), 4 * viewY(r.lat, cal, 3000));
    // The landmark ends up 340 pixels right of and 240 below the visible corner: at x 5000 the bar
    // would stand at 4660.
    QCOMPARE(h->value(), p.x() - 340);
    QCOMPARE(v->value(), p.y() - 240);
    // The zoom wrote the scroll state before the details scrolled; the pointer's next movement
    // writes the new one.
    QVERIFY(label("Label6") !=
            QString(" SBx pos:%1  Xsb: 50 lmX: %2").arg(h->value()).arg(state().selectedBitmapX));
    moveOnMap(p);
    QCOMPARE(label("Label6"),
             QString(" SBx pos:%1  Xsb: 50 lmX: %2").arg(h->value()).arg(state().selectedBitmapX));
    QCOMPARE(label("Label7"),
             QString(" SBy pos:%1  Ysb: 50 lmY: %2").arg(v->value()).arg(state().selectedBitmapY));
}

void ZoomTest::readOutsOfThePointer()
{
    QVERIFY(showAndLoad());
    moveOnMap(QPoint(1000, 3000));
    QCOMPARE(label("Label4"), QString("TED XY :0 0"));
    QCOMPARE(label("Label1"), QString("XY      :1000 3000"));
    moveOnMap(QPoint(0, 0));
    // Both axes run at 1398 units a pixel from the zero at (1000, 3000): 1000 x 1398 = 1398000 to
    // the left, 3000 x 1398 = 4194000 upwards, as this y grows against the view's.
    QCOMPARE(label("Label4"), QString("TED XY :-1398000 4194000"));
    const MapCalibration &cal = state().calibration.map(0);
    QCOMPARE(label("lolat"), QString::fromStdString(" Latt / Long : " + realToText(cal.topLat, 10, 6) +
                                                    realToText(cal.leftLon, 10, 6)));
    // The pointer movement writes the zoom and size labels too; no zoom step has run here.
    QCOMPARE(label("Label3"), QString("Zoom    : 1.00"));
    QCOMPARE(label("Label2"), QString("WxH / ratio :4000 3000  1.333333333333"));
    QVERIFY(label("Label6").startsWith(" SBx pos:0  Xsb: 50 lmX: "));
}

void ZoomTest::highestZoomPaintsTheVisiblePart()
{
    QVERIFY(showAndLoad());
    for (int i = 0; i < 3; ++i)
        menuItem("ZoomIn1")->trigger();
    QScrollArea *box = find<QScrollArea>("ScrollBox1");
    box->horizontalScrollBar()->setValue(20000);
    box->verticalScrollBar()->setValue(15000);
    const QImage shown = box->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage &bitmap = form().pictures().working();
    const QPoint origin(box->horizontalScrollBar()->value(), box->verticalScrollBar()->value());
    // A scroll bar clamps what it is given, so this makes sure the range really reached these
    // values before pixels are compared.
    QCOMPARE(origin, QPoint(20000, 15000));
    for (const QPoint p : {QPoint(0, 0), QPoint(17, 3), QPoint(250, 199), QPoint(100, 100)}) {
        const QPoint view = origin + p;
        // The view stretches a 400 x 300 bitmap 80 times, with the division rounding down: view x
        // 20250 reads bitmap column 253, view y 15199 row 189.
        QCOMPARE(shown.pixel(p), bitmap.pixel(view.x() * 400 / 32000, view.y() * 300 / 24000));
    }
}

QTEST_MAIN(ZoomTest)
#include "test_zoom.moc"
