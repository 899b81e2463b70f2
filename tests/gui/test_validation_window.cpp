// Validation in the editor: "Validate" in the "Edit" menu, the Problems window (its lines, its
// double-click that selects through the list-click path, its re-check after a change) and the
// question before a set with errors is saved.

#include <QMenuBar>
#include <QTreeWidget>

#include "mainwindow/problems_window.h"
#include "test_selection_fixture.h"

using namespace selection_test;

class ValidationWindowTest : public QObject, public Fixture {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        writeWorkspace();
        // Ids 1..6: the shared set has all ids 0, which the checks report as duplicates.
        std::fstream file(folder / "LMdefault" / "lndmrks0.mlf",
                          std::ios::in | std::ios::out | std::ios::binary);
        for (char n = 1; n <= 6; ++n) {
            file.seekp(100 + 63 * (n - 1));
            file.put(n);
        }
    }
    void init() { createWindows(); }
    void cleanup()
    {
        QCOMPARE(prompter.unexpected(), 0);
        QCOMPARE(prompter.pendingAnswers(), 0);
        windows = EditorWindows();
    }

    void validateSitsInTheEditMenuAfterAbout();
    void problemsListTheFindings();
    void doubleClickSelectsThroughTheListPath();
    void problemsFollowAChange();
    void validateListsTheFolderAgain();
    void saveWithErrorsAsksFirst_data();
    void saveWithErrorsAsksFirst();
    void saveButtonKeepsItsOwnDialog();
    void saveWithoutErrorsAsksNothing();

private:
    QTreeWidget *problemList() { return find<QTreeWidget>("problemlist"); }
    // The line of the first finding of `check` for `record`, or null.
    QTreeWidgetItem *line(int record, const QString &messagePart)
    {
        QTreeWidget *list = problemList();
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = list->topLevelItem(i);
            if (item->text(1).toInt() == record && item->text(2).contains(messagePart))
                return item;
        }
        return nullptr;
    }
    void validate() { find<QAction>("Validate1")->trigger(); }
};

void ValidationWindowTest::validateSitsInTheEditMenuAfterAbout()
{
    const QList<QAction *> items = form().menuBar()->actions();
    QVERIFY(items.size() >= 3);
    QCOMPARE(items.at(0)->objectName(), QString("About1"));
    QCOMPARE(items.at(0)->text(), QString("About"));
    QCOMPARE(items.at(1)->text(), QString("File"));
    QCOMPARE(items.at(2)->text(), QString("Edit"));
    QAction *validate = find<QAction>("Validate1");
    QVERIFY(items.at(2)->menu()->actions().contains(validate));
    QVERIFY(items.at(1)->menu()->actions().contains(find<QAction>("SaveAs")));
    QCOMPARE(validate->text(), QString("Validate"));
    QCOMPARE(validate->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+V")));
}

void ValidationWindowTest::problemsListTheFindings()
{
    QVERIFY(showAndLoad());
    validate();
    auto *window = find<ProblemsWindow>("problems");
    QVERIFY(window->isVisible());
    // Records 5 and 6 use LO files the template folder lacks; record 3 is turned by 400 degrees;
    // record 4 is de-activated.
    QTreeWidgetItem *missing = line(5, "LO file lo020200.dat not found in LMdefault");
    QVERIFY(missing);
    QCOMPARE(missing->text(0), QString("error"));
    QCOMPARE(missing->text(2), QString("5 Depot: LO file lo020200.dat not found in LMdefault"));
    QVERIFY(line(6, "lo020800.dat"));
    QCOMPARE(line(3, "rotation 400")->text(0), QString("warning"));
    QCOMPARE(line(4, "de-activated")->text(0), QString("info"));
    QVERIFY(find<QLabel>("problemsummary")->text().startsWith("Errors: 2 "));

    // Sorted by level, errors come first and notes last.
    QTreeWidget *list = problemList();
    list->sortByColumn(0, Qt::AscendingOrder);
    QCOMPARE(list->topLevelItem(0)->text(0), QString("error"));
    QCOMPARE(list->topLevelItem(list->topLevelItemCount() - 1)->text(0), QString("info"));
    // By record, numerically.
    list->sortByColumn(1, Qt::DescendingOrder);
    QCOMPARE(list->topLevelItem(0)->text(1), QString("6"));
}

void ValidationWindowTest::doubleClickSelectsThroughTheListPath()
{
    QVERIFY(showAndLoad());
    validate();
    auto *window = find<ProblemsWindow>("problems");
    QVERIFY(QTest::qWaitForWindowExposed(window, kWindowWaitMs));
    QTreeWidgetItem *item = line(3, "rotation 400");
    QVERIFY(item);
    QTreeWidget *list = problemList();
    list->scrollToItem(item);
    // A double click as the system delivers it: the first press and release, then the double
    // click (the view acts on it only over the item the press chose).
    const QPoint at = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    // As a click on line 3 of the list: the entry chosen, the details shown for record 3.
    QCOMPARE(find<QListWidget>("lmpicklist")->currentRow(), 2);
    QCOMPARE(state().selLM, 3);
    QCOMPARE(memoLines("LMdata").at(0), QString("Rec# :   3"));
    QCOMPARE(find<QLineEdit>("lndmrkname")->text(), QString("Epernay gare"));
}

void ValidationWindowTest::problemsFollowAChange()
{
    QVERIFY(showAndLoad());
    validate();
    QVERIFY(line(5, "lo020200.dat"));
    // De-activating record 5: its LO file is no longer needed, and it is reported as a note.
    clickList(4);
    QTest::mouseClick(find<QPushButton>("remLM"), Qt::LeftButton);
    QVERIFY(state().lmSet.recs[5].isDeactivated());
    QVERIFY(!line(5, "lo020200.dat"));
    QCOMPARE(line(5, "de-activated")->text(0), QString("info"));
    QVERIFY(find<QLabel>("problemsummary")->text().startsWith("Errors: 1 "));

    // Closed, the window is not kept up to date; "Validate" checks whole again.
    find<ProblemsWindow>("problems")->close();
    QTest::mouseClick(find<QPushButton>("remLM"), Qt::LeftButton);
    QVERIFY(state().lmSet.recs[5].isActive());
    QVERIFY(!line(5, "lo020200.dat"));
    validate();
    QVERIFY(line(5, "lo020200.dat"));
}

// The re-checks while the window is open go by the listing of the template folder that
// "Validate" made; "Validate" lists the folder again.
void ValidationWindowTest::validateListsTheFolderAgain()
{
    QVERIFY(showAndLoad());
    validate();
    QVERIFY(line(5, "lo020200.dat"));
    std::ofstream(folder / "LMdefault" / "lo020200.dat") << "";
    // De-activated and active again: record 5 is checked again against the same listing.
    clickList(4);
    QTest::mouseClick(find<QPushButton>("remLM"), Qt::LeftButton);
    QTest::mouseClick(find<QPushButton>("remLM"), Qt::LeftButton);
    QVERIFY(state().lmSet.recs[5].isActive());
    QVERIFY(line(5, "lo020200.dat"));
    validate();
    fs::remove(folder / "LMdefault" / "lo020200.dat");
    QVERIFY(!line(5, "lo020200.dat"));
    QVERIFY(line(6, "lo020800.dat"));
}

void ValidationWindowTest::saveWithErrorsAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("problemsShown");
    QTest::newRow("Save") << static_cast<int>(Prompter::ProblemsChoice::Save) << true << false;
    QTest::newRow("Show problems") << static_cast<int>(Prompter::ProblemsChoice::ShowProblems) << false
                                   << true;
    QTest::newRow("Cancel") << static_cast<int>(Prompter::ProblemsChoice::Cancel) << false << false;
}

void ValidationWindowTest::saveWithErrorsAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(bool, saved);
    QFETCH(bool, problemsShown);
    QVERIFY(showAndLoad());
    const fs::path target = folder / "saved.mlf";
    fs::remove(target);
    prompter.clear();
    prompter.queueProblemsChoice(static_cast<Prompter::ProblemsChoice>(answer));
    if (saved)
        prompter.queueFile(QString::fromStdString(target.string()));
    find<QAction>("SaveAs")->trigger();

    QVERIFY(!prompter.shown().empty());
    QCOMPARE(prompter.shown().front().kind, ScriptedPrompter::Kind::ProblemsQuestion);
    QCOMPARE(prompter.shown().front().text, QString("2 errors found. Save anyway?"));
    // The question comes once, before the file dialog; only Save goes on to it.
    QCOMPARE(prompter.shown().size(), saved ? std::size_t{2} : std::size_t{1});
    if (saved)
        QCOMPARE(prompter.shown().back().kind, ScriptedPrompter::Kind::SaveDialog);
    QCOMPARE(fs::exists(target), saved);
    auto *window = form().findChild<ProblemsWindow *>("problems");
    QCOMPARE(window != nullptr && window->isVisible(), problemsShown);
    if (problemsShown)
        QVERIFY(line(6, "lo020800.dat"));
}

void ValidationWindowTest::saveButtonKeepsItsOwnDialog()
{
    // The stated save button goes straight to its dialog, errors or not.
    QVERIFY(showAndLoad());
    const fs::path target = folder / "button.mlf";
    prompter.clear();
    prompter.queueFile(QString::fromStdString(target.string()));
    QTest::mouseClick(find<QPushButton>("savelms"), Qt::LeftButton);
    QCOMPARE(prompter.shown().size(), std::size_t{1});
    QCOMPARE(prompter.shown().front().kind, ScriptedPrompter::Kind::SaveDialog);
    QVERIFY(fs::exists(target));
}

void ValidationWindowTest::saveWithoutErrorsAsksNothing()
{
    std::ofstream(folder / "LMdefault" / "lo020200.dat") << "";
    std::ofstream(folder / "LMdefault" / "lo020800.dat") << "";
    QVERIFY(showAndLoad());
    const fs::path target = folder / "clean.mlf";
    prompter.clear();
    prompter.queueFile(QString::fromStdString(target.string()));
    find<QAction>("SaveAs")->trigger();
    fs::remove(folder / "LMdefault" / "lo020200.dat");
    fs::remove(folder / "LMdefault" / "lo020800.dat");
    QCOMPARE(prompter.shown().size(), std::size_t{1});
    QCOMPARE(prompter.shown().front().kind, ScriptedPrompter::Kind::SaveDialog);
    QVERIFY(fs::exists(target));
}

QTEST_MAIN(ValidationWindowTest)
#include "test_validation_window.moc"
