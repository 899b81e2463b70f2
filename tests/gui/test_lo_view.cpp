// The LO view: its controls, the square cut from the map with the objects plotted on it, the
// magnification, picking and shifting an object, the square size control and a missing LO file,
// driven through the real windows with a scripted prompter.

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include "loview/lo_plot.h"
#include "loview/lo_view.h"
#include "platform/map_image_widget.h"
#include "platform/updown.h"
#include "test_lo_view_fixture.h"
#include "test_widget_text.h"

using namespace vandor;
using namespace lotest;

namespace {

// QImage::pixel() reports an RGB32 pixel with alpha 0xFF, so the constants carry full alpha as
// well; without it no comparison could match.
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kLime = 0xFF00FF00;
constexpr QRgb kBlack = 0xFF000000;

// Every pixel of the view picture that is not in `marks` shows the map square whose top-left
// corner is (left, top); pixels beyond the map are black.
bool showsSquareExcept(const QImage &picture, int left, int top, const QSet<QPair<int, int>> &marks)
{
    // `marks` holds picture coordinates, not map coordinates. The scan stops at the first wrong
    // pixel and logs its place, so a failing QVERIFY still tells where the picture differs.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            if (marks.contains({x, y}))
                continue;
            // `left` and `top` may be negative. With left = -412, picture column 412 is map column
            // 0 and the columns before it must be black.
            const int mx = left + x, my = top + y;
            // The map the tests load is 400 x 300, so the bounds are tested before mapColour() is
            // asked for a colour.
            const QRgb expected = mx >= 0 && my >= 0 && mx < 400 && my < 300 ? mapColour(mx, my) : kBlack;
            if (picture.pixel(x, y) != expected) {
                qWarning("pixel %d,%d differs", x, y);
                return false;
            }
        }
    return true;
}

} // namespace

// Drives the LO view through a freshly built editor. A typical test selects a landmark, chooses an
// LO file, calls viewLo() and then compares the picture, the list and the fields with values
// worked out by hand. The workspace and editor are made anew in init(), so files rewritten or
// objects shifted by one test do not reach the next.
class LoViewTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    // QTest runs a slot once for each row of the slot with the same name plus `_data`, with init()
    // and cleanup() around every row.
    void windowControls_data();
    void windowControls();
    void plotting_data();
    void plotting();
    void openingShowsTheSquareWithTheObjects();
    void rotationIsReadAtEveryRedraw();
    void islandPlotsFourTimesAsFar_data();
    void islandPlotsFourTimesAsFar();
    void largeSquareBeyondTheMapAndCentred();
    void magnification();
    void pickingSetsTheUpDowns_data();
    void pickingSetsTheUpDowns();
    void pickedObjectComesOnTop();
    void upDownsMoveWithTheValueBeforeTheStep();
    void upDownsStepWithoutAPickedObject();
    void squareSizeTrailsTheUpDown();
    void missingLoFileKeepsThePreviousObjects();
    void emptyLoFileAndNoSelection();
    void pointerReadout();

private:
    // The reference belongs to the current editor, so it is valid from init() until cleanup()
    // resets that editor.
    Tloview &view() { return *editor->windows.loview; }
    template <class T> T *find(const char *name) { return Editor::find<T>(&view(), name); }
    QComboBox *lolist() { return find<QComboBox>("lolist"); }
    // The user picks line `line` of lolist.
    void pick(int line)
    {
        // QComboBox emits activated() for a user's choice but not for setCurrentIndex(), so the
        // signal is sent by hand. It also makes a pick of the line that is already current reach
        // the handler, as pick(0) does right after an opening.
        lolist()->setCurrentIndex(line);
        emit lolist()->activated(line);
    }
    // Triggers the action by its object name, without opening the popup menu, which would wait for
    // input.
    void menu(const char *item) { find<QAction>(item)->trigger(); }

    // The workspace is declared first, so that the editor, which was built on its folder, is
    // destroyed before it.
    std::unique_ptr<Workspace> workspace;
    std::unique_ptr<Editor> editor;
};

void LoViewTest::init()
{
    // The order matters: the folder must exist before the LO file is written into it and before
    // the editor is built on it.
    workspace = std::make_unique<Workspace>();
    // A, its twin at the same spot, and one elsewhere.
    writeLoFile(workspace->loFile("lo020a01.dat"), {{1800, 0}, {0, 1800}, {1800, 0, 0x0B, 0x01}});
    // In the list above each entry begins with x, then y, in feet; the twin differs from the first
    // object only in its last two values.
    editor = std::make_unique<Editor>(workspace->folder);
    // Start-up must raise no message. Later checks of the message list therefore see just what the
    // test's own steps caused.
    QVERIFY(editor->prompter.messages().isEmpty());
}

void LoViewTest::cleanup()
{
    // The prompter is part of the editor, so its count is read before the editor is reset. The
    // editor then goes before the workspace it works on.
    QCOMPARE(editor->prompter.unexpected(), 0);
    editor.reset();
    workspace.reset();
}

void LoViewTest::windowControls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<QSize>("size"); // empty: sized to the caption
    QTest::addColumn<QString>("text");
    auto row = [](const char *name, QPoint p, QSize s, const char *text) {
        QTest::newRow(name) << QString(name) << p << s << QString(text);
    };
    row("Label1", {32, 0}, {}, "Label1");
    row("lolist", {240, 0}, {353, 24}, "lolist");
    row("loscroll", {24, 32}, {593, 505}, "");
    row("Label3", {632, 64}, {}, "Y in ft");
    // The fields and their up-down controls touch: nscord starts at 632 and is 57 wide, which ends
    // at 689, where mvUpDn begins. ewcord and mvLtRt meet the same way.
    row("nscord", {632, 80}, {57, 21}, "0");
    row("mvUpDn", {689, 80}, {32, 21}, "");
    row("Label2", {632, 160}, {}, "X in ft");
    row("ewcord", {632, 176}, {57, 21}, "0");
    row("mvLtRt", {689, 176}, {33, 21}, "");
    row("Edit1", {648, 304}, {73, 21}, "1");
    row("Button1", {648, 376}, {81, 33}, "show form3");
    row("xyview", {168, 552}, {}, "xyinf");
}

void LoViewTest::windowControls()
{
    QFETCH(QString, name);
    QFETCH(QPoint, place);
    QFETCH(QSize, size);
    QFETCH(QString, text);
    QCOMPARE(view().windowTitle(), QString("LO editor"));
    QCOMPARE(view().pos(), QPoint(300, 105));
    QCOMPARE(view().size(), QSize(785, 651));
    // The window exists from start-up but stays hidden until viewLo() shows it.
    QVERIFY(!view().isVisible());
    // The byte array from toLatin1() lives until the end of this statement, long enough for find()
    // to use the pointer.
    QWidget *w = find<QWidget>(name.toLatin1().constData());
    QCOMPARE(w->pos(), place);
    // A row written with {} holds a default QSize, which counts as empty. Such labels take their
    // size from their text and font, so no fixed number is expected.
    if (!size.isEmpty())
        QCOMPARE(w->size(), size);
    QCOMPARE(shownText(w), text);

    // The settings that matter to the handlers.
    for (const char *updown : {"mvUpDn", "mvLtRt"}) {
        // The tests below depend on these values: a step of 10 feet, and wrapping from 32000 to
        // -32000 and back.
        UpDown *u = find<UpDown>(updown);
        QCOMPARE(u->minimum(), -32000);
        QCOMPARE(u->maximum(), 32000);
        QCOMPARE(u->increment(), 10);
        QVERIFY(u->wraps());
        QCOMPARE(u->position(), 0);
    }
    QCOMPARE(find<UpDown>("mvUpDn")->orientation(), Qt::Vertical);
    QCOMPARE(find<UpDown>("mvLtRt")->orientation(), Qt::Horizontal);
    QVERIFY(lolist()->isEditable());
    QVERIFY(lolist()->font().bold());
    QCOMPARE(lolist()->font().pixelSize(), 12);
    QVERIFY(lolist()->font().fixedPitch() || QFontInfo(lolist()->font()).fixedPitch());
    QCOMPARE(find<QScrollArea>("loscroll")->maximumSize(), QSize(1333, 1000));
    // This is the size before anything has been opened. The first load writes it into Label1 as
    // "561 497".
    QCOMPARE(find<MapImageWidget>("loimg")->size(), QSize(561, 497));
    // QScrollArea::setWidget() makes the viewport the parent; a child placed directly on the
    // scroll area would not scroll.
    QCOMPARE(find<MapImageWidget>("loimg")->parentWidget(), find<QScrollArea>("loscroll")->viewport());
    QStringList captions;
    for (QAction *a : find<QMenu>("lozinzo")->actions())
        captions << a->objectName() + "=" + a->text();
    QCOMPARE(captions, QStringList({"mag1=+ mag", "mag2=- mag", "zoomin1=zoom in", "zoomout1=zoom out"}));
}

// The scale is feet per pixel, so 1800 ft at 180 is 10 pixels. At rotation 0 X points up and Y to
// the right, and the angle turns both clockwise. Picture rows count downwards, so "up" is a
// negative offset.
void LoViewTest::plotting_data()
{
    QTest::addColumn<double>("rotation");
    QTest::addColumn<double>("scale");
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<QPoint>("offset"); // from the centre; (99, 99): no mark
    QTest::newRow("rot 0, X up") << 0.0 << 180.0 << 1800.0f << 0.0f << QPoint(0, -10);
    QTest::newRow("rot 0, Y right") << 0.0 << 180.0 << 0.0f << 1800.0f << QPoint(10, 0);
    QTest::newRow("rot 90, X right") << 90.0 << 180.0 << 1800.0f << 0.0f << QPoint(10, 0);
    QTest::newRow("rot 90, Y down") << 90.0 << 180.0 << 0.0f << 1800.0f << QPoint(0, 10);
    QTest::newRow("rot 180, X down") << 180.0 << 180.0 << 1800.0f << 0.0f << QPoint(0, 10);
    QTest::newRow("rot 180, Y left") << 180.0 << 180.0 << 0.0f << 1800.0f << QPoint(-10, 0);
    // A point at the origin stays on the centre whatever the angle, so an odd angle such as 37
    // must not move it.
    QTest::newRow("on the landmark") << 37.0 << 180.0 << 0.0f << 0.0f << QPoint(0, 0);
    // 450 / 180 = 2.5 goes to 2 and 630 / 180 = 3.5 goes to 4: halves round to the even neighbour.
    // Rounding halves away from zero would give 3 and -3 in the two 2.5 rows.
    QTest::newRow("2.5 to even") << 0.0 << 180.0 << 0.0f << 450.0f << QPoint(2, 0);
    QTest::newRow("3.5 to even") << 0.0 << 180.0 << 0.0f << 630.0f << QPoint(4, 0);
    QTest::newRow("-2.5 to even") << 0.0 << 180.0 << 0.0f << -450.0f << QPoint(-2, 0);
    // The distance shrinks with the scale, so the mark stays put: 450 / 45 and 225 / 22.5 are both
    // 10 pixels.
    QTest::newRow("island scale") << 0.0 << 45.0 << 450.0f << 0.0f << QPoint(0, -10);
    QTest::newRow("detail scale") << 0.0 << 22.5 << 225.0f << 0.0f << QPoint(0, -10);
    // 1e7 / 180 is about 55556 pixels, far outside a picture 41 wide. Nothing may be drawn, and
    // nothing may be written beyond the image.
    QTest::newRow("off the picture") << 0.0 << 180.0 << 1e7f << 0.0f << QPoint(99, 99);
    // With a scale of 0 there is no distance to compute, and the picture must stay untouched.
    QTest::newRow("zero scale") << 0.0 << 0.0 << 1800.0f << 0.0f << QPoint(99, 99);
}

void LoViewTest::plotting()
{
    QFETCH(double, rotation);
    QFETCH(double, scale);
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(QPoint, offset);
    // An odd side gives a true centre pixel: (20, 20) has 20 pixels on each side, enough for the
    // offsets of up to 10 used here.
    QImage picture(41, 41, QImage::Format_RGB32);
    picture.fill(Qt::white);
    loObj obj;
    obj.x = x;
    obj.y = y;
    // With no picked object the mark is green.
    plotObject(picture, obj, 20, 20, scale, scale, rotation, nullptr);
    QImage expected(41, 41, QImage::Format_RGB32);
    expected.fill(Qt::white);
    if (offset != QPoint(99, 99))
        expected.setPixel(QPoint(20, 20) + offset, kLime);
    // Comparing whole images proves that one pixel at most was set, not merely that the expected
    // one was.
    QCOMPARE(picture, expected);

    // Picked, or on the picked object's spot: red; anywhere else: green.
    loObj otherX = obj, otherY = obj;
    // One foot is 1/180 of a pixel at the usual scale, so these neighbours generally land on the
    // same pixel. They show that "the same spot" is judged by the exact coordinates, and that a
    // difference in either x or y is enough to stay green.
    otherX.x = x + 1;
    otherY.y = y + 1;
    if (offset != QPoint(99, 99)) {
        for (const loObj *picked : {&otherX, &otherY}) {
            plotObject(picture, obj, 20, 20, scale, scale, rotation, &obj);
            QCOMPARE(picture.pixel(QPoint(20, 20) + offset), kRed);
            plotObject(picture, obj, 20, 20, scale, scale, rotation, picked);
            QCOMPARE(picture.pixel(QPoint(20, 20) + offset), kLime);
        }
    }
}

void LoViewTest::openingShowsTheSquareWithTheObjects()
{
    editor->selectLandmark(0, 200, 150); // rotation 0
    editor->chooseLoFile("lo020a01.dat");
    editor->viewLo();
    QVERIFY(view().isVisible());
    QVERIFY(editor->prompter.messages().isEmpty());
    QCOMPARE(lolist()->count(), 3);
    QCOMPARE(lolist()->currentIndex(), 0);
    QCOMPARE(lolist()->itemText(1), QString(" 2 x:    0 y: 1800 09 02  Hangar, Large"));
    QCOMPARE(find<QLabel>("Label1")->text(), QString("561 497")); // loimg as it stood at the load
    QCOMPARE(view().loScaleX(), 180);
    QCOMPARE(view().loScaleY(), 180);
    // The square is centred on the landmark: 200 - 128 = 72 and 150 - 128 = 22, with a side of
    // 256.
    QCOMPARE(view().loSrcRect(), QRect(72, 22, 256, 256));
    QCOMPARE(view().picture().size(), QSize(256, 256));
    QCOMPARE(find<MapImageWidget>("loimg")->size(), QSize(512, 512));
    QCOMPARE(find<QScrollArea>("loscroll")->horizontalScrollBar()->value(), 0);
    QCOMPARE(find<QScrollArea>("loscroll")->verticalScrollBar()->value(), 0);
    // The first object and its twin (drawn last) red 10 pixels above the centre, the other green
    // 10 pixels right of it; nothing else touched.
    QCOMPARE(view().picture().pixel(128, 118), kRed);
    QCOMPARE(view().picture().pixel(138, 128), kLime);
    QVERIFY(showsSquareExcept(view().picture(), 72, 22, {{128, 118}, {138, 128}}));
    // The twin is kept as an object of its own although it shares the first one's pixel.
    QCOMPARE(editor->windows.loview->loSet().objs.size(), std::size_t(3));

    // The view shows its picture stretched to twice its size.
    const QImage shown =
        find<MapImageWidget>("loimg")->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), QSize(512, 512));
    // Picture pixel (128, 118) covers the 2 x 2 block from (256, 236) to (257, 237); both corners
    // are checked. In the same way (10, 20) shows picture pixel (5, 10).
    QCOMPARE(shown.pixel(256, 236), kRed);
    QCOMPARE(shown.pixel(257, 237), kRed);
    QCOMPARE(shown.pixel(10, 20), mapColour(72 + 5, 22 + 10));
}

void LoViewTest::rotationIsReadAtEveryRedraw()
{
    editor->selectLandmark(1, 200, 150); // rotation 90
    editor->chooseLoFile("lo020a01.dat");
    editor->viewLo();
    QCOMPARE(view().picture().pixel(138, 128), kRed);  // X points to the right
    QCOMPARE(view().picture().pixel(128, 138), kLime); // Y downwards
    QVERIFY(showsSquareExcept(view().picture(), 72, 22, {{138, 128}, {128, 138}}));

    // Another landmark picked on the main window: the square stays, the rotation follows.
    editor->selectLandmark(0, 10, 10);
    // Zooming in redraws the picture without a new viewLo(). The source square therefore stays
    // where the opening put it, while the rotation is read from the landmark selected now, turning
    // the first object from right of the centre to above it.
    menu("zoomin1");
    QCOMPARE(view().loSrcRect(), QRect(72, 22, 256, 256));
    QCOMPARE(view().picture().pixel(128, 118), kRed);
    QVERIFY(showsSquareExcept(view().picture(), 72, 22, {{128, 118}, {138, 128}}));
}

void LoViewTest::islandPlotsFourTimesAsFar_data()
{
    // At 180 feet per pixel 900 ft is 5 pixels; at the Island map's 45 it is 20.
    QTest::addColumn<int>("map");
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("pixels");
    QTest::newRow("Marne") << 0 << 180 << 5;
    QTest::newRow("Alsace") << 3 << 180 << 5;
    QTest::newRow("Island") << 4 << 45 << 20;
}

void LoViewTest::islandPlotsFourTimesAsFar()
{
    QFETCH(int, map);
    QFETCH(int, scale);
    QFETCH(int, pixels);
    // Replaces the file init() wrote. That works after the editor has been built because viewLo()
    // reads the file at each opening.
    writeLoFile(workspace->loFile("lo020a01.dat"), {{900, 0}, {0, -900}});
    editor->selectLandmark(0, 200, 150);
    editor->chooseLoFile("lo020a01.dat");
    Editor::find<QComboBox>(editor->form(), "mapchoice")->setCurrentIndex(map);
    editor->viewLo();
    QCOMPARE(view().loScaleX(), scale);
    QCOMPARE(view().picture().pixel(128, 128 - pixels), kRed);
    QCOMPARE(view().picture().pixel(128 - pixels, 128), kLime);
    QVERIFY(showsSquareExcept(view().picture(), 72, 22, {{128, 128 - pixels}, {128 - pixels, 128}}));
}

void LoViewTest::largeSquareBeyondTheMapAndCentred()
{
    // Sets the side of the square directly, past the up-down control on the main window. The
    // corner becomes 100 - 512 = -412 and 40 - 512 = -472.
    editor->workingState().recsz = 1024;
    editor->selectLandmark(0, 100, 40);
    editor->chooseLoFile("lo020a01.dat");
    editor->viewLo();
    QCOMPARE(view().picture().size(), QSize(1024, 1024));
    QCOMPARE(find<MapImageWidget>("loimg")->size(), QSize(2048, 2048));
    // The image's centre lies at 1024, and 1024 - 300 = 724. The same 300 applies to both axes
    // although the scroll area is wider than it is high.
    QCOMPARE(find<QScrollArea>("loscroll")->horizontalScrollBar()->value(), 724);
    QCOMPARE(find<QScrollArea>("loscroll")->verticalScrollBar()->value(), 724);
    // The square runs from (-412, -472): the map fills only part of it, the rest is black.
    QCOMPARE(view().picture().pixel(0, 0), kBlack);
    // This corner is map point (611, 551), beyond the right and lower edges of the 400 x 300 map.
    QCOMPARE(view().picture().pixel(1023, 1023), kBlack);
    QCOMPARE(view().picture().pixel(412, 472), mapColour(0, 0));
    QCOMPARE(view().picture().pixel(512, 502), kRed);
    QVERIFY(showsSquareExcept(view().picture(), -412, -472, {{512, 502}, {522, 512}}));
}

void LoViewTest::magnification()
{
    editor->selectLandmark(0, 200, 150);
    editor->chooseLoFile("lo020a01.dat");
    editor->viewLo();
    auto *img = find<MapImageWidget>("loimg");
    QList<int> widths;
    // The image starts at 512, twice the picture's side, and each "- mag" halves it.
    for (int i = 0; i < 3; ++i) {
        menu("mag2");
        widths << img->width();
        QCOMPARE(img->height(), img->width());
    }
    QCOMPARE(widths, QList<int>({256, 128, 64}));
    menu("mag1");
    QCOMPARE(img->size(), QSize(128, 128));
    // The zoom items leave the shown size alone; only the two mag items change it.
    menu("zoomin1");
    menu("zoomout1");
    QCOMPARE(img->size(), QSize(128, 128));
    QCOMPARE(view().picture().size(), QSize(256, 256)); // only the shown size changes
    QCOMPARE(view().loScaleX(), 180);

    // A 1 x 1 image halves to 0 x 0 (half rounded to even) and cannot grow again.
    editor->workingState().recsz = 1;
    editor->viewLo();
    QCOMPARE(img->size(), QSize(2, 2));
    menu("mag2");
    QCOMPARE(img->size(), QSize(1, 1));
    // Half of 1 is 0.5, which rounds to the even 0. Twice 0 is still 0, so "+ mag" cannot bring
    // the image back; another viewLo() sizes it anew.
    menu("mag2");
    QCOMPARE(img->size(), QSize(0, 0));
    menu("mag1");
    QCOMPARE(img->size(), QSize(0, 0));

    // The halves 1.5, 2.5 and 3.5 go to 2, 2 and 4, the same rounding to even as in the plotting.
    QCOMPARE(halveRounded(3), 2);
    QCOMPARE(halveRounded(5), 2);
    QCOMPARE(halveRounded(7), 4);
}

void LoViewTest::pickingSetsTheUpDowns_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("shownY");
    QTest::addColumn<QString>("shownX");
    // nscord shows y and ewcord shows x, while the file entries list x first: {30, 105.5} is shown
    // as "106" and "30".
    QTest::newRow("105.5 up to 106") << 0 << "106"
                                     << "30";
    QTest::newRow("104.5 down to 104") << 1 << "104"
                                       << "-2";
    // x = -40000 and y = 40000 do not fit 16 bits and are held at the ends, -32768 and 32767.
    QTest::newRow("beyond the control, held") << 2 << "32767"
                                              << "-32768";
    // 32500 is above the control's maximum of 32000 yet is shown unchanged: a pick is limited by
    // the 16-bit range, not by the control's own range.
    QTest::newRow("within the 16 bits") << 3 << "32500"
                                        << "0";
}

void LoViewTest::pickingSetsTheUpDowns()
{
    QFETCH(int, line);
    QFETCH(QString, shownY);
    QFETCH(QString, shownX);
    writeLoFile(workspace->loFile("lo020a01.dat"),
                {{30, 105.5f}, {-2.5f, 104.5f}, {-40000, 40000}, {0, 32500}});
    editor->selectLandmark(0, 200, 150);
    editor->chooseLoFile("lo020a01.dat");
    editor->viewLo();
    pick(line);
    QCOMPARE(find<QLineEdit>("nscord")->text(), shownY);
    QCOMPARE(find<QLineEdit>("ewcord")->text(), shownX);
}

void LoViewTest::pickedObjectComesOnTop()
{
    // The second object rounds to the first one's pixel without being on its spot.
    writeLoFile(workspace->loFile("lo020a01.dat"), {{0, 1800}, {1800, 0}, {1810, 0}});
    editor->selectLandmark(0, 200, 150);
    editor->chooseLoFile("lo020a01.dat");
    editor->viewLo();
    QCOMPARE(view().picture().pixel(128, 118), kLime); // drawn last, in green
    pick(1);
    // The third object comes later in the file and would cover this pixel in green if the picked
    // one were not drawn over it.
    QCOMPARE(view().picture().pixel(128, 118), kRed);
    // The object picked before must lose its red in the same redraw.
    QCOMPARE(view().picture().pixel(138, 128), kLime);
    QVERIFY(showsSquareExcept(view().picture(), 72, 22, {{128, 118}, {138, 128}}));
}

void LoViewTest::upDownsMoveWithTheValueBeforeTheStep()
{
    writeLoFile(workspace->loFile("lo020a01.dat"), {{0, 1800}, {30, 0}});
    editor->selectLandmark(0, 200, 150);
    editor->chooseLoFile("lo020a01.dat");
    editor->viewLo();
    pick(1);
    auto *mvLtRt = find<UpDown>("mvLtRt");
    auto *ewcord = find<QLineEdit>("ewcord");
    // A reference, not a copy, so that the checks see each shift as it happens. It must not be
    // used after the next viewLo(), which loads the objects again.
    const loObj &obj = view().loSet().objs[1];
    QCOMPARE(ewcord->text(), QString("30"));
    QTest::mouseClick(mvLtRt->upButton(), Qt::LeftButton);
    // One click does two things: the object takes the number that stood in the field, 30, and the
    // field then moves on to 40. The object thus trails the field by one step throughout this
    // test.
    QCOMPARE(obj.x, 30.0f);
    QCOMPARE(ewcord->text(), QString("40"));
    QTest::mouseClick(mvLtRt->upButton(), Qt::LeftButton);
    QCOMPARE(obj.x, 40.0f);
    QCOMPARE(ewcord->text(), QString("50"));

    // A number typed into the field is the value before the step.
    auto *nscord = find<QLineEdit>("nscord");
    auto *mvUpDn = find<UpDown>("mvUpDn");
    // The old text has to go first, or the typed digits would be added to it.
    nscord->clear();
    QTest::keyClicks(nscord, "900");
    QTest::mouseClick(mvUpDn->downButton(), Qt::LeftButton);
    // The typed 900 reaches the object, and the step down then leaves 890 in the field.
    QCOMPARE(obj.y, 900.0f);
    QCOMPARE(nscord->text(), QString("890"));
    // The vertical control writes y alone; x and its field keep their values.
    QCOMPARE(obj.x, 40.0f);
    QCOMPARE(ewcord->text(), QString("50"));
    // The moved object is redrawn where it now is: 900 ft to the right is 5 pixels.
    QCOMPARE(view().picture().pixel(133, 128), kRed);
    // The object's x is 40 by now, but 40 / 180 = 0.22 rounds to 0, so the mark stays on the
    // centre row.
    QVERIFY(showsSquareExcept(view().picture(), 72, 22, {{133, 128}, {138, 128}}));

    // The Up and Down keys in the field step as the arrows do, the object taking the value before
    // the step.
    QTest::keyClick(nscord, Qt::Key_Up);
    QCOMPARE(obj.y, 890.0f);
    QCOMPARE(nscord->text(), QString("900"));
    QTest::keyClick(ewcord, Qt::Key_Down); // the horizontal one: Down steps left
    QCOMPARE(obj.x, 50.0f);
    QCOMPARE(ewcord->text(), QString("40"));
    QTest::keyClick(ewcord, Qt::Key_Up);
    QCOMPARE(obj.x, 40.0f);
    QCOMPARE(ewcord->text(), QString("50"));
    QTest::mouseClick(mvLtRt->downButton(), Qt::LeftButton);
    QCOMPARE(obj.x, 50.0f);
    QCOMPARE(ewcord->text(), QString("40"));
    QTest::mouseClick(mvUpDn->downButton(), Qt::LeftButton);
    QCOMPARE(obj.y, 900.0f);
    QCOMPARE(nscord->text(), QString("890"));

    // The ends wrap around.
    nscord->clear();
    QTest::keyClicks(nscord, "32000");
    QTest::mouseClick(mvUpDn->upButton(), Qt::LeftButton);
    // The step from 32000 wraps the field to -32000 while the object takes 32000; the step back
    // down does the reverse.
    QCOMPARE(obj.y, 32000.0f);
    QCOMPARE(nscord->text(), QString("-32000"));
    QTest::mouseClick(mvUpDn->downButton(), Qt::LeftButton);
    QCOMPARE(obj.y, -32000.0f);
    QCOMPARE(nscord->text(), QString("32000"));
    QCOMPARE(view().loSet().objs[0].y, 1800.0f); // the other object never moves

    // Shifts live in memory only: the next opening reads the file again.
    editor->viewLo();
    // The values are read through loSet() again because the opening has replaced the objects `obj`
    // referred to.
    QCOMPARE(view().loSet().objs[1].x, 30.0f);
    QCOMPARE(view().loSet().objs[1].y, 0.0f);
}

void LoViewTest::upDownsStepWithoutAPickedObject()
{
    editor->selectLandmark(0, 200, 150);
    editor->chooseLoFile("lo020a01.dat");
    editor->viewLo();
    // Copies of the objects and the picture, to show afterwards that the steps changed neither.
    const TLOtab before = view().loSet();
    const QImage picture = view().picture();
    // Typed text that names no line: no object is picked.
    lolist()->setEditText("nothing");
    QVERIFY(view().selectedObject() == nullptr);
    QTest::mouseClick(find<UpDown>("mvUpDn")->upButton(), Qt::LeftButton);
    QTest::mouseClick(find<UpDown>("mvLtRt")->downButton(), Qt::LeftButton);
    // The fields still step, one up by 10 and one down by 10 from 0, though there is no object to
    // receive a value.
    QCOMPARE(find<QLineEdit>("nscord")->text(), QString("10"));
    QCOMPARE(find<QLineEdit>("ewcord")->text(), QString("-10"));
    QVERIFY(view().loSet() == before);
    QCOMPARE(view().picture(), picture);
    view().showpart(); // nothing to show
    QCOMPARE(view().picture(), picture);
}

void LoViewTest::squareSizeTrailsTheUpDown()
{
    auto *recszupdn = Editor::find<UpDown>(editor->form(), "recszupdn");
    auto *recszdisp = Editor::find<QLineEdit>(editor->form(), "recszdisp");
    QCOMPARE(recszdisp->text(), QString("256"));
    QTest::mouseClick(recszupdn->upButton(), Qt::LeftButton);
    // The display runs one step of 32 ahead of the stored size: after the first click it shows 288
    // while recsz is still 256, after the second 320 and 288.
    QCOMPARE(recszdisp->text(), QString("288"));
    QCOMPARE(editor->state().recsz, 256);
    QTest::mouseClick(recszupdn->upButton(), Qt::LeftButton);
    QCOMPARE(recszdisp->text(), QString("320"));
    QCOMPARE(editor->state().recsz, 288);
    QCOMPARE(view().loScaleX(), 180);

    editor->selectLandmark(0, 200, 150);
    editor->viewLo();
    // The view uses the stored 288, not the displayed 320. The corner follows from half of it: 200
    // - 144 = 56 and 150 - 144 = 6.
    QCOMPARE(view().picture().size(), QSize(288, 288));
    QCOMPARE(find<MapImageWidget>("loimg")->size(), QSize(576, 576));
    QCOMPARE(view().loSrcRect(), QRect(56, 6, 288, 288));
}

void LoViewTest::missingLoFileKeepsThePreviousObjects()
{
    editor->selectLandmark(0, 200, 150);
    editor->chooseLoFile("lo020a01.dat");
    editor->viewLo();
    // A copy, since the next viewLo() works on the view's own set.
    const TLOtab loaded = view().loSet();
    QStringList lines;
    for (int i = 0; i < lolist()->count(); ++i)
        lines << lolist()->itemText(i);
    // A successful load writes the image size into this label, so a text of the test's own shows
    // whether the failed load touched it.
    find<QLabel>("Label1")->setText("kept");

    fs::remove(workspace->loFile("lo020a01.dat"));
    editor->selectLandmark(1, 100, 100); // rotation 90, another square
    editor->viewLo();
    QCOMPARE(editor->prompter.messages(), QStringList({"Lo file not found:lo020a01.dat"}));
    QVERIFY(view().loSet() == loaded);
    QCOMPARE(lolist()->count(), lines.size());
    QCOMPARE(lolist()->itemText(2), lines[2]);
    QCOMPARE(find<QLabel>("Label1")->text(), QString("kept"));
    // The previous objects over the new landmark's square.
    QCOMPARE(view().loSrcRect(), QRect(-28, -28, 256, 256));
    // The kept objects are drawn with the new landmark's rotation of 90, which turns X to the
    // right and Y downwards, and the first one is still the picked one.
    QCOMPARE(view().picture().pixel(138, 128), kRed);
    QCOMPARE(view().picture().pixel(128, 138), kLime);
    QVERIFY(showsSquareExcept(view().picture(), -28, -28, {{138, 128}, {128, 138}}));
}

void LoViewTest::emptyLoFileAndNoSelection()
{
    writeLoFile(workspace->loFile("lo020a02.dat"), {});
    editor->selectLandmark(0, 200, 150);
    // No Lofile item chosen: nothing is read, nothing is said, the view is set up all the same.
    editor->viewLo();
    QVERIFY(editor->prompter.messages().isEmpty());
    // The list is empty and Label1 still has its first caption, because without a chosen file no
    // load takes place.
    QCOMPARE(lolist()->count(), 0);
    QCOMPARE(find<QLabel>("Label1")->text(), QString("Label1"));
    QVERIFY(showsSquareExcept(view().picture(), 72, 22, {}));

    editor->chooseLoFile("lo020a01.dat");
    editor->viewLo();
    QCOMPARE(lolist()->count(), 3);
    editor->chooseLoFile("lo020a02.dat");
    editor->viewLo();
    QVERIFY(editor->prompter.messages().isEmpty());
    // A file with no objects is a valid load: unlike a missing file, it clears the previous three
    // lines and updates Label1.
    QCOMPARE(lolist()->count(), 0);
    QCOMPARE(lolist()->currentIndex(), -1);
    QVERIFY(view().selectedObject() == nullptr);
    QCOMPARE(find<QLabel>("Label1")->text(), QString("512 512"));
    QVERIFY(showsSquareExcept(view().picture(), 72, 22, {}));
}

void LoViewTest::pointerReadout()
{
    editor->selectLandmark(0, 200, 150);
    editor->viewLo();
    auto *img = find<MapImageWidget>("loimg");
    // The position is given in pixels of the shown image, which is 512 wide, and the read-out
    // repeats it as it is, not halved to picture pixels.
    QTest::mouseMove(img, QPoint(37, 205));
    const QString expected = QStringLiteral(" X/Y :   37   205\r"
                                            " mag        X/Y:  180   180\r"
                                            " loimg      W/H:  512 loimgH:  512\r"
                                            " loimg bmap W/H:  256  256\r"
                                            " mag        X/Y: 180  180");
    // The caption is the read-out as built; its carriage returns are drawn as line breaks, and
    // all five lines fit in the label: its picture holds five bands of ink, one per line.
    auto *xyview = find<QLabel>("xyview");
    QCOMPARE(xyview->text(), expected);
    QCOMPARE(xyview->size(), QSize(180, 80));
#ifdef Q_OS_WIN
    // QSKIP leaves the function, so on Windows the caption and label size above are still checked
    // but the drawing and the loPointerReadout() call below are not.
    QSKIP("the read-out's font, Liberation Mono, is not there on Windows: whether its stand-in's five "
          "lines fit 180 x 80 pixels depends on the fonts the system has");
#endif
    QVERIFY(xyview->heightForWidth(180) <= 80);
    const QImage shown = xyview->grab().toImage();
    // The bottom right corner is taken as the background colour, which relies on no text reaching
    // it.
    const QColor background = shown.pixelColor(shown.width() - 1, shown.height() - 1);
    int bands = 0;
    bool inBand = false;
    for (int y = 0; y < shown.height(); ++y) {
        bool ink = false;
        // One differing pixel is enough to call the row inked, so the scan of a row ends there.
        for (int x = 0; x < shown.width() && !ink; ++x)
            ink = shown.pixelColor(x, y) != background;
        // Adds 1 only where an inked row follows a blank one: blank, ink, ink, blank, ink counts 2
        // bands. Lines of text are told apart by at least one blank row between them.
        bands += ink && !inBand;
        inBand = ink;
    }
    QCOMPARE(bands, 5);
    // Calls the formatter directly with values the window would hardly give: 123456 is longer than
    // its field of five and widens it instead of being cut, and a negative number and an empty
    // image size are printed as they are.
    QCOMPARE(
        loPointerReadout(123456, -7, 45, 45, {0, 0}, {32, 32}),
        QStringLiteral(" X/Y :123456    -7\r mag        X/Y:   45    45\r loimg      W/H:    0 loimgH:    0\r"
                       " loimg bmap W/H:   32   32\r mag        X/Y:  45   45"));
}

// Supplies main() with a QApplication and runs the slots. The .moc file is included after it
// because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(LoViewTest)
#include "test_lo_view.moc"
