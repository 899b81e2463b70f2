// The editing controls of the main window driven through the real widgets: edit mode and undo, the
// boxes taken on leaving them, the details display filling the panel without changing a record,
// paste with its question, and the prompt for unsaved changes when the window closes or a map
// load would replace them.

#include <QCheckBox>

#include "landmarks/landmark_file.h"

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
    void loadPromptAfterChanges();

private:
    void active() { QVERIFY(QTest::qWaitForWindowActive(windows.form.get(), kWindowWaitMs)); }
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
}

// "Load this map" replaces the set: changes not saved yet are offered for saving first, as on
// closing. Cancel, or a save whose dialog is cancelled, reads nothing and keeps the changes.
void EditingTest::loadPromptAfterChanges()
{
    QVERIFY(showAndLoad());
    const auto asRead = recordBytes();
    auto *load = find<QPushButton>("loadpic");
    QTest::mouseClick(load, Qt::LeftButton); // no changes: read again without a question
    QCOMPARE(prompter.shown().size(), std::size_t(0));

    find<QCheckBox>("updown")->click();
    QTest::mouseClick(button("Lkey"), Qt::LeftButton);
    const auto changed = recordBytes();
    QVERIFY(changed != asRead);

    prompter.queueSaveChoice(Prompter::SaveChoice::Cancel);
    QTest::mouseClick(load, Qt::LeftButton);
    QVERIFY(recordBytes() == changed);
    QVERIFY(state().modified);

    prompter.queueSaveChoice(Prompter::SaveChoice::Save);
    prompter.queueFile(std::nullopt);
    QTest::mouseClick(load, Qt::LeftButton);
    QCOMPARE(prompter.messages().last(), QString(" Landmarks file not saved...."));
    QVERIFY(recordBytes() == changed);
    QVERIFY(state().modified);

    prompter.queueSaveChoice(Prompter::SaveChoice::Discard);
    QTest::mouseClick(load, Qt::LeftButton);
    QVERIFY(recordBytes() == asRead);
    QVERIFY(!state().modified);

    // Save: the changes reach the chosen file, then the map's own file is read.
    QTest::mouseClick(button("Lkey"), Qt::LeftButton);
    const auto changedAgain = recordBytes();
    QVERIFY(changedAgain != asRead);
    const fs::path target = folder / "before-load.mlf";
    prompter.queueSaveChoice(Prompter::SaveChoice::Save);
    prompter.queueFile(QString::fromStdString(target.string()));
    QTest::mouseClick(load, Qt::LeftButton);
    vandor::Result<vandor::LoadedLandmarks> saved = vandor::loadLandmarkFile(target);
    QVERIFY(saved.ok());
    QCOMPARE(saved->set.recs.size(), changedAgain.size());
    for (std::size_t n = 1; n < changedAgain.size(); ++n) {
        const std::array<std::uint8_t, lmRec::kSize> none{};
        std::array<std::uint8_t, lmRec::kSize> b{};
        saved->set.recs[n].encode(b.data());
        QVERIFY(b == changedAgain[n] || b == none); // inactive records are saved as zeros
    }
    QVERIFY(recordBytes() == asRead);
    QVERIFY(!state().modified);

    int questions = 0;
    for (const auto &shown : prompter.shown())
        questions += shown.kind == ScriptedPrompter::Kind::SaveQuestion;
    QCOMPARE(questions, 4);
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
