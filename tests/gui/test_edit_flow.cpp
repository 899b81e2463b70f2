// The daily editing loop on the real main window: the record put under edit is the record the
// panel shows, a refused entry leaves the panel showing what the record holds, and the undo keys
// in the panel's boxes.

#include <QApplication>

#include "common/text.h"
#include "test_selection_fixture.h"

using namespace selection_test;

class EditFlowTest : public QObject, public Fixture {
    Q_OBJECT
private slots:
    void initTestCase() { writeWorkspace(); }
    void init()
    {
        createWindows();
        QVERIFY(showAndLoad());
        windows.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(windows.form.get(), kWindowWaitMs));
    }
    void cleanup()
    {
        QCOMPARE(prompter.unexpected(), 0);
        workingState().modified = false; // no prompt when the fixture closes the window
        windows = EditorWindows();
    }

    void mapClickThenEditShowsTheClickedRecord();
    void refusedEntriesShowTheStoredValues();
    void undoKeysInThePanelBoxes();

private:
    QPushButton *button(const char *name) { return find<QPushButton>(name); }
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
    std::size_t historyIndex() { return windows.document->document().history().index(); }
};

// A map click moves the list's choice to another record while the details still show the first;
// "Edit Landmark" then shows the clicked record in the details and every field before anything is
// typed, what is typed goes into that record, and "Commit changes" shows it as committed.
void EditFlowTest::mapClickThenEditShowsTheClickedRecord()
{
    clickList(0); // Reims
    QCOMPARE(memoLines("LMdata").last(), QString("Name :Reims"));
    const Rec &laon = marneRecords()[1];
    pressMap(viewPos(laon));
    QCOMPARE(state().selLM, 2);
    QCOMPARE(memoLines("LMdata").last(), QString("Name :Reims")); // the details wait for a choice

    QTest::mouseClick(button("edLM"), Qt::LeftButton);
    QCOMPARE(state().editRec, 2);
    QCOMPARE(memoLines("LMdata").last(), QString("Name :Flugplatz Laon"));
    QCOMPARE(memoLines("LMdata").at(3), QString("Latt : 49.5000000000000000"));
    QCOMPARE(find<QLineEdit>("lndmrkname")->text(), QString("Flugplatz Laon"));
    QCOMPARE(find<QLineEdit>("LMElev")->text(), QString("       124"));
    QCOMPARE(find<QComboBox>("side")->currentText(), QString("German"));
    QCOMPARE(find<QComboBox>("Lofile")->currentText().toLower(), QString("lo020a1f.dat"));
    QCOMPARE(find<QComboBox>("LMrotation")->currentText(), QString("46")); // 45.5, halves to even

    const auto before = recordBytes();
    auto *name = find<QLineEdit>("lndmrkname");
    name->setFocus();
    typeOver(name, "Laon field");
    find<QLineEdit>("LMElev")->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(button("edLM"), Qt::LeftButton);
    QCOMPARE(state().lmSet.recs[2].nameText(), std::string("Laon field"));
    QCOMPARE(recordBytes()[1], before[1]); // Reims untouched
    QCOMPARE(memoLines("LMdata").last(), QString("Name :Laon field"));
    QCOMPARE(find<QListWidget>("lmpicklist")->item(1)->text(), QString("2 Laon field"));
    QCOMPARE(prompter.messages(), QStringList());
}

// An LO file name, an elevation or a rotation that is refused leaves its box showing the value
// the record holds, not the refused text.
void EditFlowTest::refusedEntriesShowTheStoredValues()
{
    clickList(1); // Flugplatz Laon: lo020A1F.dat, elevation 123.7, rotation 45.5
    QTest::mouseClick(button("edLM"), Qt::LeftButton);
    const auto before = recordBytes();

    auto *lofile = find<QComboBox>("Lofile");
    lofile->setFocus();
    typeOver(lofile, "lo02zz1f.dat"); // no entry of the list: no entry text to take
    QTest::keyClick(lofile, Qt::Key_Return);
    QCOMPARE(prompter.messages(), QStringList{"'$' is not a valid integer value"});
    QCOMPARE(lofile->currentText().toLower(), QString("lo020a1f.dat"));

    prompter.clear();
    auto *elev = find<QLineEdit>("LMElev");
    elev->setFocus();
    typeOver(elev, "1e39");
    find<QLineEdit>("lndmrkname")->setFocus(Qt::TabFocusReason);
    QCOMPARE(prompter.messages(), QStringList{"Elevation out of range, try again..."});
    QCOMPARE(elev->text(), QString("       124"));

    prompter.clear();
    auto *rotation = find<QComboBox>("LMrotation");
    rotation->setFocus();
    typeOver(rotation, "x");
    QTest::keyClick(rotation, Qt::Key_Return);
    QCOMPARE(prompter.messages(), QStringList{"'' is not a valid integer value"});
    QCOMPARE(rotation->currentText(), QString("46"));

    QCOMPARE(recordBytes(), before);
    QVERIFY(!state().modified);
}

// In a panel box whose typing is stored (left, or Enter), Ctrl+Z and Ctrl+Shift+Z take back and
// redo the change to the landmark; while the box holds typing not stored yet they act on the box.
void EditFlowTest::undoKeysInThePanelBoxes()
{
    clickList(0); // Reims, elevation 250
    QTest::mouseClick(button("edLM"), Qt::LeftButton);
    auto *elev = find<QLineEdit>("LMElev");
    elev->setFocus();
    typeOver(elev, "321");
    find<QLineEdit>("lndmrkname")->setFocus(Qt::TabFocusReason);
    QCOMPARE(state().lmSet.recs[1].elev, 321.0f);
    QCOMPARE(historyIndex(), std::size_t(1));

    elev->setFocus();
    QCOMPARE(QApplication::focusWidget(), elev);
    QTest::keyClick(elev, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(state().lmSet.recs[1].elev, 250.0f);
    QCOMPARE(historyIndex(), std::size_t(0));
    QCOMPARE(elev->text(), QString("       250")); // the panel shows the record again
    QVERIFY(state().editMode);
    QTest::keyClick(elev, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(state().lmSet.recs[1].elev, 321.0f);
    QCOMPARE(historyIndex(), std::size_t(1));

    // Typing not stored yet: the box's own undo takes it back, the landmark stays.
    const QString shown = elev->text();
    typeOver(elev, "55");
    QTest::keyClick(elev, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(elev->text(), shown);
    QCOMPARE(state().lmSet.recs[1].elev, 321.0f);
    QCOMPARE(historyIndex(), std::size_t(1));

    // The same in a combo box: Enter stores the typed rotation, then Ctrl+Z takes it back.
    auto *rotation = find<QComboBox>("LMrotation");
    rotation->setFocus();
    typeOver(rotation, "90");
    QTest::keyClick(rotation, Qt::Key_Return);
    QCOMPARE(state().lmSet.recs[1].rota, 90.0f);
    QTest::keyClick(rotation, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(state().lmSet.recs[1].rota, 44.5f);
    QCOMPARE(rotation->currentText(), QString("44"));

    // The comment's typing is stored at every key: Ctrl+Z in it undoes the comment step.
    auto *comment = find<QLineEdit>("comment");
    const QString was = comment->text();
    comment->setFocus();
    QTest::keyClicks(comment, " 1918");
    QTest::keyClick(comment, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(comment->text(), was);
    QCOMPARE(windows.document->document().comment(), was.toStdString());
}

QTEST_MAIN(EditFlowTest)
#include "test_edit_flow.moc"
