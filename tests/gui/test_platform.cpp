// The stand-in layer for the window library: prompter, up-down, code page, map view rendering and
// combo box reading.

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "platform/codepage.h"
#include "platform/controls.h"
#include "platform/map_image_widget.h"
#include "platform/updown.h"
#include "support/scripted_prompter.h"

using namespace vandor;

// Checks the helpers that the window code relies on by comparing them with results worked out by
// hand. Free functions such as the extension, code page and view rendering helpers are called
// directly, while the up-down, map widget and combo box are driven by simulated clicks, keys and
// grabs. Each test builds its own objects and the class holds no fields, so the tests share no
// state and can run in any order. The marker tests build on the view scaling: a bitmap position is
// first turned into a view pixel, and the symbol is then centred there.
class PlatformTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with the one of the same name plus "_data" and runs it once per row, so
    // the two names must change together.
    void defaultExtension_data();
    void defaultExtension();
    void filtersInToolkitForm();
    void scriptedPrompterAnswersInOrderAndCountsSurprises();
    void upDownChangingSeesThePositionBeforeTheStep();
    void upDownLimitsAndWrap();
    void upDownFromCodeEmitsNothing();
    void upDownArrowKeysNotifyAsTheArrowsDo_data();
    void upDownArrowKeysNotifyAsTheArrowsDo();
    void codePageRoundTripAndRefusal();
    void viewPartSamplesNearestPixel();
    void viewPartOfAHugeViewCostsOnlyThePart();
    void markersCentredOnTheirPixelAndClipped();
    void widgetPaintsMarkersOverTheBitmapOnly();
    void comboItemIndexFollowsTypedText();
};

void PlatformTest::defaultExtension_data()
{
    // Column names and types must match the QFETCH lines of the test, which are looked up by name
    // at run time.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no extension") << "/tmp/lndmrksX"
                                  << "dat"
                                  << "/tmp/lndmrksX.dat";
    // The typed extension differs from the default one and still wins: "dat" is neither added nor
    // put in place of "mlf".
    QTest::newRow("own extension kept") << "/tmp/lndmrks2.mlf"
                                        << "dat"
                                        << "/tmp/lndmrks2.mlf";
    // Only the last path component may decide. A search for a dot in the whole path would find the
    // one in "my.folder" and leave the report without ".txt".
    QTest::newRow("dot in a folder only") << "/tmp/my.folder/report"
                                          << "txt"
                                          << "/tmp/my.folder/report.txt";
    // With an empty default nothing is added, not even a lone dot.
    QTest::newRow("no default") << "/tmp/report"
                                << ""
                                << "/tmp/report";
    QTest::newRow("relative") << "report"
                              << "txt"
                              << "report.txt";
}

void PlatformTest::defaultExtension()
{
    QFETCH(QString, typed);
    QFETCH(QString, extension);
    QFETCH(QString, expected);
    QCOMPARE(withDefaultExtension(typed, extension), expected);
}

void PlatformTest::filtersInToolkitForm()
{
    // The input alternates description and pattern, all split by the same bar, so four fields make
    // two filters.
    QCOMPARE(nameFiltersFromPairs("Gravik brigade templates|*.mbf|Vandor Landmarks files|*.dat"),
             QStringList({"Gravik brigade templates (*.mbf)", "Vandor Landmarks files (*.dat)"}));
    // Empty input must give an empty list, not a list holding one blank filter.
    QVERIFY(nameFiltersFromPairs("").isEmpty());
}

void PlatformTest::scriptedPrompterAnswersInOrderAndCountsSurprises()
{
    ScriptedPrompter p;
    // Answers are queued before the calls that use them. The two file answers are taken in order:
    // the save dialog gets the first, the open dialog the second.
    p.queueYesNo(true);
    p.queueFile(QString("/tmp/out"));
    // A queued nullopt stands for a cancelled dialog. It is a planned answer, so the unexpected
    // count stays at 0.
    p.queueFile(std::nullopt);
    p.message("one");
    QVERIFY(p.askYesNo("sure?"));
    FileDialogRequest save;
    save.defaultExtension = "txt";
    // The queued path has no extension, and the request's default is applied to it, so a scripted
    // answer comes back as "/tmp/out.txt".
    QCOMPARE(p.saveFileName(save), std::optional<QString>("/tmp/out.txt"));
    QCOMPARE(p.openFileName({}), std::optional<QString>());
    QCOMPARE(p.unexpected(), 0);
    QVERIFY(!p.askYesNo("again?")); // nothing queued: No, and counted
    QCOMPARE(p.unexpected(), 1);
    p.warning("two");
    QCOMPARE(p.messages(), QStringList({"one", "two"}));
    // Messages, warnings and questions share one record: message, question, save, open, second
    // question, warning. Index 2 is therefore the save dialog.
    QCOMPARE(p.shown().size(), std::size_t(6));
    QCOMPARE(p.shown()[2].request.defaultExtension, QString("txt"));
    // Two texts: as queued, then Cancel, then nothing queued (Cancel, counted).
    p.queueTextPair(std::pair{QString("49.25"), QString("4.03")});
    p.queueTextPair(std::nullopt);
    TextPairRequest pair;
    pair.title = "Set position";
    QCOMPARE(p.askTextPair(pair), (std::optional<std::pair<QString, QString>>({"49.25", "4.03"})));
    // This call and the next both return nothing. Only the count tells them apart: the queued
    // cancel leaves it at 1, the empty queue raises it to 2.
    QVERIFY(!p.askTextPair(pair));
    QCOMPARE(p.unexpected(), 1);
    QVERIFY(!p.askTextPair(pair));
    QCOMPARE(p.unexpected(), 2);
    QCOMPARE(p.shown().back().kind, ScriptedPrompter::Kind::TextPairQuestion);
    QCOMPARE(p.shown().back().textPair.title, QString("Set position"));
}

void PlatformTest::upDownChangingSeesThePositionBeforeTheStep()
{
    // Declared before the up-down, so the tied box is destroyed after it.
    QLineEdit shown;
    UpDown upDown(Qt::Horizontal);
    upDown.setRange(32, 1024);
    upDown.setIncrement(32);
    upDown.setAssociate(&shown);
    upDown.setPosition(256);
    int copied = 0;
    // The handler stores the position it is given, which shows whether the signal comes before or
    // after the move.
    QObject::connect(&upDown, &UpDown::changing, [&](int position, int, bool *) { copied = position; });

    QTest::mouseClick(upDown.upButton(), Qt::LeftButton);
    QCOMPARE(shown.text(), QString("288"));
    QCOMPARE(copied, 256); // the handler saw the old position
    QTest::mouseClick(upDown.upButton(), Qt::LeftButton);
    QCOMPARE(shown.text(), QString("320"));
    QCOMPARE(copied, 288);
    // Going down follows the same rule: the handler gets 320 while the position ends at 288.
    QTest::mouseClick(upDown.downButton(), Qt::LeftButton);
    QCOMPARE(upDown.position(), 288);
    QCOMPARE(copied, 320);
}

void PlatformTest::upDownLimitsAndWrap()
{
    UpDown stop(Qt::Horizontal);
    stop.setRange(32, 1024);
    stop.setIncrement(32);
    stop.setPosition(1024);
    QSignalSpy changing(&stop, &UpDown::changing);
    QSignalSpy changed(&stop, &UpDown::changed);
    // 1024 + 32 lies beyond the range, so the position stays. The request is still announced
    // through changing, but changed is left out because nothing moved.
    stop.step(+1);
    QCOMPARE(stop.position(), 1024);
    QCOMPARE(changing.count(), 1);
    QCOMPARE(changed.count(), 0);

    UpDown wrap(Qt::Vertical);
    wrap.setRange(-32000, 32000);
    wrap.setIncrement(10);
    wrap.setWrap(true);
    wrap.setPosition(32000);
    // 32000 + 10 passes the upper limit and lands exactly on the lower one. The overshoot is not
    // carried over, and the step back down does the same in reverse.
    wrap.step(+1);
    QCOMPARE(wrap.position(), -32000);
    wrap.step(-1);
    QCOMPARE(wrap.position(), 32000);

    UpDown veto(Qt::Vertical);
    veto.setRange(0, 10);
    // A handler can refuse a step by clearing the flag behind the pointer, so changing has to be
    // emitted before the position is altered.
    QObject::connect(&veto, &UpDown::changing, [](int, int, bool *allow) { *allow = false; });
    veto.step(+1);
    QCOMPARE(veto.position(), 0);
}

void PlatformTest::upDownArrowKeysNotifyAsTheArrowsDo_data()
{
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<bool>("wrap");
    QTest::newRow("vertical, wrapping") << Qt::Vertical << true;
    QTest::newRow("horizontal, stopping") << Qt::Horizontal << false;
}

// Up and Down in the tied edit box give the same notifications, in the same order, as clicks on
// the up (right) and down (left) arrows, through the limits; other keys are the box's own.
void PlatformTest::upDownArrowKeysNotifyAsTheArrowsDo()
{
    QFETCH(Qt::Orientation, orientation);
    QFETCH(bool, wrap);
    // With range -20..20 and increment 10 this goes past both limits. Wrapping gives 10, 20, -20,
    // 20, 10, 0, -10, -20, -10; stopping gives 10, 20, 20, 10, 0, -10, -20, -20, -10. Both end at
    // -10, so the closing checks hold for either row.
    const int steps[] = {+1, +1, +1, -1, -1, -1, -1, -1, +1};
    // Runs the same steps on a fresh control, by keys or by clicks, and returns the log. Since the
    // box text is logged with each signal, the comparison also covers when the text is updated.
    auto run = [&](bool keys) {
        QLineEdit shown;
        UpDown upDown(orientation);
        upDown.setRange(-20, 20);
        upDown.setIncrement(10);
        upDown.setWrap(wrap);
        upDown.setAssociate(&shown);
        upDown.setPosition(0);
        QStringList log;
        QObject::connect(&upDown, &UpDown::changing, [&](int position, int direction, bool *) {
            log << QString("changing %1 %2 shown %3").arg(position).arg(direction).arg(shown.text());
        });
        // By the time changed arrives the box already shows the new value, whereas changing still
        // sees the old one.
        QObject::connect(&upDown, &UpDown::changed, [&](int position) {
            log << QString("changed %1 shown %2").arg(position).arg(shown.text());
        });
        for (int step : steps) {
            if (keys)
                QTest::keyClick(&shown, step > 0 ? Qt::Key_Up : Qt::Key_Down);
            else
                QTest::mouseClick(step > 0 ? upDown.upButton() : upDown.downButton(), Qt::LeftButton);
        }
        // The box holds "-10" with the cursor at the end. Left moves it before the 0, so typing 5
        // gives "-150".
        QTest::keyClick(&shown, Qt::Key_Left);
        QTest::keyClicks(&shown, "5");
        log << shown.text();
        return log;
    };
    const QStringList clicks = run(false);
    // Compares the full logs, so a missing, extra or reordered notification fails as well as a
    // wrong value.
    QCOMPARE(run(true), clicks);
    QCOMPARE(clicks.first(), QString("changing 0 1 shown 0"));
    QCOMPARE(clicks.at(1), QString("changed 10 shown 10"));
    // The last entry is the box text after typing, so the one before it is the final changed
    // signal.
    QCOMPARE(clicks.at(clicks.size() - 2), QString("changed -10 shown -10"));
    QCOMPARE(clicks.last(), QString("-150")); // Left and typing still edit the box
}

void PlatformTest::upDownFromCodeEmitsNothing()
{
    UpDown upDown(Qt::Horizontal);
    upDown.setRange(0, 100);
    // The spies are attached before the first setPosition, so a signal from either call would be
    // counted.
    QSignalSpy changing(&upDown, &UpDown::changing);
    QSignalSpy changed(&upDown, &UpDown::changed);
    upDown.setPosition(50);
    upDown.setPosition(500); // clamped
    QCOMPARE(upDown.position(), 100);
    QCOMPARE(changing.count() + changed.count(), 0);
}

void PlatformTest::codePageRoundTripAndRefusal()
{
    std::string all;
    // Byte 0 is left out. The five values that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F,
    // 0x90, 0x9D) are in the range, so they too must survive the round trip. The counter is an int
    // because a char could not reach 256.
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    const QString text = fromCp1252(all);
    QCOMPARE(toCp1252(text), std::optional<std::string>(all));
    QCOMPARE(fromCp1252("Ch\xe2lons \x80"), QString::fromUtf8("Châlons €"));
    // One character outside the code page makes the whole conversion fail instead of being
    // replaced. Here "ó" would fit, but "Ł" and "ź" do not.
    QCOMPARE(toCp1252(QString::fromUtf8("Łódź")), std::optional<std::string>());
    QCOMPARE(firstCharacterOutsideCp1252(QString::fromUtf8("Reims Ł")), QString::fromUtf8("Ł"));
}

void PlatformTest::viewPartSamplesNearestPixel()
{
    // A 4 x 3 bitmap whose pixel (x, y) holds 10 * y + x, stretched to a 8 x 6 view.
    QImage bitmap(4, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            bitmap.setPixel(x, y, qRgb(0, 0, 10 * y + x));
    // The part starts at odd offsets, in the middle of a doubled pixel. Sampling must count from
    // the view's origin, not the part's: part pixel (0, 0) is view (3, 1) and bitmap (1, 0), value
    // 1; part pixel (3, 3) is view (6, 4) and bitmap (3, 2), value 23.
    const QImage part = renderViewPart(bitmap, QSize(8, 6), QRect(3, 1, 4, 4));
    QCOMPARE(part.size(), QSize(4, 4));
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            QCOMPARE(qBlue(part.pixel(i, j)), 10 * ((1 + j) / 2) + (3 + i) / 2);
    // A part reaching beyond the view is cut to the view.
    QCOMPARE(renderViewPart(bitmap, QSize(8, 6), QRect(6, 4, 10, 10)).size(), QSize(2, 2));
    // Zoomed out: view column x shows bitmap column x * 4 / 2.
    QCOMPARE(qBlue(renderViewPart(bitmap, QSize(2, 1), QRect(0, 0, 2, 1)).pixel(1, 0)), 2);
}

void PlatformTest::viewPartOfAHugeViewCostsOnlyThePart()
{
    QImage bitmap(4000, 3000, QImage::Format_RGB32);
    bitmap.fill(qRgb(1, 2, 3));
    // A single odd pixel in the last corner reveals a sampling error of one pixel at the far end.
    bitmap.setPixel(3999, 2999, qRgb(9, 9, 9));
    // 8x zoom: a 32000 x 24000 view; only the exposed corner is produced.
    const QImage part = renderViewPart(bitmap, QSize(32000, 24000), QRect(31990, 23990, 10, 10));
    QCOMPARE(part.size(), QSize(10, 10));
    // View pixel (31999, 23999) divided by 8 and rounded down is bitmap (3999, 2999), the odd
    // pixel.
    QCOMPARE(part.pixel(9, 9), qRgb(9, 9, 9));
    QCOMPARE(part.pixel(0, 0), qRgb(1, 2, 3)); // 31990 * 4000 / 32000 = 3998
}

void PlatformTest::markersCentredOnTheirPixelAndClipped()
{
    // A 4000 x 3000 bitmap shown at 1/8: bitmap pixel b shows on view pixel b / 8.
    QCOMPARE(viewPixelOf(2091, 4000, 500), 261);
    QCOMPARE(viewPixelOf(7, 4000, 500), 0);
    QCOMPARE(viewPixelOf(8, 4000, 500), 1);
    QCOMPARE(viewPixelOf(-1, 4000, 500), -1); // a symbol hanging over the left edge
    QCOMPARE(viewPixelOf(-8, 4000, 500), -1);
    // Division must round down, not towards zero: -9 / 8 gives -2. Rounding towards zero would
    // pull symbols left of the edge one pixel to the right.
    QCOMPARE(viewPixelOf(-9, 4000, 500), -2);
    // Enlarged (a 400-pixel bitmap on a 2000-pixel view): the middle of the five view pixels.
    QCOMPARE(viewPixelOf(10, 400, 2000), 52);

    const QRgb fill = qRgb(40, 50, 60);
    const QRgb blue = qRgb(0, 0, 255);
    const QRgb red = qRgb(255, 0, 0);
    // List order is paint order, so the Bright marker covers the Plain one at the same place. A
    // Plain symbol reaches 2 pixels from its centre, a Bright one 4.
    const std::vector<MapMarker> markers = {
        {80, 80, blue, MarkerStyle::Plain},      // view (10, 10): 8..12
        {80, 80, blue, MarkerStyle::Bright},     // over it, larger: 6..14
        {400, 80, blue, MarkerStyle::Struck},    // view (50, 10)
        {560, 80, 0, MarkerStyle::CrossOnly},    // view (70, 10)
        {-8, 160, blue, MarkerStyle::Plain},     // view (-1, 20): only two columns show
        {3999, 2999, blue, MarkerStyle::Plain}}; // view (499, 374): the corner
    const QSize view(500, 375), bitmap(4000, 3000);
    QImage whole(view, QImage::Format_RGB32);
    whole.fill(fill);
    paintMarkers(whole, QRect(QPoint(0, 0), view), view, bitmap, markers);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 20; ++x)
            QCOMPARE(whole.pixel(x, y), (x >= 6 && x <= 14 && y >= 6 && y <= 14) ? blue : fill);
    // The square keeps its colour except on its two diagonals: (48, 8) and (52, 8) are red, (49,
    // 8) is blue.
    for (int y = 8; y <= 12; ++y)
        for (int x = 48; x <= 52; ++x)
            QCOMPARE(whole.pixel(x, y), (x - 48 == y - 8 || x - 48 == 12 - y) ? red : blue);
    for (int y = 7; y <= 13; ++y)
        for (int x = 67; x <= 73; ++x) {
            // The range limits are needed because the scan goes one pixel beyond the cross.
            // Without them (67, 7) would satisfy the diagonal test and be expected red.
            const bool onCross =
                x >= 68 && x <= 72 && y >= 8 && y <= 12 && (x - 68 == y - 8 || x - 68 == 12 - y);
            QCOMPARE(whole.pixel(x, y), onCross ? red : fill);
        }
    // Centred on column -1, the symbol spans columns -3 to 1, so just 0 and 1 fall inside the
    // image.
    for (int y = 17; y <= 23; ++y)
        for (int x = 0; x <= 3; ++x)
            QCOMPARE(whole.pixel(x, y), (x <= 1 && y >= 18 && y <= 22) ? blue : fill);
    // Bitmap (3999, 2999) maps to (499, 374). The symbol starts at column 497, and what lies past
    // the right and lower edges is cut off.
    QCOMPARE(whole.pixel(499, 374), blue);
    QCOMPARE(whole.pixel(497, 372), blue);
    QCOMPARE(whole.pixel(496, 372), fill);

    // Painted part by part (as exposed rectangles arrive), the view is the same pixel for pixel.
    QImage pieced(view, QImage::Format_RGB32);
    // The four parts cover each view pixel exactly once, which matters because the target is not
    // filled beforehand. The cuts at x = 11, x = 49 and y = 9 run through symbols, so a marker
    // must be painted in every part it touches, even when its centre lies in another.
    for (const QRect part :
         {QRect(0, 0, 11, 9), QRect(11, 0, 489, 9), QRect(0, 9, 49, 366), QRect(49, 9, 451, 366)}) {
        QImage piece(part.size(), QImage::Format_RGB32);
        piece.fill(fill);
        // The part is given in view coordinates, while the piece has its own origin at (0, 0).
        // Painting has to subtract the part's top left corner.
        paintMarkers(piece, part, view, bitmap, markers);
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x)
                pieced.setPixel(part.topLeft() + QPoint(x, y), piece.pixel(x, y));
    }
    QCOMPARE(pieced, whole);
}

void PlatformTest::widgetPaintsMarkersOverTheBitmapOnly()
{
    QImage bitmap(4000, 3000, QImage::Format_RGB32);
    bitmap.fill(qRgb(1, 2, 3));
    // QImage shares its data until one copy is written to, so this keeps the old pixels if
    // painting were to alter the bitmap.
    const QImage before = bitmap;
    const std::vector<MapMarker> markers = {{800, 800, qRgb(0, 0, 255), MarkerStyle::Plain}};
    MapImageWidget view;
    view.setBitmap(&bitmap);
    // 500 x 375 shows the bitmap at 1/8, which puts the marker at 800 on view pixel 100, covering
    // 98 to 102.
    view.resize(500, 375);
    QCOMPARE(view.grab(QRect(98, 98, 5, 5)).toImage().pixel(2, 2), qRgb(1, 2, 3)); // no markers yet
    view.setMarkers(&markers);
    // The grab starts at 96, so its pixel (4, 4) is the marker's centre, (2, 2) its corner at 98,
    // and (1, 4) lies at 97, just outside.
    const QImage shown = view.grab(QRect(96, 96, 9, 9)).toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.pixel(4, 4), qRgb(0, 0, 255));
    QCOMPARE(shown.pixel(2, 2), qRgb(0, 0, 255));
    QCOMPARE(shown.pixel(1, 4), qRgb(1, 2, 3));
    QCOMPARE(bitmap, before);
    // A null pointer takes the markers away, and the bitmap shows again where the symbol was.
    view.setMarkers(nullptr);
    QCOMPARE(view.grab(QRect(100, 100, 1, 1)).toImage().pixel(0, 0), qRgb(1, 2, 3));
}

void PlatformTest::comboItemIndexFollowsTypedText()
{
    QComboBox box;
    box.setEditable(true);
    box.addItems({"lndmrks0", "lndmrks1"});
    box.setCurrentIndex(1);
    QCOMPARE(comboItemIndex(&box), 1);
    box.lineEdit()->clear();
    QTest::keyClicks(box.lineEdit(), "Verdun");
    // Typing in an editable QComboBox does not by itself move currentIndex, which was set to 1.
    // The helper must go by the text, and text matching no item gives -1.
    QCOMPARE(comboItemIndex(&box), -1);
    box.lineEdit()->clear();
    QTest::keyClicks(box.lineEdit(), "lndmrks0");
    QCOMPARE(comboItemIndex(&box), 0);
}

// Supplies a main that creates the QApplication, which the widgets here need before they can be
// constructed.
QTEST_MAIN(PlatformTest)
#include "test_platform.moc"
