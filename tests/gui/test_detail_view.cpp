// The map detail viewer: its controls, the enlarged square with the line and the objects, the
// square size track bar and its hint, the pointer read-out, and "show form3" showing the viewer
// as it was last drawn.

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSlider>

#include "detailview/detail_view.h"
#include "loview/lo_view.h"
#include "platform/map_image_widget.h"
#include "test_lo_view_fixture.h"
#include "test_widget_text.h"

using namespace vandor;
using namespace lotest;

namespace {

constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kLime = 0xFF00FF00;
constexpr QRgb kBlack = 0xFF000000;

bool onTheLine(int x, int y)
{
    return x == y && x >= 10 && x <= 100;
}

// Every pixel of the detail picture that is not in `marks`: the square of side 2 * half around
// (cx, cy) enlarged into the top-left 1000 x 1000 pixels by nearest-neighbour sampling, black
// beyond the map and in the strip right of and below the square, the black line from (10, 10) to
// (100, 100) over it.
bool showsEnlargedSquareExcept(const QImage &picture, int cx, int cy, int half,
                               const QSet<QPair<int, int>> &marks)
{
    if (picture.size() != QSize(1024, 1024))
        return false;
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1024; ++x) {
            if (marks.contains({x, y}))
                continue;
            QRgb expected = kBlack;
            if (x < 1000 && y < 1000 && half > 0 && !onTheLine(x, y)) {
                const int mx = cx - half + x * 2 * half / 1000;
                const int my = cy - half + y * 2 * half / 1000;
                if (mx >= 0 && my >= 0 && mx < 400 && my < 300)
                    expected = mapColour(mx, my);
            }
            if (picture.pixel(x, y) != expected) {
                qWarning("pixel %d,%d differs", x, y);
                return false;
            }
        }
    return true;
}

} // namespace

class DetailViewTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void windowControls_data();
    void windowControls();
    void drawnAtCreationWithoutObjects();
    void showForm3ShowsTheLastDrawing();
    void squareSizes_data();
    void squareSizes();
    void emptySquare();
    void pointerReadout();

private:
    Tloeditor &viewer() { return *editor->windows.loeditor; }
    template <class T> T *find(const char *name) { return Editor::find<T>(&viewer(), name); }
    // The user moves the track bar to `value` with the keyboard.
    void moveSrcTo(int value)
    {
        auto *src = find<QSlider>("src");
        while (src->value() < value)
            QTest::keyClick(src, Qt::Key_Right);
        while (src->value() > value)
            QTest::keyClick(src, Qt::Key_Left);
    }
    void openLoView()
    {
        editor->selectLandmark(1, 200, 150); // rotation 90
        editor->chooseLoFile("lo020a01.dat");
        editor->viewLo();
    }

    std::unique_ptr<Workspace> workspace;
    std::unique_ptr<Editor> editor;
};

void DetailViewTest::init()
{
    workspace = std::make_unique<Workspace>();
    // 225 ft: 10 pixels at 22.5 ft per pixel (src 64); the second on the first one's spot; 900 ft:
    // 10 pixels at 90 ft per pixel (src 256).
    writeLoFile(workspace->loFile("lo020a01.dat"), {{225, 0}, {225, 0, 1, 1}, {0, 900}, {0, -225}});
    editor = std::make_unique<Editor>(workspace->folder);
}

void DetailViewTest::cleanup()
{
    QCOMPARE(editor->prompter.unexpected(), 0);
    QVERIFY(editor->prompter.messages().isEmpty());
    editor.reset();
    workspace.reset();
}

void DetailViewTest::windowControls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<QSize>("size"); // empty: sized to the caption
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("visible");
    auto row = [](const char *name, QPoint p, QSize s, const char *text, bool visible = true) {
        QTest::newRow(name) << QString(name) << p << s << QString(text) << visible;
    };
    row("Label2", {16, 8}, {}, "size of copied-in rectangle on map");
    row("src", {8, 24}, {217, 17}, "");
    row("Label1", {272, 8}, {}, "z in/out");
    row("zinoutbar", {232, 24}, {169, 17}, "", false);
    row("redrawit", {416, 16}, {97, 17}, "redraw");
    row("ScrollBox1", {96, 56}, {457, 457}, "");
    row("xylabel", {8, 112}, {}, "xy");
    row("imgwh", {8, 144}, {}, "imgwh");
    row("bmpwh", {8, 192}, {}, "bmpwh");
    row("vals", {8, 232}, {81, 153}, "vals");
}

void DetailViewTest::windowControls()
{
    QFETCH(QString, name);
    QFETCH(QPoint, place);
    QFETCH(QSize, size);
    QFETCH(QString, text);
    QFETCH(bool, visible);
    QCOMPARE(viewer().windowTitle(), QString("loeditor"));
    QCOMPARE(viewer().pos(), QPoint(350, 183));
    QCOMPARE(viewer().size(), QSize(586, 555));
    QVERIFY(!viewer().isVisible());
    QWidget *w = find<QWidget>(name.toLatin1().constData());
    QCOMPARE(w->pos(), place);
    if (!size.isEmpty())
        QCOMPARE(w->size(), size);
    QCOMPARE(w->isVisibleTo(&viewer()), visible);
    QCOMPARE(shownText(w), text);

    auto *src = find<QSlider>("src");
    QCOMPARE(src->minimum(), 0);
    QCOMPARE(src->maximum(), 256);
    QCOMPARE(src->value(), 64);
    QCOMPARE(src->tickPosition(), QSlider::TicksBelow);
    auto *zinoutbar = find<QSlider>("zinoutbar");
    QCOMPARE(zinoutbar->minimum(), 1);
    QCOMPARE(zinoutbar->maximum(), 8);
    QCOMPARE(zinoutbar->value(), 4);
    QCOMPARE(find<MapImageWidget>("img")->pos(), QPoint(24, 8));
    QVERIFY(find<QScrollArea>("ScrollBox1")->isAncestorOf(find<MapImageWidget>("img")));
}

void DetailViewTest::drawnAtCreationWithoutObjects()
{
    // Drawn when it was created, before any map was loaded: black with the line.
    QCOMPARE(viewer().magxx(), 1.0);
    QCOMPARE(find<MapImageWidget>("img")->size(), QSize(1024, 1024));
    QVERIFY(showsEnlargedSquareExcept(viewer().picture(), 0, 0, 0, {}));

    // Redrawn before any landmark was drawn as selected and before any LO file was read: the
    // square around (0, 0), three quarters of it beyond the map, and the line.
    QTest::mouseClick(find<QPushButton>("redrawit"), Qt::LeftButton);
    QCOMPARE(viewer().detailSrcRect(), QRect(-64, -64, 128, 128));
    QVERIFY(showsEnlargedSquareExcept(viewer().picture(), 0, 0, 64, {}));
}

void DetailViewTest::showForm3ShowsTheLastDrawing()
{
    openLoView();
    const QImage before = viewer().picture();
    QTest::mouseClick(Editor::find<QPushButton>(editor->windows.loview.get(), "Button1"), Qt::LeftButton);
    QVERIFY(viewer().isVisible());
    QCOMPARE(viewer().picture(), before); // shown, not redrawn

    // "redraw": the square around the landmark, turned by its 90 degrees, the first object and
    // its twin red, the others green.
    QTest::mouseClick(find<QPushButton>("redrawit"), Qt::LeftButton);
    QCOMPARE(viewer().detailSrcRect(), QRect(136, 86, 128, 128));
    QCOMPARE(viewer().picture().pixel(510, 500), kRed);
    QCOMPARE(viewer().picture().pixel(500, 540), kLime);
    QCOMPARE(viewer().picture().pixel(500, 490), kLime);
    QVERIFY(
        showsEnlargedSquareExcept(viewer().picture(), 200, 150, 64, {{510, 500}, {500, 540}, {500, 490}}));

    // Picking another object in the LO view changes nothing here until the user redraws, here
    // with a click on the label.
    auto *lolist = Editor::find<QComboBox>(editor->windows.loview.get(), "lolist");
    lolist->setCurrentIndex(3);
    emit lolist->activated(3);
    QCOMPARE(viewer().picture().pixel(500, 490), kLime);
    QTest::mouseClick(find<QLabel>("Label1"), Qt::LeftButton);
    QCOMPARE(viewer().picture().pixel(500, 490), kRed);
    QCOMPARE(viewer().picture().pixel(510, 500), kLime);
}

void DetailViewTest::squareSizes_data()
{
    QTest::addColumn<int>("src");
    QTest::addColumn<double>("magxx");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QPoint>("red");
    QTest::addColumn<QPoint>("lime");
    // At 22.5 ft per pixel the 225 ft objects lie 10 pixels out; at 90 ft per pixel the 900 ft one.
    QTest::newRow("64") << 64 << 1.0 << "64x64" << QPoint(510, 500) << QPoint(500, 490);
    QTest::newRow("256") << 256 << 4.0 << "256x256" << QPoint(502, 500) << QPoint(500, 510);
    QTest::newRow("100") << 100 << 1.5625 << "100x100" << QPoint(506, 500) << QPoint(500, 526);
}

void DetailViewTest::squareSizes()
{
    QFETCH(int, src);
    QFETCH(double, magxx);
    QFETCH(QString, hint);
    QFETCH(QPoint, red);
    QFETCH(QPoint, lime);
    openLoView();
    moveSrcTo(src == 64 ? 65 : src);
    moveSrcTo(src);
    QCOMPARE(find<QSlider>("src")->toolTip(), hint);
    QCOMPARE(viewer().magxx(), magxx);
    QCOMPARE(viewer().detailSrcRect(), QRect(200 - src, 150 - src, 2 * src, 2 * src));
    QCOMPARE(viewer().picture().pixel(red), kRed);
    QCOMPARE(viewer().picture().pixel(lime), kLime);
}

void DetailViewTest::emptySquare()
{
    openLoView();
    moveSrcTo(0);
    QCOMPARE(find<QSlider>("src")->toolTip(), QString("0x0"));
    QCOMPARE(viewer().magxx(), 0.0);
    // All black but nothing plotted: not even the object on the landmark itself.
    QVERIFY(showsEnlargedSquareExcept(viewer().picture(), 200, 150, 0, {}));
}

void DetailViewTest::pointerReadout()
{
    viewer().show();
    QTest::mouseMove(find<MapImageWidget>("img"), QPoint(12, 345));
    QCOMPARE(find<QPlainTextEdit>("vals")->toPlainText(), QString("x/y:    12   345\n"
                                                                  "w/h:  1024  1024\n"
                                                                  "w/h:  1024  1024\n"
                                                                  " magxx:1.000\n"));
    // The memo takes no new line from the Enter key.
    auto *vals = find<QPlainTextEdit>("vals");
    const QString shown = vals->toPlainText();
    vals->moveCursor(QTextCursor::Start);
    QTest::keyClick(vals, Qt::Key_Return);
    QTest::keyClick(vals, Qt::Key_Enter);
    QCOMPARE(vals->toPlainText(), shown);
    QCOMPARE(detailPointerReadout(-5, 1234567, {1024, 1024}, {1024, 1024}, 4.0),
             QString("x/y:    -51234567\r\nw/h:  1024  1024\r\nw/h:  1024  1024\r\n magxx:4.000\r\n"));
    QCOMPARE(detailPointerReadout(0, 0, {0, 0}, {0, 0}, 1.5625).right(14), QString(" magxx:1.563\r\n"));
}

QTEST_MAIN(DetailViewTest)
#include "test_detail_view.moc"
