// The editing controls of the main window driven through the real widgets: edit mode and undo, the
// boxes taken on leaving them, the details display filling the panel without changing a record,
// paste with its question, and the prompt for unsaved changes when the window closes or a map
// load would replace them.

#include <QApplication>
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
        workingState().modified = false; // no prompt when the fixture closes the window
        windows = EditorWindows();
    }

    void fillingThePanelChangesNoRecord();
    void editModeRoundTripWithUndo();
    void refusedElevationKeepsTheRecord();
    void pasteAsksFirst();
    void closePromptOnlyAfterChanges();
    void closePromptSaveOrCancel();
    void loadPromptAfterChanges();
    void typedTextIsStoredBeforeSaveCloseAndLoad_data();
    void typedTextIsStoredBeforeSaveCloseAndLoad();
    void leavingAnUntouchedBoxStoresNothing();
    void typedComboTextIsTakenOnceWhole();
    void commentChangeIsAnUnsavedChange();
    void documentAnnouncesEachStep();

private:
    void active() { QVERIFY(QTest::qWaitForWindowActive(windows.form.get(), kWindowWaitMs)); }
    // Enters edit mode on list entry `row` and puts the focus into `box`.
    void editRecord(int row, QWidget *box)
    {
        clickList(row);
        QTest::mouseClick(button("edLM"), Qt::LeftButton);
        box->setFocus(Qt::MouseFocusReason);
        QCOMPARE(QApplication::focusWidget(), box);
    }
    // Types `text` over the whole contents of an edit box, as the user does with the box focused.
    static void typeOver(QLineEdit *box, const char *text)
    {
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    static void typeOver(QComboBox *box, const char *text)
    {
        box->lineEdit()->selectAll();
        QTest::keyClicks(box, text);
    }
    // The landmark file written at `path`: the record fields and the comment.
    static vandor::LoadedLandmarks savedFile(const fs::path &path)
    {
        vandor::Result<vandor::LoadedLandmarks> saved = vandor::loadLandmarkFile(path);
        if (!saved.ok())
            qFatal("no landmark file at %s", path.string().c_str());
        return std::move(*saved);
    }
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
    // A number the record cannot hold is out of range, not "not a number".
    prompter.clear();
    elev->setFocus();
    elev->selectAll();
    QTest::keyClicks(elev, "1e39");
    find<QLineEdit>("lndmrkname")->setFocus(Qt::TabFocusReason);
    QCOMPARE(prompter.messages(), QStringList{"Elevation out of range, try again..."});
    QCOMPARE(state().lmSet.recs[2].elev, 123.7f);
    QCOMPARE(elev->text(), QString("       124"));
    // Typed text in the rotation box is refused by the integer conversion, once, on Enter.
    prompter.clear();
    auto *rotation = find<QComboBox>("LMrotation");
    rotation->setFocus();
    typeOver(rotation, "x");
    QCOMPARE(prompter.messages(), QStringList());
    QTest::keyClick(rotation, Qt::Key_Return);
    QCOMPARE(prompter.messages(), QStringList{"'' is not a valid integer value"});
    QCOMPARE(state().lmSet.recs[2].rota, 45.5f);
}

// A name or an elevation typed and not yet left reaches the record before the set is saved, the
// window closed or another map loaded, exactly as leaving the box would store it: the question
// about unsaved changes sees it, and the save writes it. The buttons are pressed without moving
// the focus (as a keyboard shortcut does), so the box is never left.
void EditingTest::typedTextIsStoredBeforeSaveCloseAndLoad_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("action");
    QTest::newRow("name, save") << "lndmrkname"
                                << "Ham"
                                << "save";
    QTest::newRow("name, close") << "lndmrkname"
                                 << "Ham"
                                 << "close";
    QTest::newRow("elevation, close") << "LMElev"
                                      << "777"
                                      << "close";
    QTest::newRow("elevation, load") << "LMElev"
                                     << "777"
                                     << "load";
}

void EditingTest::typedTextIsStoredBeforeSaveCloseAndLoad()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, action);
    QVERIFY(showAndLoad());
    active();
    auto *edit = find<QLineEdit>(box.toLatin1().constData());
    editRecord(1, edit);
    typeOver(edit, typed.toLatin1().constData());
    QVERIFY(!state().modified);

    const fs::path target = folder / "typed.mlf";
    fs::remove(target);
    if (action != "save")
        prompter.queueSaveChoice(Prompter::SaveChoice::Save); // the question comes: a change to save
    prompter.queueFile(QString::fromStdString(target.string()));
    if (action == "save")
        button("savelms")->click();
    else if (action == "close")
        QVERIFY(windows.form->close());
    else
        button("loadpic")->click();
    QCOMPARE(prompter.messages(), QStringList());
    QVERIFY(fs::exists(target));
    const lmRec saved = savedFile(target).set.recs.at(2);
    if (box == "lndmrkname")
        QCOMPARE(QString::fromStdString(saved.nameText()), typed);
    else
        QCOMPARE(saved.elev, typed.toFloat());
    QVERIFY(!state().modified);
}

// Leaving a box stores its text only when the user changed it: clicking into the elevation box of
// a 123.7 ft record and out again keeps 123.7 (the box shows 124), and a details panel that still
// shows another record writes nothing into the record under edit.
void EditingTest::leavingAnUntouchedBoxStoresNothing()
{
    QVERIFY(showAndLoad());
    active();
    auto *elev = find<QLineEdit>("LMElev");
    auto *name = find<QLineEdit>("lndmrkname");
    editRecord(1, elev);
    QCOMPARE(elev->text(), QString("       124"));
    name->setFocus(Qt::MouseFocusReason);
    elev->setFocus(Qt::MouseFocusReason);
    name->setFocus(Qt::TabFocusReason);
    QCOMPARE(state().lmSet.recs[2].elev, 123.7f);
    QVERIFY(!state().modified);
    QTest::mouseClick(button("edLM"), Qt::LeftButton); // commit

    // The panel shows record 3; a click on the map chooses record 6 without refreshing it.
    clickList(2);
    const auto before = recordBytes();
    pressMap(viewPos(marneRecords()[5]));
    QCOMPARE(state().selLM, 6);
    QCOMPARE(name->text(), QString("Epernay gare"));
    QTest::mouseClick(button("edLM"), Qt::LeftButton);
    QCOMPARE(state().editRec, 6);
    // Entering edit mode shows the record under edit, not the one the panel showed before.
    QCOMPARE(name->text(), QString::fromStdString(marneRecords()[5].name));
    for (QLineEdit *box : {name, elev, name}) {
        box->setFocus(Qt::MouseFocusReason);
        find<QComboBox>("side")->setFocus(Qt::TabFocusReason);
    }
    QVERIFY(recordBytes() == before);
    QVERIFY(!state().modified);

    // What the user does type is stored, into the record under edit.
    name->setFocus(Qt::MouseFocusReason);
    name->selectAll();
    QTest::keyClicks(name, "Sezanne 2");
    elev->setFocus(Qt::TabFocusReason);
    QCOMPARE(state().lmSet.recs[6].nameText(), std::string("Sezanne 2"));
    QCOMPARE(state().lmSet.recs[3].nameText(), std::string("Epernay gare"));
    QCOMPARE(prompter.messages(), QStringList());
}

// Typing into side, Lotype, Lofile and LMrotation changes nothing keystroke by keystroke: the
// whole text is taken once, on Enter or on leaving the box; a choice from the list acts at once.
void EditingTest::typedComboTextIsTakenOnceWhole()
{
    QVERIFY(showAndLoad());
    active();
    auto *rotation = find<QComboBox>("LMrotation");
    editRecord(1, rotation);
    QCOMPARE(state().lmSet.recs[2].rota, 45.5f);

    // 4 and 40 are entries of the list: neither is stored on the way to 400, which is none.
    typeOver(rotation, "400");
    QCOMPARE(state().lmSet.recs[2].rota, 45.5f);
    QCOMPARE(prompter.messages(), QStringList());
    QTest::keyClick(rotation, Qt::Key_Return);
    QTest::keyClick(rotation, Qt::Key_Return); // nothing new typed: nothing taken again
    find<QComboBox>("side")->setFocus(Qt::TabFocusReason);
    QCOMPARE(prompter.messages(), QStringList{"'' is not a valid integer value"});
    QCOMPARE(state().lmSet.recs[2].rota, 45.5f);

    // An entry typed whole is taken on leaving the box.
    prompter.clear();
    rotation->setFocus(Qt::TabFocusReason);
    typeOver(rotation, "270");
    QCOMPARE(state().lmSet.recs[2].rota, 45.5f);
    find<QComboBox>("side")->setFocus(Qt::TabFocusReason);
    QCOMPARE(state().lmSet.recs[2].rota, 270.0f);

    // The LO file: "lo0203" on the way is no entry and stores nothing; Enter takes the whole name.
    auto *lofile = find<QComboBox>("Lofile");
    lofile->setFocus(Qt::TabFocusReason);
    typeOver(lofile, "lo020301.dat");
    QCOMPARE(state().lmSet.recs[2].lotype, 10);
    QTest::keyClick(lofile, Qt::Key_Return);
    QCOMPARE(state().lmSet.recs[2].lotype, 3);
    QCOMPARE(state().lmSet.recs[2].lonum, 1);

    // The type and the side: typed text is taken on leaving; a choice from the list at once.
    auto *type = find<QComboBox>("Lotype");
    type->setFocus(Qt::TabFocusReason);
    typeOver(type, "Town");
    QCOMPARE(state().lmSet.recs[2].lotype, 3);
    find<QComboBox>("side")->setFocus(Qt::TabFocusReason);
    QCOMPARE(state().lmSet.recs[2].lotype, 7);
    auto *sideBox = find<QComboBox>("side");
    QTest::keyClick(sideBox, Qt::Key_Down); // a choice from the list: Allied
    QCOMPARE(state().lmSet.recs[2].side, 1);
    typeOver(sideBox, "German");
    QCOMPARE(state().lmSet.recs[2].side, 1);
    QTest::keyClick(sideBox, Qt::Key_Return);
    QCOMPARE(state().lmSet.recs[2].side, 0);
    QCOMPARE(prompter.messages(), QStringList());

    // Leaving a combo box without typing takes nothing.
    const auto before = recordBytes();
    for (QComboBox *box : {rotation, lofile, type, sideBox}) {
        box->setFocus(Qt::MouseFocusReason);
        find<QLineEdit>("LMElev")->setFocus(Qt::TabFocusReason);
    }
    QVERIFY(recordBytes() == before);
}

// The comment is saved with the set: changing only the comment is a change the close offers to
// save.
void EditingTest::commentChangeIsAnUnsavedChange()
{
    QVERIFY(showAndLoad());
    auto *comment = find<QLineEdit>("comment");
    comment->setFocus();
    typeOver(comment, "new comment");
    QVERIFY(state().modified);
    const fs::path target = folder / "comment.mlf";
    prompter.queueSaveChoice(Prompter::SaveChoice::Save);
    prompter.queueFile(QString::fromStdString(target.string()));
    QVERIFY(windows.form->close());
    QVERIFY(fs::exists(target));
    QCOMPARE(savedFile(target).comment, std::string("new comment"));
    QVERIFY(!state().modified);

    // Filling the box from a file is no change.
    createWindows();
    QVERIFY(showAndLoad());
    QVERIFY(!state().modified);
    QVERIFY(windows.form->close());
    QCOMPARE(prompter.shown().size(), std::size_t(0));
}

// The windows learn what changed from the document's reports: a choice from the list is a
// selection, "De-activate Landmark" a change of that one record, a load a new set.
void EditingTest::documentAnnouncesEachStep()
{
    QVERIFY(showAndLoad());
    active();
    std::vector<vandor::ChangeReport> reports;
    std::vector<int> selections;
    std::vector<bool> modified;
    QObject::connect(windows.document.get(), &vandor::DocumentSignals::setChanged,
                     [&](const vandor::ChangeReport &r) { reports.push_back(r); });
    QObject::connect(windows.document.get(), &vandor::DocumentSignals::selectionChanged,
                     [&](int selLM) { selections.push_back(selLM); });
    QObject::connect(windows.document.get(), &vandor::DocumentSignals::modifiedChanged,
                     [&](bool on) { modified.push_back(on); });

    clickList(2);
    QCOMPARE(selections, std::vector<int>{3});
    QVERIFY(reports.empty());

    QTest::mouseClick(button("remLM"), Qt::LeftButton);
    QCOMPARE(reports.size(), std::size_t(1));
    QCOMPARE(reports[0].records.size(), std::size_t(1));
    QCOMPARE(reports[0].records[0].record, 3);
    QVERIFY(reports[0].records[0].before != reports[0].records[0].after);
    QCOMPARE(modified, std::vector<bool>{true});

    prompter.queueSaveChoice(vandor::Prompter::SaveChoice::Discard);
    QTest::mouseClick(find<QPushButton>("loadpic"), Qt::LeftButton);
    QCOMPARE(reports.size(), std::size_t(2));
    QVERIFY(reports[1].setReplaced);
    QCOMPARE(modified, (std::vector<bool>{true, false}));
    QCOMPARE(selections.back(), 0);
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
    workingState().modified = false;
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
