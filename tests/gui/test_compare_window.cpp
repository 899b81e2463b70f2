// File > "Compare with...": the other file's moves drawn over the map as arrows, read back from
// the painted view at 1x, 1/8x and 8x with the map bitmap untouched; the Differences window's lines,
// "Take other" checked by the bytes a save writes, its undo by the same bytes, and the overlay
// following both.

#include <QTreeWidget>

#include "editor/landmark_document.h"
#include "mainwindow/compare_overlay.h"
#include "platform/map_markers.h"
#include "test_selection_fixture.h"

using namespace selection_test;

namespace {

// The other file: record 1 stood elsewhere, record 3 had another name, and a seventh record that
// the open set lacks.
std::vector<Rec> otherRecords()
{
    std::vector<Rec> recs = marneRecords();
    recs[0].lat = 49.32f;
    recs[0].lon = 3.80f;
    recs[2].name = "Epernay ville";
    recs.push_back({49.60f, 3.90f, 8, 0, 0, 90, 0, "Soissons"});
    return recs;
}

} // namespace

class CompareWindowTest : public QObject, public Fixture {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        writeWorkspace(4000, 3000);
        writeLandmarkFile(folder / "edited" / "lndmrks0.mlf", otherRecords());
        writeLandmarkFile(folder / "edited" / "lndmrks1.mlf", otherRecords());
        writeLandmarkFile(folder / "edited" / "brigade0.mbf", otherRecords());
    }
    void init()
    {
        createWindows();
        QVERIFY(showAndLoad());
        prompter.queueFile(QString::fromStdString((folder / "edited" / "lndmrks0.mlf").string()));
        find<QMenu>("FileMenu")->findChild<QAction *>("CompareWith")->trigger();
    }
    void cleanup() { closePlannedWindows(); }

    void listsTheDifferences();
    void arrowOfAMoveAtEveryZoom_data();
    void arrowOfAMoveAtEveryZoom();
    void takeOtherAndItsUndoBySavedBytes();
    void takeAllMovedAndEndComparison();
    void doubleClickSelectsTheRecord();
    void anotherMapOrKindIsRefused();

private:
    QTreeWidget *lines() { return find<QTreeWidget>("differencelist"); }
    QTreeWidgetItem *line(int record, const QString &field)
    {
        for (int i = 0; i < lines()->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = lines()->topLevelItem(i);
            if (item->text(0).toInt() == record && item->text(2) == field)
                return item;
        }
        return nullptr;
    }
    // Record n's place on the bitmap as the drawing puts it, in the other file or in the open set.
    QPoint bitmapPoint(const Rec &r)
    {
        const MapCalibration &cal = state().calibration.map(0);
        return {bitmapX(std::fabs(r.lon), std::fabs(r.lat), cal, state().viewWidth, 4000),
                bitmapY(std::fabs(r.lat), cal, state().viewHeight, 3000)};
    }
    QPoint onView(QPoint b)
    {
        return {static_cast<int>(viewPixelOf(b.x(), 4000, state().viewWidth)),
                static_cast<int>(viewPixelOf(b.y(), 3000, state().viewHeight))};
    }
    QRgb shownAt(QPoint v)
    {
        return image()
            ->grab(QRect(v, QSize(1, 1)))
            .toImage()
            .convertToFormat(QImage::Format_RGB32)
            .pixel(0, 0);
    }
    // Saves the open set as the document saves it and gives the file's bytes.
    std::string savedBytes()
    {
        const fs::path out = folder / "saved.mlf";
        const auto saved = windows.document->save(out, "compare");
        if (!saved.result)
            qFatal("save failed: %s", saved.result.error().message().c_str());
        return test_support::readFile(out);
    }
    bool arrowShown();
};

void CompareWindowTest::listsTheDifferences()
{
    QCOMPARE(lines()->topLevelItemCount(), 3);
    QVERIFY(line(1, "position"));
    QCOMPARE(line(1, "position")->text(1), QStringLiteral("moved"));
    QVERIFY(line(3, "name"));
    QCOMPARE(line(3, "name")->text(3), QStringLiteral("Epernay ville"));
    QCOMPARE(line(3, "name")->text(4), QStringLiteral("Epernay gare"));
    QVERIFY(line(7, "record"));
    QCOMPARE(line(7, "record")->text(1), QStringLiteral("removed"));
    QVERIFY(find<QMenu>("FileMenu")->findChild<QAction *>("EndComparison")->isEnabled());
}

void CompareWindowTest::arrowOfAMoveAtEveryZoom_data()
{
    QTest::addColumn<int>("zoomSteps"); // below 0 zooming in
    QTest::newRow("1x") << 0;
    QTest::newRow("1/8x") << 3;
    QTest::newRow("8x") << -3;
}

bool CompareWindowTest::arrowShown()
{
    const QPoint from = onView(bitmapPoint(otherRecords()[0]));
    const QPoint to = onView(bitmapPoint(marneRecords()[0]));
    // The hollow square's corners at the other position, and a pixel of the shaft a third of the
    // way along (the line steps one pixel at a time, so one of the two neighbours across it).
    const int h = kOverlayMarkSize / 2;
    for (QPoint corner : {from + QPoint(-h, -h), from + QPoint(h, h), from + QPoint(-h, h)})
        if (shownAt(corner) != kMovedColour)
            return false;
    const QPoint third = from + (to - from) / 3;
    return shownAt(third) == kMovedColour || shownAt(third + QPoint(1, 0)) == kMovedColour ||
           shownAt(third + QPoint(0, 1)) == kMovedColour;
}

void CompareWindowTest::arrowOfAMoveAtEveryZoom()
{
    QFETCH(int, zoomSteps);
    for (int i = 0; i < std::abs(zoomSteps); ++i)
        menuItem(zoomSteps > 0 ? "ZoomOut1" : "ZoomIn1")->trigger();
    QCOMPARE(state().viewWidth, zoomSteps > 0 ? 4000 >> zoomSteps : 4000 << -zoomSteps);
    const QPoint from = onView(bitmapPoint(otherRecords()[0]));
    const QPoint to = onView(bitmapPoint(marneRecords()[0]));
    QVERIFY2((to - from).manhattanLength() > 3 * kOverlayMarkSize, "the move must show as a line");
    QVERIFY(arrowShown());
    // The square is hollow: its middle shows the map.
    QVERIFY(shownAt(from) != kMovedColour);
    // Nothing of it went into the map bitmap.
    const QImage &bitmap = form().pictures().working();
    for (int y = 0; y < bitmap.height(); y += 7)
        for (int x = 0; x < bitmap.width(); x += 3)
            QVERIFY(bitmap.pixel(x, y) != kMovedColour);

    find<QMenu>("FileMenu")->findChild<QAction *>("EndComparison")->trigger();
    QVERIFY(!arrowShown());
    QVERIFY(!find<QWidget>("differences")->isVisible());
}

void CompareWindowTest::takeOtherAndItsUndoBySavedBytes()
{
    const std::string before = savedBytes();
    lines()->setCurrentItem(line(3, "name"));
    QTest::mouseClick(find<QPushButton>("takeother"), Qt::LeftButton);

    // Record 3's name field (bytes 23..62 of its slot) is the other file's, nothing else changed.
    std::string expected = before;
    std::string name(40, '\0');
    std::memcpy(name.data(), "Epernay ville", 13);
    expected.replace(100 + 2 * 63 + 23, 40, name);
    QCOMPARE(savedBytes(), expected);
    QCOMPARE(windows.document->history().step(windows.document->history().index() - 1).name,
             std::string("Take other name of 3 Epernay gare"));
    QVERIFY(!line(3, "name"));
    QVERIFY(line(1, "position") && line(7, "record"));
    QCOMPARE(find<QListWidget>("lmpicklist")->item(2)->text(), QStringLiteral("3 Epernay ville"));

    find<QMenu>("EditMenu")->findChild<QAction *>("Undo1")->trigger();
    QCOMPARE(savedBytes(), before);
    QVERIFY(line(3, "name"));
    QCOMPARE(find<QListWidget>("lmpicklist")->item(2)->text(), QStringLiteral("3 Epernay gare"));
}

void CompareWindowTest::takeAllMovedAndEndComparison()
{
    QVERIFY(arrowShown());
    lines()->setCurrentItem(line(1, "position"));
    QTest::mouseClick(find<QPushButton>("takeall"), Qt::LeftButton);
    QCOMPARE(state().lmSet.recs[1].ncord, 49.32f);
    QVERIFY(!line(1, "position"));
    // The overlay follows: the arrow is gone, and back with the undo.
    QVERIFY(!arrowShown());
    windows.document->undo();
    QVERIFY(line(1, "position"));
    QVERIFY(arrowShown());
    // A load ends the comparison.
    QTest::mouseClick(find<QPushButton>("loadpic"), Qt::LeftButton);
    QVERIFY(!arrowShown());
    QVERIFY(!find<QMenu>("FileMenu")->findChild<QAction *>("EndComparison")->isEnabled());
}

void CompareWindowTest::doubleClickSelectsTheRecord()
{
    QVERIFY(QTest::qWaitForWindowExposed(find<QWidget>("differences"), kWindowWaitMs));
    QTreeWidgetItem *item = line(3, "name");
    lines()->scrollToItem(item);
    const QPoint at = lines()->visualItemRect(item).center();
    // A press before the double-click, as a user's first click makes it (the view acts on a
    // double-click only over the item the press chose).
    QTest::mouseClick(lines()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(lines()->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(state().selLM, 3);
    QCOMPARE(find<QListWidget>("lmpicklist")->currentRow(), 2);
}

void CompareWindowTest::anotherMapOrKindIsRefused()
{
    find<QMenu>("FileMenu")->findChild<QAction *>("EndComparison")->trigger();
    for (const char *name : {"lndmrks1.mlf", "brigade0.mbf"}) {
        prompter.clear();
        prompter.queueFile(QString::fromStdString((folder / "edited" / name).string()));
        find<QMenu>("FileMenu")->findChild<QAction *>("CompareWith")->trigger();
        QCOMPARE(prompter.messages(),
                 QStringList(QString(name) + " is not a file of the open map and kind."));
        QVERIFY(!find<QMenu>("FileMenu")->findChild<QAction *>("EndComparison")->isEnabled());
        QVERIFY(!arrowShown());
    }
}

QTEST_MAIN(CompareWindowTest)
#include "test_compare_window.moc"
