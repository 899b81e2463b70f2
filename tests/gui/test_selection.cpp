// Selection and details through the main window's real controls: clicks on the map and in the
// navigation list, the context menu, the details panel and the diagnostics.

#include <QContextMenuEvent>
#include <QKeyEvent>

#include "common/text.h"
#include "test_selection_fixture.h"

using namespace selection_test;

// Drives the main window with synthetic clicks, keys and menu triggers, and compares the landmark
// selection, list, tooltip and memos with records whose bytes the fixture wrote. Qt Test runs
// initTestCase once, then init and cleanup around each test row, so rows share the workspace on
// disk but not the windows. Tests that need landmarks call showAndLoad first. A map press only
// selects, while a list choice or the "SelectlastSearch1" item also fills the details. Records
// count from 1 in the editor but from 0 in marneRecords() and the list, so marneRecords()[1], list
// row 1 and selLM 2 are one landmark.
class SelectionTest : public QObject, public Fixture {
    Q_OBJECT
private slots:
    void initTestCase() { writeWorkspace(); }
    void init() { createWindows(); }
    void cleanup()
    {
        // A dialog that no test scripted fails here, even when the test's own checks passed.
        QCOMPARE(prompter.unexpected(), 0);
        QCOMPARE(prompter.messages(), QStringList());
        windows = EditorWindows();
    }

    void mapClickSelectsWithoutShowingDetails();
    void hitReachesSevenPixelsNotEight_data();
    void hitReachesSevenPixelsNotEight();
    void deactivatedLandmarkIsFoundAtItsAbsolutePosition();
    void clickOnEmptyMapKeepsTheSelection();
    void rightClickSelectsAndOpensTheMenu();
    void detailsOfTheChosenEntry_data();
    void detailsOfTheChosenEntry();
    void brigadeKindDetails();
    void detailsScrollTheMapToTheLandmark();
    void fillingThePanelChangesNoRecord();
    void arrowKeysInTheListShowDetails();
    void relocationAppendsTheDistance();
    void clicksBeforeAnyLoadFindNothing();
};

void SelectionTest::mapClickSelectsWithoutShowingDetails()
{
    QVERIFY(showAndLoad());
    const Rec &r = marneRecords()[1];
    // Three pixels right and two up is still within the hit reach, so the press need not be exact.
    pressMap(viewPos(r) + QPoint(3, -2));
    QCOMPARE(state().selLM, 2);
    // The list's current row follows the map press, yet this change of row must not fill the
    // details.
    QCOMPARE(find<QListWidget>("lmpicklist")->currentRow(), 1);
    QCOMPARE(image()->toolTip(),
             QString("German\r\n\r\nFlugplatz Laon\r\nClick Navigation list to select..."));
    QCOMPARE(find<QPlainTextEdit>("LMdata")->toPlainText(), QString("LMdata")); // no details yet
    QVERIFY(find<QLabel>("Label12")->text().startsWith("Dist in m1:"));
    QVERIFY(find<QLabel>("Label12")->text().contains(" clnt:"));
    QVERIFY(find<QLabel>("lolat")->text().startsWith(" Latt / Long : "));
    const QPoint first = viewPos(marneRecords()[0]);
    QCOMPARE(find<QLineEdit>("Edit2")->text(), QString("xr/xy: %1 %2").arg(first.x()).arg(first.y()));
    // The read-out of record 1, the last one that missed.
    QVERIFY(memoLines("debugd").at(0).contains(QString(" xV:%1 yV:%2").arg(first.x()).arg(first.y())));
    // Seven lines after a map press; showing the details adds an eighth, the "X Y :" line that
    // detailsOfTheChosenEntry checks.
    QCOMPARE(memoLines("debugd").size(), 7);

    // The menu item turns the map selection into shown details without a click in the list.
    menuItem("SelectlastSearch1")->trigger();
    QCOMPARE(memoLines("LMdata").at(0), QString("Rec# :   2"));
}

void SelectionTest::hitReachesSevenPixelsNotEight_data()
{
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<int>("selected");
    // Both sides of the limit are tried: 7 pixels selects record 5, even on both axes at once, and
    // 8 on one axis leaves selLM at its starting 0.
    QTest::newRow("7 right") << QPoint(7, 0) << 5;
    QTest::newRow("7 left, 7 up") << QPoint(-7, -7) << 5;
    QTest::newRow("8 right") << QPoint(8, 0) << 0;
    QTest::newRow("8 down") << QPoint(0, 8) << 0;
}

void SelectionTest::hitReachesSevenPixelsNotEight()
{
    QFETCH(QPoint, offset);
    QFETCH(int, selected);
    QVERIFY(showAndLoad());
    // The landmark lies 7 or 8 pixels away from the click.
    pressMap(viewPos(marneRecords()[4]) - offset);
    // The offset was subtracted from the landmark's position, so for "7 right" the press falls 7
    // pixels to its left.
    QCOMPARE(state().selLM, selected);
    QCOMPARE(image()->toolTip().isEmpty(), selected == 0);
}

void SelectionTest::deactivatedLandmarkIsFoundAtItsAbsolutePosition()
{
    QVERIFY(showAndLoad());
    // Record 4 is stored as -49.10, -2.60. The negative signs mark it as de-activated, and viewPos
    // drops them to find where it lies on the map.
    pressMap(viewPos(marneRecords()[3]));
    QCOMPARE(state().selLM, 4);
    QVERIFY(image()->toolTip().startsWith("German\r\n\r\nDeactivated\r\n")); // the list has no type 12
}

void SelectionTest::clickOnEmptyMapKeepsTheSelection()
{
    QVERIFY(showAndLoad());
    // Starts from record 3, so that the next map press shows the selection really moving to record
    // 1.
    clickList(2);
    QCOMPARE(state().selLM, 3);
    pressMap(viewPos(marneRecords()[0]));
    QVERIFY(!image()->toolTip().isEmpty());
    QCOMPARE(state().selLM, 1);
    // No landmark lies within reach of this corner. The miss clears the tooltip but leaves both
    // selLM and the list row alone.
    pressMap(QPoint(5, 5));
    QVERIFY(image()->toolTip().isEmpty());
    QCOMPARE(state().selLM, 1);
    QCOMPARE(find<QListWidget>("lmpicklist")->currentRow(), 0);
    // The memo shows the read-out of the last record, which missed.
    QVERIFY(memoLines("debugd").at(0).startsWith("5 5 xV:"));
    // The miss must not disturb the remembered record either: the details still come up for record
    // 1.
    menuItem("SelectlastSearch1")->trigger();
    QCOMPARE(memoLines("LMdata").at(0), QString("Rec# :   1"));
}

void SelectionTest::rightClickSelectsAndOpensTheMenu()
{
    QVERIFY(showAndLoad());
    QScrollArea *box = find<QScrollArea>("ScrollBox1");
    const QPoint at = viewPos(marneRecords()[2]);
    box->ensureVisible(at.x(), at.y());
    pressMap(at, Qt::RightButton);
    QCOMPARE(state().selLM, 3);
    // Mouse events sent straight to a widget do not make Qt produce a context menu event, so the
    // test sends one itself.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, image()->mapToGlobal(at));
    QCoreApplication::sendEvent(image(), &menuEvent);
    QMenu *menu = find<QMenu>("zinzout");
    // The menu may open only once events are processed, so the check polls instead of looking
    // once.
    QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), kWindowWaitMs);
    menu->close();
    menuItem("SelectlastSearch1")->trigger();
    QCOMPARE(memoLines("LMdata").at(7), QString("Name :Epernay gare"));
}

void SelectionTest::detailsOfTheChosenEntry_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("side");
    QTest::addColumn<QString>("lotype");
    QTest::addColumn<QString>("lofile");
    QTest::addColumn<QString>("rotation");
    QTest::addColumn<QString>("elev");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("remLM");
    // Shown rotations and elevations are whole numbers. A half goes to the even neighbour: 44.5
    // gives 44 here, 45.5 gives 46 in the next row. The elevation is padded on the left to ten
    // characters.
    QTest::newRow("rota 44.5") << 0 << "Allied"
                               << "Town"
                               << "lo020701.dat"
                               << "44"
                               << "       250"
                               << "Reims"
                               << "De-activate Landmark";
    // Type 10 and number 0x1f give the 0a and 1f in the file name. It is listed in lower case
    // although the file on disk is LO020A1F.DAT.
    QTest::newRow("rota 45.5, elev 123.7, lo020a1f") << 1 << "German"
                                                     << ""
                                                     << "lo020a1f.dat"
                                                     << "46"
                                                     << "       124"
                                                     << "Flugplatz Laon"
                                                     << "De-activate Landmark";
    // A rotation of 400 matches no entry of the choice box, which is left blank.
    QTest::newRow("rota 400") << 2 << "Allied"
                              << "Railyard"
                              << "lo020301.dat"
                              << ""
                              << "       200"
                              << "Epernay gare"
                              << "De-activate Landmark";
    // The type and file boxes stay blank: the list has no type 12, and the workspace holds no LO
    // file for this record.
    QTest::newRow("de-activated") << 3 << "German"
                                  << ""
                                  << ""
                                  << "90"
                                  << "       180"
                                  << "Deactivated"
                                  << "Activate Landmark";
    // The name fills all 40 bytes with no terminating zero, so reading must stop at the field's
    // length.
    QTest::newRow("40 characters") << 5 << "Allied"
                                   << "Village"
                                   << ""
                                   << "360"
                                   << "        10"
                                   << "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd"
                                   << "De-activate Landmark";
}

void SelectionTest::detailsOfTheChosenEntry()
{
    QFETCH(int, row);
    QVERIFY(showAndLoad());
    clickList(row);
    QCOMPARE(state().selLM, row + 1);
    QTEST(find<QComboBox>("side")->currentText(), "side");
    QTEST(find<QComboBox>("Lotype")->currentText(), "lotype");
    QTEST(find<QComboBox>("Lofile")->currentText(), "lofile");
    QTEST(find<QComboBox>("LMrotation")->currentText(), "rotation");
    QTEST(find<QLineEdit>("LMElev")->text(), "elev");
    QTEST(find<QLineEdit>("lndmrkname")->text(), "name");
    QTEST(find<QPushButton>("remLM")->text(), "remLM");
    QFETCH(QString, name);
    QCOMPARE(memoLines("LMdata").at(7), "Name :" + name);
    QCOMPARE(memoLines("LMdata").size(), 8);
    QCOMPARE(memoLines("debugd").size(), 8);
    QCOMPARE(memoLines("debugd").at(7),
             QString("X Y :%1 %2").arg(state().selectedBitmapX).arg(state().selectedBitmapY));
    // The map marks the selected record.
    QCOMPARE(state().drawnSelectedX, state().selectedBitmapX);
    // The full-length name is also checked in the tooltip, whose lines are side, type and name.
    if (row == 5) {
        QCOMPARE(find<QComboBox>("LMrotation")->currentIndex(), 8); // the first "360"
        pressMap(viewPos(marneRecords()[5]));
        QCOMPARE(image()->toolTip().split("\r\n").at(2), name);
    }
    // The memo gives the type in hexadecimal, so type 10 reads 0a.
    if (row == 1)
        QCOMPARE(memoLines("LMdata").at(2), QString("Type :0a DTD"));
}

void SelectionTest::brigadeKindDetails()
{
    // The kind must be chosen before the load, since it decides that brigade0.mbf, with its single
    // record, is read.
    find<QComboBox>("mlfORmbf")->setCurrentIndex(1);
    QVERIFY(showAndLoad());
    QCOMPARE(state().lmSet.recordCount(), std::size_t(1));
    clickList(0);
    QCOMPARE(memoLines("LMdata").at(2), QString("n/a (= lo0112"));
    QCOMPARE(find<QComboBox>("Lotype")->currentText(), QString(" C00"));
}

void SelectionTest::detailsScrollTheMapToTheLandmark()
{
    QVERIFY(showAndLoad());
    QScrollBar *h = find<QScrollArea>("ScrollBox1")->horizontalScrollBar();
    QScrollBar *v = find<QScrollArea>("ScrollBox1")->verticalScrollBar();
    clickList(1);
    const QPoint p = viewPos(marneRecords()[1]);
    // The landmark should end up 340 pixels from the left edge and 240 from the top, as far as the
    // scroll range allows: a view x of 1000 scrolls to 660, one of 200 to 0.
    QCOMPARE(h->value(), std::clamp(p.x() - 340, 0, h->maximum()));
    QCOMPARE(v->value(), std::clamp(p.y() - 240, 0, v->maximum()));
    // Without this, a map that never scrolled could pass if both expected values were clamped to
    // 0.
    QVERIFY(h->value() > 0 && v->value() > 0);
    // Near the top-left corner the positions stop at 0.
    clickList(4);
    QCOMPARE(v->value(), std::clamp(viewPos(marneRecords()[4]).y() - 240, 0, v->maximum()));
}

void SelectionTest::fillingThePanelChangesNoRecord()
{
    QVERIFY(showAndLoad());
    // The panel shows rounded values. If filling a box wrote its text back, Reims' rotation of
    // 44.5 would turn into 44, which only a comparison of the raw bytes is sure to catch.
    const auto before = recordBytes();
    // Row 1 comes twice, so a record is also shown again after others have filled the panel.
    for (int row : {0, 1, 2, 3, 5, 1})
        clickList(row);
    QCOMPARE(recordBytes(), before);
    QVERIFY(!state().modified);
}

void SelectionTest::arrowKeysInTheListShowDetails()
{
    QVERIFY(showAndLoad());
    clickList(0);
    auto *list = find<QListWidget>("lmpicklist");
    list->setFocus();
    // A key press moves the current row without any mouse click, so the details have to follow the
    // row itself.
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(state().selLM, 2);
    QCOMPARE(memoLines("LMdata").at(0), QString("Rec# :   2"));
}

void SelectionTest::relocationAppendsTheDistance()
{
    QVERIFY(showAndLoad());
    clickList(2);
    const QStringList before = memoLines("debugd");
    // View pixels are ten times bitmap pixels here, so 1500, 1200 should land on bitmap pixel 150,
    // 120.
    form().relocateLM(3, 1500, 1200);
    const QStringList after = memoLines("debugd");
    QCOMPARE(after.size(), before.size() + 1);
    QVERIFY(after.last().startsWith("Dist:"));
    // The 4000 x 3000 view shows the 400 x 300 bitmap: the record is drawn from pixel (150, 120).
    const lmRec &moved = state().lmSet.recs[3];
    QCOMPARE(bitmapX(moved.ecord, moved.ncord, state().calibration.map(0), 4000, 400), 150);
    QCOMPARE(bitmapY(moved.ncord, state().calibration.map(0), 3000, 300), 120);
    QVERIFY(state().modified);
    // The memo still holds the old latitude, 49.05, printed as the nearest single-precision value.
    QCOMPARE(memoLines("LMdata").at(3), QString("Latt : 49.0499992370605469")); // not refreshed
}

void SelectionTest::clicksBeforeAnyLoadFindNothing()
{
    pressMap(QPoint(10, 10));
    QCOMPARE(state().selLM, 0);
    menuItem("SelectlastSearch1")->trigger();
    // With nothing selected the menu item does nothing, and the memo keeps its initial text, which
    // is its own name.
    QCOMPARE(find<QPlainTextEdit>("LMdata")->toPlainText(), QString("LMdata"));
}

// The moc output is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(SelectionTest)
#include "test_selection.moc"
