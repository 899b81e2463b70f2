// The editing controls of the main window driven through the real widgets: edit mode and undo, the
// boxes taken on leaving them, the details display filling the panel without changing a record,
// paste with its question, and the prompt for unsaved changes when the window closes.

#include <QCheckBox>

#include "test_selection_fixture.h"

using namespace selection_test;

class EditingTest : public QObject, public Fixture {
    Q_OBJECT
private slots:
    void initTestCase() { writeWorkspace(); }
    void init()
    {
        createWindows();
        windows.form->activateWindow();
    }
    void cleanup()
    {
        QCOMPARE(prompter.unexpected(), 0);
        QCOMPARE(prompter.pendingAnswers(), 0);
        state().modified = false; // no prompt when the fixture closes the window
        windows = EditorWindows();
    }

    void fillingThePanelChangesNoRecord();
    void editModeRoundTripWithUndo();
    void refusedElevationKeepsTheRecord();
    void pasteAsksFirst();
    void closePromptOnlyAfterChanges();
    void closePromptSaveOrCancel();

private:
    void active() { QVERIFY(QTest::qWaitForWindowActive(windows.form.get())); }
    QPushButton *button(const char *name) { return find<QPushButton>(name); }
    // Leaves a box the way the user does: the focus moves on to another control.
    void leave(QWidget *box, QWidget *next)
    {
        box->setFocus(Qt::OtherFocusReason);
        next->setFocus(Qt::TabFocusReason);
    }
};

void EditingTest::fillingThePanelChangesNoRecord()
{
    QVERIFY(showAndLoad());
    active();
    const auto before = recordBytes();
    clickList(5);
    QTest::mouseClick(button("edLM"), Qt::LeftButton);
    // The details run again in edit mode (zoom steps, "Select last Search") with every field
    // control enabled and listening; and the 40-character name, left unchanged, is written back
    // as the same 40 bytes.
    menuItem("ZoomIn1")->trigger();
    menuItem("ZoomOut1")->trigger();
    menuItem("SelectlastSearch1")->trigger();
    leave(find<QLineEdit>("lndmrkname"), find<QComboBox>("side"));
    QCOMPARE(find<QLineEdit>("lndmrkname")->text().size(), 40);
    QCOMPARE(recordBytes(), before);
    QVERIFY(!state().modified);
    QCOMPARE(prompter.messages(), QStringList());
}

void EditingTest::editModeRoundTripWithUndo()
{
    QVERIFY(showAndLoad());
    active();
    clickList(4);
    const auto before = recordBytes();
    auto *list = find<QListWidget>("lmpicklist");
    QTest::mouseClick(button("edLM"), Qt::LeftButton);
    QCOMPARE(button("edLM")->text(), QString("Commit changes"));
    QVERIFY(!list->isEnabled());
    for (const char *name : {"undoLM", "side", "Lotype", "Lofile", "lndmrkname", "LMrotation", "LMElev"})
        QVERIFY2(find<QWidget>(name)->isEnabled(), name);

    auto *sideBox = find<QComboBox>("side");
    sideBox->setFocus();
    QTest::keyClick(sideBox, Qt::Key_Down);
    QCOMPARE(state().lmSet.recs[5].side, 1);
    auto *name = find<QLineEdit>("lndmrkname");
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, "Ham");
    QCOMPARE(state().lmSet.recs[5].nameText(), std::string("Depot")); // not on every keystroke
    find<QLineEdit>("LMElev")->setFocus(Qt::TabFocusReason);
    QCOMPARE(state().lmSet.recs[5].nameText(), std::string("Ham"));
    pressMap(QPoint(1500, 1200));
    QVERIFY(memoLines("debugd").last().startsWith("Dist:"));
    QVERIFY(recordBytes() != before);
    QVERIFY(state().modified);

    QTest::mouseClick(button("undoLM"), Qt::LeftButton);
    QCOMPARE(recordBytes(), before);
    QCOMPARE(button("edLM")->text(), QString("Commit changes"));
    QCOMPARE(memoLines("LMdata").at(7), QString("Name :Depot"));
    QCOMPARE(sideBox->currentText(), QString("German"));

    QTest::mouseClick(button("edLM"), Qt::LeftButton);
    QCOMPARE(button("edLM")->text(), QString("Edit Landmark"));
    QVERIFY(list->isEnabled());
    QVERIFY(!find<QWidget>("undoLM")->isEnabled());
    QVERIFY(!name->isEnabled());
    QCOMPARE(list->currentRow(), 4);
    QCOMPARE(list->item(4)->text(), QString("5 Depot"));
    QCOMPARE(prompter.messages(), QStringList());
}

void EditingTest::refusedElevationKeepsTheRecord()
{
    QVERIFY(showAndLoad());
    active();
    clickList(1);
    QTest::mouseClick(button("edLM"), Qt::LeftButton);
    auto *elev = find<QLineEdit>("LMElev");
    elev->setFocus();
    elev->selectAll();
    QTest::keyClicks(elev, "abc");
    find<QLineEdit>("lndmrkname")->setFocus(Qt::TabFocusReason);
    QCOMPARE(prompter.messages(), QStringList{"Not a number, try again..."});
    QCOMPARE(state().lmSet.recs[2].elev, 123.7f);
    QCOMPARE(elev->text(), QString("       124"));
    // Typed text in the rotation box is refused by the integer conversion.
    prompter.clear();
    auto *rotation = find<QComboBox>("LMrotation");
    rotation->lineEdit()->selectAll();
    QTest::keyClicks(rotation->lineEdit(), "x");
    QCOMPARE(prompter.messages(), QStringList{"'' is not a valid integer value"});
    QCOMPARE(state().lmSet.recs[2].rota, 45.5f);
}

void EditingTest::pasteAsksFirst()
{
    QVERIFY(showAndLoad());
    clickList(0);
    menuItem("CopyObject1")->trigger();
    clickList(2);
    const auto before = recordBytes();
    prompter.queueYesNo(false);
    menuItem("PasteObject1")->trigger();
    QCOMPARE(prompter.shown().back().kind, ScriptedPrompter::Kind::Question);
    QCOMPARE(prompter.shown().back().text, QString("Change LM:Epernay gare to Reims ? "));
    QCOMPARE(recordBytes(), before);
    prompter.queueYesNo(true);
    menuItem("PasteObject1")->trigger();
    QCOMPARE(recordBytes()[3], before[1]);
    QVERIFY(state().modified);
}

void EditingTest::closePromptOnlyAfterChanges()
{
    QVERIFY(showAndLoad());
    clickList(1); // selecting and showing details is no change
    QVERIFY(windows.form->close());
    QCOMPARE(prompter.shown().size(), std::size_t(0));

    createWindows();
    QVERIFY(showAndLoad());
    QTest::mouseClick(button("addLM"), Qt::LeftButton);
    QCOMPARE(prompter.messages(), QStringList{"Click Edit and then on the map to re-locate.."});
    prompter.queueSaveChoice(Prompter::SaveChoice::Discard);
    QVERIFY(windows.form->close());
    QCOMPARE(prompter.shown().back().kind, ScriptedPrompter::Kind::SaveQuestion);
    state().modified = false;

    // Loading again replaces the changed set: nothing left to lose.
    createWindows();
    QVERIFY(showAndLoad());
    find<QCheckBox>("updown")->click();
    QTest::mouseClick(button("Lkey"), Qt::LeftButton);
    QVERIFY(state().modified);
    QTest::mouseClick(find<QPushButton>("loadpic"), Qt::LeftButton);
    QVERIFY(!state().modified);
    QVERIFY(windows.form->close());
    QCOMPARE(prompter.shown().size(), std::size_t(0));
}

void EditingTest::closePromptSaveOrCancel()
{
    QVERIFY(showAndLoad());
    clickList(3);
    QTest::mouseClick(button("remLM"), Qt::LeftButton);
    QCOMPARE(button("remLM")->text(), QString("De-activate Landmark")); // record 4 re-activated
    QVERIFY(state().modified);

    prompter.queueSaveChoice(Prompter::SaveChoice::Cancel);
    QVERIFY(!windows.form->close());
    QVERIFY(windows.form->isVisible());

    prompter.queueSaveChoice(Prompter::SaveChoice::Save);
    prompter.queueFile(std::nullopt); // the save dialog cancelled
    QVERIFY(!windows.form->close());
    QCOMPARE(prompter.messages().last(), QString(" Landmarks file not saved...."));

    const fs::path target = folder / "closing.mlf";
    prompter.queueSaveChoice(Prompter::SaveChoice::Save);
    prompter.queueFile(QString::fromStdString(target.string()));
    QVERIFY(windows.form->close());
    QVERIFY(fs::exists(target));
    QCOMPARE(fs::file_size(target), std::uintmax_t(100 + 6 * 63));
}

QTEST_MAIN(EditingTest)
#include "test_editing.moc"
