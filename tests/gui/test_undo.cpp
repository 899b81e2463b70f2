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
    void editModeComesBackWithItsPanel();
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

void UndoTest::editModeComesBackWithItsPanel()
{
    auto *sideBox = find<QComboBox>("side");
    clickList(0); // Reims, side 1
    QTest::mouseClick(button("edLM"), Qt::LeftButton);
    sideBox->setFocus(Qt::TabFocusReason);
    QTest::keyClick(sideBox, Qt::Key_Up);
    QCOMPARE(state().lmSet.recs[1].side, std::uint8_t{0});
    QCOMPARE(editItem("Undo1")->text(), QString("Undo Side of 1 Reims"));
    QTest::mouseClick(button("edLM"), Qt::LeftButton);
    QCOMPARE(editItem("Undo1")->text(), QString("Undo Commit changes"));
    QVERIFY(!state().editMode);

    windows.form->setFocus();
    key(Qt::Key_Z, Qt::ControlModifier); // back in edit mode
    QVERIFY(state().editMode);
    QCOMPARE(state().editRec, 1);
    QCOMPARE(button("edLM")->text(), QString("Commit changes"));
    QVERIFY(sideBox->isEnabled());
    QVERIFY(!find<QListWidget>("lmpicklist")->isEnabled());
    QCOMPARE(sideBox->currentIndex(), 0);

    editItem("Undo1")->trigger(); // the side as it was
    QCOMPARE(state().lmSet.recs[1].side, std::uint8_t{1});
    QCOMPARE(sideBox->currentIndex(), 1);
    QVERIFY(!state().modified);
    editItem("Undo1")->trigger(); // out of edit mode
    QVERIFY(!state().editMode);
    QCOMPARE(button("edLM")->text(), QString("Edit Landmark"));
    QVERIFY(find<QListWidget>("lmpicklist")->isEnabled());
    QVERIFY(!sideBox->isEnabled());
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
