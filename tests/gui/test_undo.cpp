// Undo and redo on the real main window: the keys, the "Edit" menu's items named after the steps,
// the caption's unsaved marker, the panel, list and map after an undo, and the "Undo history"
// window.

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QListView>
#include <QWindow>

#include "mainwindow/history_window.h"
#include "mainwindow/map_drawing.h"
#include "test_selection_fixture.h"

using namespace selection_test;

class UndoTest : public QObject, public Fixture {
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

    void keysUndoAndRedoADeactivation();
    void threeDataStepsUndoneByteForByte();
    void undoInEditModeKeepsTheRecordUnderEdit();
    void addUndoneDropsTheListLine();
    void commentTypingIsOneStep();
    void historyWindowGoesToTheClickedStep();
    void undoAndRedoLeaveTheMapOfAWholeRedraw();

private:
    QAction *editItem(const char *name)
    {
        auto *a = find<QMenu>("EditMenu")->findChild<QAction *>(QString::fromLatin1(name));
        if (!a)
            qFatal("no Edit menu item %s", name);
        return a;
    }
    // What the title bar shows: the caption with the placeholder replaced.
    QString shownCaption() { return windows.form->windowHandle()->title(); }
    QPushButton *button(const char *name) { return find<QPushButton>(name); }
    // The working bitmap a whole redraw of the present state paints, in a bitmap of its own.
    QImage wholeRedraw()
    {
        DrawSettings s;
        s.selLM = state().selLM;
        s.highlightAll = find<QCheckBox>("hilite")->isChecked();
        s.landmarkKind = form().isLandmarkKind();
        s.map = &state().calibration.map(form().mapIndex());
        s.viewWidth = state().viewWidth;
        s.viewHeight = state().viewHeight;
        LandmarkPainter painter(form().symbols());
        QImage bitmap;
        painter.draw(bitmap, &form().pictures().clean(), state().lmSet, s, -1);
        return bitmap;
    }
    void key(int key, Qt::KeyboardModifiers modifiers)
    {
        QTest::keyClick(windows.form.get(), static_cast<Qt::Key>(key), modifiers);
    }
};

void UndoTest::keysUndoAndRedoADeactivation()
{
    // Undo and Redo come first in the "Edit" menu, disabled and plain with nothing to do.
    const QList<QAction *> items = find<QMenu>("EditMenu")->actions();
    QVERIFY(items.size() >= 3);
    QCOMPARE(items[0], editItem("Undo1"));
    QCOMPARE(items[1], editItem("Redo1"));
    QCOMPARE(editItem("Undo1")->text(), QString("Undo"));
    QVERIFY(!editItem("Undo1")->isEnabled());
    QCOMPARE(shownCaption(), QString("Vandor Land Mark Editor"));
    QCOMPARE(form().windowTitle(), QString("Vandor Land Mark Editor"));

    const auto loaded = recordBytes();
    clickList(2);
    QTest::mouseClick(button("remLM"), Qt::LeftButton);
    const auto deactivated = recordBytes();
    QVERIFY(deactivated != loaded);
    QCOMPARE(button("remLM")->text(), QString("Activate Landmark"));
    QCOMPARE(editItem("Undo1")->text(), QString("Undo De-activate 3 Epernay gare"));
    QVERIFY(form().isWindowModified());
    QCOMPARE(shownCaption(), QString("Vandor Land Mark Editor*"));

    clickList(0); // another selection: the undo shows the record it changes
    key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(recordBytes(), loaded);
    QCOMPARE(state().selLM, 3);
    QCOMPARE(find<QListWidget>("lmpicklist")->currentRow(), 2);
    QCOMPARE(button("remLM")->text(), QString("De-activate Landmark"));
    QVERIFY(!state().modified);
    QCOMPARE(shownCaption(), QString("Vandor Land Mark Editor"));
    QCOMPARE(form().windowTitle(), QString("Vandor Land Mark Editor"));
    QCOMPARE(editItem("Redo1")->text(), QString("Redo De-activate 3 Epernay gare"));
    QCOMPARE(editItem("Undo1")->text(), QString("Undo"));

    key(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(recordBytes(), deactivated);
    QCOMPARE(shownCaption(), QString("Vandor Land Mark Editor*"));
    key(Qt::Key_Z, Qt::ControlModifier);
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(recordBytes(), deactivated);
    QVERIFY(!editItem("Redo1")->isEnabled());
}

// A name change in edit mode, "Commit changes", a bulk elevation step and a de-activation are three
// steps: three Ctrl+Z save the loaded file byte for byte and leave edit mode off, three
// Ctrl+Shift+Z the edited one, Ctrl+Z then Ctrl+Y the same again; the caption's "*" follows.
void UndoTest::threeDataStepsUndoneByteForByte()
{
    const auto save = [this](const char *name) {
        prompter.queueFile(QString::fromStdString((folder / name).string()));
        QTest::mouseClick(button("savelms"), Qt::LeftButton);
        return test_support::readFile(folder / name);
    };
    const std::string loaded = save("loaded.dat");
    const auto loadedRecords = recordBytes();

    clickList(0);
    QTest::mouseClick(button("edLM"), Qt::LeftButton);
    auto *name = find<QLineEdit>("lndmrkname");
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, "Reims gare");
    find<QLineEdit>("LMElev")->setFocus(Qt::TabFocusReason); // leaving the box stores the name
    QTest::mouseClick(button("edLM"), Qt::LeftButton);
    QVERIFY(!state().editMode);
    find<QLineEdit>("upordown")->setText("50");
    QTest::mouseClick(button("Lkey"), Qt::LeftButton);
    clickList(2);
    QTest::mouseClick(button("remLM"), Qt::LeftButton);
    const auto edited = recordBytes();

    const EditHistory &history = windows.document->document().history();
    QCOMPARE(history.size(), std::size_t(3));
    QCOMPARE(QString::fromStdString(history.step(0).name), QString("Name of 1 Reims"));
    QVERIFY(QString::fromStdString(history.step(1).name).endsWith("elevations by 50"));
    QCOMPARE(QString::fromStdString(history.step(2).name), QString("De-activate 3 Epernay gare"));
    QCOMPARE(shownCaption(), QString("Vandor Land Mark Editor*"));

    windows.form->setFocus();
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!state().editMode);
    QCOMPARE(button("edLM")->text(), QString("Edit Landmark"));
    QVERIFY(!editItem("Undo1")->isEnabled());
    QCOMPARE(shownCaption(), QString("Vandor Land Mark Editor"));
    QCOMPARE(recordBytes(), loadedRecords);
    QCOMPARE(save("undone.dat"), loaded);

    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(shownCaption(), QString("Vandor Land Mark Editor*"));
    QCOMPARE(recordBytes(), edited);
    const std::string redone = save("redone.dat");
    QVERIFY(redone != loaded);
    QVERIFY(redone.find("Reims gare") != std::string::npos);
    QCOMPARE(shownCaption(), QString("Vandor Land Mark Editor"));

    key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(shownCaption(), QString("Vandor Land Mark Editor*"));
    key(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(shownCaption(), QString("Vandor Land Mark Editor"));
    QCOMPARE(save("again.dat"), redone);
    QCOMPARE(prompter.messages(), QStringList());
}

// Ctrl+Z in edit mode takes back the last change and the record stays under edit, with its panel.
void UndoTest::undoInEditModeKeepsTheRecordUnderEdit()
{
    auto *sideBox = find<QComboBox>("side");
    clickList(0); // Reims, side 1
    QTest::mouseClick(button("edLM"), Qt::LeftButton);
    QCOMPARE(windows.document->document().history().size(), std::size_t(0));
    sideBox->setFocus(Qt::TabFocusReason);
    QTest::keyClick(sideBox, Qt::Key_Up);
    QCOMPARE(state().lmSet.recs[1].side, std::uint8_t{0});
    QCOMPARE(editItem("Undo1")->text(), QString("Undo Side of 1 Reims"));

    windows.form->setFocus();
    key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(state().lmSet.recs[1].side, std::uint8_t{1});
    QVERIFY(state().editMode);
    QCOMPARE(state().editRec, 1);
    QCOMPARE(button("edLM")->text(), QString("Commit changes"));
    QVERIFY(sideBox->isEnabled());
    QVERIFY(!find<QListWidget>("lmpicklist")->isEnabled());
    QCOMPARE(sideBox->currentIndex(), 1);
    QVERIFY(!state().modified);
    QVERIFY(!editItem("Undo1")->isEnabled()); // entering edit mode was no step

    QTest::mouseClick(button("edLM"), Qt::LeftButton);
    QVERIFY(!state().editMode);
    QVERIFY(!editItem("Undo1")->isEnabled());
    QCOMPARE(editItem("Redo1")->text(), QString("Redo Side of 1 Reims"));
}

void UndoTest::addUndoneDropsTheListLine()
{
    auto *list = find<QListWidget>("lmpicklist");
    QTest::mouseClick(button("addLM"), Qt::LeftButton);
    QCOMPARE(list->count(), 7);
    QCOMPARE(editItem("Undo1")->text(), QString("Undo Add Landmark"));
    editItem("Undo1")->trigger();
    QCOMPARE(list->count(), 6);
    QCOMPARE(int(state().lmSet.count()), 6);
    QCOMPARE(state().lmSet.recs.size(), std::size_t(7));
    QCOMPARE(list->currentRow(), state().selLM - 1);
    editItem("Redo1")->trigger();
    QCOMPARE(list->count(), 7);
    QCOMPARE(list->item(6)->text(), QString("7 New entry"));
    QCOMPARE(list->currentRow(), 6);
}

void UndoTest::commentTypingIsOneStep()
{
    auto *comment = find<QLineEdit>("comment");
    const QString before = comment->text();
    comment->setFocus();
    comment->selectAll();
    QTest::keyClicks(comment, "spring 1918");
    QCOMPARE(windows.document->document().history().size(), std::size_t(1));
    QCOMPARE(editItem("Undo1")->text(), QString("Undo Comment"));
    QVERIFY(state().modified);
    find<QListWidget>("lmpicklist")->setFocus(); // the box's own Ctrl+Z undoes its typing
    key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(comment->text(), before);
    QVERIFY(!state().modified);
    key(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(comment->text(), QString("spring 1918"));
}

void UndoTest::historyWindowGoesToTheClickedStep()
{
    const auto loaded = recordBytes();
    clickList(1);
    QTest::mouseClick(button("remLM"), Qt::LeftButton);
    const auto one = recordBytes();
    find<QLineEdit>("upordown")->setText("5000");
    QTest::mouseClick(button("Lkey"), Qt::LeftButton);
    const auto two = recordBytes();
    QVERIFY(two != one);

    editItem("UndoHistory1")->trigger();
    auto *history = form().findChild<HistoryWindow *>();
    QVERIFY(history && history->isVisible());
    QListView *view = history->view();
    QAbstractItemModel *model = view->model();
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->index(0, 0).data().toString(), QString("<empty>"));
    QCOMPARE(model->index(1, 0).data().toString(), QString("De-activate 2 Flugplatz Laon"));
    QVERIFY(model->index(2, 0).data().toString().endsWith(QLatin1String("elevations by 5000")));
    QCOMPARE(view->currentIndex().row(), 2);

    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(model->index(0, 0)).center());
    QCOMPARE(recordBytes(), loaded);
    QVERIFY(!state().modified);
    QCOMPARE(shownCaption(), QString("Vandor Land Mark Editor"));
    QCOMPARE(view->currentIndex().row(), 0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(model->index(2, 0)).center());
    QCOMPARE(recordBytes(), two);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(model->index(1, 0)).center());
    QCOMPARE(recordBytes(), one);
    QCOMPARE(editItem("Redo1")->text(), model->index(2, 0).data().toString().prepend("Redo "));
}

// An undo or a redo of a step of one record repaints only the rows where a symbol changed; the map
// must still be the whole redraw's to the pixel: the symbol and the cross of a de-activation, both
// places of a record moved across the map, the selection moving to the restored record, at 1.00
// and at 2.00.
void UndoTest::undoAndRedoLeaveTheMapOfAWholeRedraw()
{
    const auto mapIsWhole = [this] { return form().pictures().working() == wholeRedraw(); };
    clickList(2);
    QTest::mouseClick(button("remLM"), Qt::LeftButton);
    clickList(0);
    for (const char *item : {"Undo1", "Redo1", "Undo1"}) {
        editItem(item)->trigger();
        QVERIFY2(mapIsWhole(), item);
    }
    QCOMPARE(state().selLM, 3);

    clickList(4);
    QTest::mouseClick(button("edLM"), Qt::LeftButton);
    pressMap(QPoint(3500, 2700)); // from the north-west to the south-east
    QTest::mouseClick(button("edLM"), Qt::LeftButton);
    const auto moved = recordBytes();
    clickList(1);
    menuItem("ZoomIn1")->trigger();
    QCOMPARE(state().viewWidth, 8000);
    for (const char *item : {"Undo1", "Undo1", "Redo1", "Redo1", "Undo1", "Undo1", "Undo1"}) {
        editItem(item)->trigger();
        QVERIFY2(mapIsWhole(), item);
    }
    editItem("Redo1")->trigger();
    editItem("Redo1")->trigger();
    editItem("Redo1")->trigger();
    QCOMPARE(recordBytes(), moved);
    QVERIFY(mapIsWhole());
}

QTEST_MAIN(UndoTest)
#include "test_undo.moc"
