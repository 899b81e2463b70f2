// "Set position..." in the main window: the "Edit" menu's item and the map pop-up's item ask for
// the record under edit's latitude and longitude and store them byte for byte, refresh the details
// and the map, refuse what is not a number or off the map, and are enabled only in edit mode.

#include <bit>

#include "common/text.h"
#include "editor/working_records.h"
#include "test_selection_fixture.h"

using namespace selection_test;

class SetPositionTest : public QObject, public Fixture {
    Q_OBJECT
private slots:
    void initTestCase() { writeWorkspace(); }
    void init() { createWindows(); }
    void cleanup() { closePlannedWindows(); }

    void storesTheTypedDegreesAsTheRecordsSingles_data();
    void storesTheTypedDegreesAsTheRecordsSingles();
    void refusesOffTheMapAndNotANumber();
    void enabledOnlyInEditMode();

private:
    QAction *editMenuItem() { return find<QMenu>("EditMenu")->findChild<QAction *>("SetPosition"); }
    QAction *popupItem() { return menuItem("SetPosition1"); }
    // Loads the map and starts editing record 1 (Reims), as the user does.
    bool editReims()
    {
        if (!showAndLoad())
            return false;
        clickList(0);
        find<QPushButton>("edLM")->click();
        return state().editMode && state().editRec == 1;
    }
    static std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }
};

void SetPositionTest::storesTheTypedDegreesAsTheRecordsSingles_data()
{
    QTest::addColumn<bool>("fromPopup");
    QTest::newRow("Edit menu") << false;
    QTest::newRow("map pop-up") << true;
}

void SetPositionTest::storesTheTypedDegreesAsTheRecordsSingles()
{
    QFETCH(bool, fromPopup);
    QVERIFY(editReims());
    QCOMPARE(find<QMenu>("EditMenu")->actions().contains(editMenuItem()), true);
    lmRec expected = state().lmSet.recs[1];
    expected.ncord = 49.123456789f;
    expected.ecord = 3.987654321f;
    const auto otherRecords = [this] {
        auto all = recordBytes();
        all.erase(all.begin() + 1);
        return all;
    };
    const auto others = otherRecords();
    prompter.queueTextPair(std::pair{QString("49.123456789"), QString(" 3.987654321")});
    (fromPopup ? popupItem() : editMenuItem())->trigger();

    // The question opened with the record's own degrees, in the shortest text that reads back.
    const ScriptedPrompter::Shown &asked = prompter.shown().back();
    QCOMPARE(asked.kind, ScriptedPrompter::Kind::TextPairQuestion);
    QCOMPARE(asked.textPair.title, QString("Set position"));
    QCOMPARE(asked.textPair.firstLabel, QString("Latitude (degrees north):"));
    QCOMPARE(asked.textPair.first, QString("49.25"));
    QCOMPARE(asked.textPair.secondLabel, QString("Longitude (degrees east):"));
    QCOMPARE(asked.textPair.second, QString("4.03"));
    QVERIFY(prompter.messages().isEmpty());

    const lmRec &moved = state().lmSet.recs[1];
    QCOMPARE(bits(moved.ncord), bits(49.123456789f));
    QCOMPARE(bits(moved.ecord), bits(3.987654321f));
    QCOMPARE(recordBytes()[1], vandor::recordBytes(expected));
    QCOMPARE(otherRecords(), others);
    QVERIFY(state().modified);
    QVERIFY(state().editMode);

    // The details show the new position and the map drew the bright symbol there.
    const MapCalibration &cal = state().calibration.map(0);
    QVERIFY(memoLines("LMdata").contains(QString::fromStdString("Latt :" + realToText(moved.ncord, 20, 16))));
    QCOMPARE(state().drawnSelectedX, bitmapX(moved.ecord, moved.ncord, cal, 4000, 400));
    QCOMPARE(state().drawnSelectedY, bitmapY(moved.ncord, cal, 3000, 300));
    const QPoint at(state().drawnSelectedX, state().drawnSelectedY);
    QCOMPARE(form().pictures().working().pixel(at), form().symbols().allist.image(7)->pixel(0, 0));

    // "Undo Changes" puts the old position back, as after a click move.
    find<QPushButton>("undoLM")->click();
    QCOMPARE(state().lmSet.recs[1].ncord, 49.25f);
    QCOMPARE(state().lmSet.recs[1].ecord, 4.03f);
}

void SetPositionTest::refusesOffTheMapAndNotANumber()
{
    QVERIFY(editReims());
    const auto before = recordBytes();
    const struct {
        QString lat, lon, message;
    } rows[] = {
        {"49.25", "abc",
         "Longitude \"abc\" is not a number: type the degrees east with a decimal point, such as 3.75. The "
         "landmark was not moved."},
        {"49,25", "4.03",
         "Latitude \"49,25\" is not a number: type the degrees north with a decimal point, such as 49.25. "
         "The "
         "landmark was not moved."},
        {"52.5", "4.03",
         "Latitude 52.5, longitude 4.03 lies off the Marne map: at pixel 2923,-5509 of its 4000 x 3000 "
         "picture at "
         "zoom 1.00. The landmark was not moved."},
    };
    for (const auto &row : rows) {
        prompter.clear();
        prompter.queueTextPair(std::pair{row.lat, row.lon});
        editMenuItem()->trigger();
        QCOMPARE(prompter.messages(), QStringList{row.message});
        QCOMPARE(recordBytes(), before);
        QVERIFY(!state().modified);
    }
    // Cancel: nothing said, nothing changed.
    prompter.clear();
    prompter.queueTextPair(std::nullopt);
    popupItem()->trigger();
    QVERIFY(prompter.messages().isEmpty());
    QCOMPARE(recordBytes(), before);
}

void SetPositionTest::enabledOnlyInEditMode()
{
    QVERIFY(showAndLoad());
    clickList(2);
    // The menus look at edit mode when they open.
    for (QMenu *menu : {find<QMenu>("EditMenu"), find<QMenu>("zinzout")})
        emit menu->aboutToShow();
    QVERIFY(!editMenuItem()->isEnabled());
    QVERIFY(!popupItem()->isEnabled());
    // Reached anyway (a shortcut a user sets, a script): it says why and asks nothing.
    form().setPositionClick();
    QCOMPARE(prompter.messages(),
             QStringList{"Set position moves the landmark under edit: select a landmark and press \"Edit "
                         "Landmark\" first."});
    QCOMPARE(prompter.shown().size(), std::size_t(1));

    find<QPushButton>("edLM")->click();
    QVERIFY(editMenuItem()->isEnabled());
    QVERIFY(popupItem()->isEnabled());
    find<QPushButton>("edLM")->click(); // Commit changes
    QVERIFY(!editMenuItem()->isEnabled());
    QVERIFY(!popupItem()->isEnabled());
}

QTEST_MAIN(SetPositionTest)
#include "test_set_position_window.moc"
