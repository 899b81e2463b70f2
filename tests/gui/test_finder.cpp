// The finder: "Find..." in the "Edit" menu (Ctrl+F), the results narrowed as the user types
// (names without regard to case and accents, record numbers, ids), Up / Down in the results, and
// Enter or a double-click that selects the record as a click on its list line does.

#include <QMenuBar>
#include <QToolTip>
#include <QTreeView>

#include "mainwindow/finder_window.h"
#include "test_selection_fixture.h"

using namespace selection_test;

class FinderTest : public QObject, public Fixture {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        writeWorkspace();
        // The shared records and an accented name as record 7; ids 1..6 and 4711 for record 7.
        std::vector<Rec> recs = marneRecords();
        recs.push_back({48.72f, 3.72f, 1, 0, 0x01, 150, 0, "S\xE9zanne"});
        const fs::path file = folder / "LMdefault" / "lndmrks0.mlf";
        writeLandmarkFile(file, recs);
        std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
        for (int n = 1; n <= 7; ++n) {
            const int id = n == 7 ? 4711 : n;
            bytes.seekp(100 + 63 * (n - 1));
            bytes.put(static_cast<char>(id & 0xFF));
            bytes.put(static_cast<char>(id >> 8));
        }
    }
    void init() { createWindows(); }
    void cleanup()
    {
        QCOMPARE(prompter.unexpected(), 0);
        windows = EditorWindows();
        QApplication::setKeyboardInputInterval(typingInterval);
    }

    void findSitsInTheEditMenu();
    void typingNarrowsTheResults_data();
    void typingNarrowsTheResults();
    void resultLinesShowNumberNameSideType();
    void choosingSelectsAsAListClick_data();
    void choosingSelectsAsAListClick();
    void upAndDownMoveInTheResults();
    void followsTheSetWhenActivatedAgain();
    void editModeTakesNoChoice();
    void listLettersSearchTogether();
    void listLetterAfterAPauseSearchesOn();
    void listLineCutShowsAsTooltip();

private:
    const int typingInterval = QApplication::keyboardInputInterval();
    QListWidget *list() { return find<QListWidget>("lmpicklist"); }
    // A letter typed into the navigation list: the row chosen after it.
    int typeInList(const QString &letter)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, letter);
        QCoreApplication::sendEvent(list(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, letter);
        QCoreApplication::sendEvent(list(), &release);
        return list()->currentRow();
    }
    FinderWindow *finder() { return find<FinderWindow>("finder"); }
    QLineEdit *findText() { return find<QLineEdit>("findtext"); }
    QTreeView *results() { return find<QTreeView>("findresults"); }
    void openFinder() { find<QAction>("Find1")->trigger(); }
    // One typed character as the keyboard delivers it (the test library's own typing takes
    // Latin-1 only).
    void typeChar(QChar c)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(findText(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(findText(), &release);
    }
    void typeQuery(const QString &text)
    {
        findText()->clear();
        for (const QChar c : text)
            typeChar(c);
    }
    std::vector<int> shown() { return finder()->results(); }
    QString cell(int row, int column) { return results()->model()->index(row, column).data().toString(); }
};

void FinderTest::findSitsInTheEditMenu()
{
    QAction *item = find<QAction>("Find1");
    QCOMPARE(item->text(), QString("Find..."));
    QCOMPARE(item->shortcut(), QKeySequence(QStringLiteral("Ctrl+F")));
    QMenu *edit = find<QMenu>("EditMenu");
    QCOMPARE(edit->title(), QString("Edit"));
    QVERIFY(edit->actions().contains(item));
    QVERIFY(edit->actions().contains(find<QAction>("Validate1")));

    // Ctrl+F on the main window opens the finder with the text box ready for typing.
    QVERIFY(showAndLoad());
    form().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form(), kWindowWaitMs));
    QTest::keyClick(&form(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(finder()->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(finder(), kWindowWaitMs));
    QCOMPARE(finder()->focusWidget(), findText());
    QCOMPARE(shown(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
}

void FinderTest::typingNarrowsTheResults_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<std::vector<int>>("records");
    QTest::newRow("accent and case") << "sezanne" << std::vector<int>{7};
    QTest::newRow("accent typed") << QString::fromUtf8("SÉZ") << std::vector<int>{7};
    QTest::newRow("inside a name") << "gare" << std::vector<int>{3};
    QTest::newRow("a letter") << "e" << std::vector<int>{1, 3, 4, 5, 6, 7};
    QTest::newRow("record number") << "3" << std::vector<int>{3, 6};
    QTest::newRow("id") << "4711" << std::vector<int>{7};
    QTest::newRow("id prefix") << "47" << std::vector<int>{7};
    QTest::newRow("number in a name") << "0123" << std::vector<int>{6};
    QTest::newRow("outside the code page") << QString::fromUtf8("Ω") << std::vector<int>{};
    QTest::newRow("nothing") << "verdun" << std::vector<int>{};
}

void FinderTest::typingNarrowsTheResults()
{
    QFETCH(QString, query);
    QFETCH(std::vector<int>, records);
    QVERIFY(showAndLoad());
    openFinder();
    // Every keystroke narrows: the results after each one hold those of the next.
    std::vector<int> before = shown();
    findText()->clear();
    for (const QChar c : query) {
        typeChar(c);
        std::vector<int> now = shown();
        std::sort(now.begin(), now.end()); // a record typed in full leads: compare as sets
        QVERIFY(std::includes(before.begin(), before.end(), now.begin(), now.end()));
        before = now;
    }
    QCOMPARE(shown(), records);
    QCOMPARE(results()->model()->rowCount(), static_cast<int>(records.size()));
    if (!records.empty())
        QCOMPARE(results()->currentIndex().row(), 0);
}

void FinderTest::resultLinesShowNumberNameSideType()
{
    QVERIFY(showAndLoad());
    openFinder();
    typeQuery("a");
    QCOMPARE(shown(), (std::vector<int>{2, 3, 4, 6, 7}));
    QCOMPARE(cell(0, 0), QString("2"));
    QCOMPARE(cell(0, 1), QString("Flugplatz Laon"));
    QCOMPARE(cell(0, 2), QString("German"));
    QCOMPARE(cell(0, 3), QString("0a DTD"));
    QCOMPARE(cell(4, 0), QString("7"));
    QCOMPARE(cell(4, 1), QString::fromUtf8("Sézanne"));
    QCOMPARE(cell(4, 3), QString("01 city"));
    QCOMPARE(cell(1, 2), QString("Allied"));
    QCOMPARE(cell(1, 3), QString("03 railyard"));
    QCOMPARE(cell(3, 1), QString("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd"));

    // Brigades read their type as the type list does.
    find<QComboBox>("mlfORmbf")->setCurrentIndex(1);
    typeQuery("flug");
    QCOMPARE(cell(0, 3), QString(" A00"));
}

void FinderTest::choosingSelectsAsAListClick_data()
{
    QTest::addColumn<bool>("doubleClick");
    QTest::newRow("Enter") << false;
    QTest::newRow("double-click") << true;
}

void FinderTest::choosingSelectsAsAListClick()
{
    QFETCH(bool, doubleClick);
    QVERIFY(showAndLoad());
    // What a click on line 3 of the list shows: the details, the scroll position, the map with
    // record 3 bright.
    clickList(2);
    const QString lmdata = find<QPlainTextEdit>("LMdata")->toPlainText();
    const int scrollX = find<QScrollArea>("ScrollBox1")->horizontalScrollBar()->value();
    const int scrollY = find<QScrollArea>("ScrollBox1")->verticalScrollBar()->value();
    const QImage map = form().pictures().working().copy();
    QVERIFY(lmdata.startsWith("Rec# :   3"));

    clickList(6);
    QVERIFY(form().pictures().working() != map);
    QVERIFY(find<QScrollArea>("ScrollBox1")->horizontalScrollBar()->value() != scrollX ||
            find<QScrollArea>("ScrollBox1")->verticalScrollBar()->value() != scrollY);

    openFinder();
    QVERIFY(QTest::qWaitForWindowExposed(finder(), kWindowWaitMs));
    typeQuery("epernay");
    QCOMPARE(shown(), std::vector<int>{3});
    if (doubleClick) {
        const QPoint at = results()->visualRect(results()->model()->index(0, 1)).center();
        QTest::mouseClick(results()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(results()->viewport(), Qt::LeftButton, {}, at);
    } else {
        QTest::keyClick(findText(), Qt::Key_Return);
    }
    QCOMPARE(find<QListWidget>("lmpicklist")->currentRow(), 2);
    QCOMPARE(state().selLM, 3);
    QCOMPARE(find<QPlainTextEdit>("LMdata")->toPlainText(), lmdata);
    QCOMPARE(find<QLineEdit>("lndmrkname")->text(), QString("Epernay gare"));
    QCOMPARE(find<QScrollArea>("ScrollBox1")->horizontalScrollBar()->value(), scrollX);
    QCOMPARE(find<QScrollArea>("ScrollBox1")->verticalScrollBar()->value(), scrollY);
    QVERIFY(form().pictures().working() == map);
}

void FinderTest::upAndDownMoveInTheResults()
{
    QVERIFY(showAndLoad());
    openFinder();
    typeQuery("e");
    QCOMPARE(shown(), (std::vector<int>{1, 3, 4, 5, 6, 7}));
    QTest::keyClick(findText(), Qt::Key_Down);
    QTest::keyClick(findText(), Qt::Key_Down);
    QCOMPARE(results()->currentIndex().row(), 2);
    QTest::keyClick(findText(), Qt::Key_Up);
    QCOMPARE(results()->currentIndex().row(), 1);
    QCOMPARE(findText()->text(), QString("e")); // the keys moved nothing in the box
    QTest::keyClick(findText(), Qt::Key_Return);
    QCOMPARE(state().selLM, 3);
    // Enter in the list itself chooses too.
    QTest::keyClick(results(), Qt::Key_Down);
    QTest::keyClick(results(), Qt::Key_Enter);
    QCOMPARE(state().selLM, 4);
    QCOMPARE(find<QListWidget>("lmpicklist")->currentRow(), 3);
}

void FinderTest::followsTheSetWhenActivatedAgain()
{
    QVERIFY(showAndLoad());
    openFinder();
    typeQuery("sezanne");
    QTest::keyClick(findText(), Qt::Key_Down); // stays on the one line
    QCOMPARE(shown(), std::vector<int>{7});
    // A name edited in the main window: the finder reads the set again when it is shown again.
    std::copy_n("Sezanne-sud", 12, workingState().lmSet.recs[2].name.begin());
    openFinder();
    QCOMPARE(shown(), (std::vector<int>{2, 7}));
    QCOMPARE(results()->currentIndex().row(), 1); // the chosen record stays chosen
    workingState().lmSet.recs.resize(3);
    finder()->refresh();
    QCOMPARE(shown(), std::vector<int>{2});
}

void FinderTest::editModeTakesNoChoice()
{
    QVERIFY(showAndLoad());
    clickList(0);
    QTest::mouseClick(find<QPushButton>("edLM"), Qt::LeftButton);
    QVERIFY(state().editMode);
    openFinder();
    typeQuery("epernay");
    QTest::keyClick(findText(), Qt::Key_Return);
    // In edit mode the list takes no clicks, and the finder chooses nothing either.
    QCOMPARE(state().selLM, 1);
    QCOMPARE(find<QListWidget>("lmpicklist")->currentRow(), 0);
}

void FinderTest::listLettersSearchTogether()
{
    // Letters typed within the typing interval (here an hour, so the machine's speed cannot
    // part them) search together from the chosen line on.
    QApplication::setKeyboardInputInterval(3600 * 1000);
    QVERIFY(showAndLoad());
    clickList(0);
    QCOMPARE(typeInList("d"), 3); // 4 Deactivated, the next line after the chosen one
    QCOMPARE(state().selLM, 4);
    // The details follow as after a click on the line.
    QCOMPARE(memoLines("LMdata").at(0), QString("Rec# :   4"));
    QCOMPARE(find<QLineEdit>("lndmrkname")->text(), QString("Deactivated"));
    QCOMPARE(typeInList("e"), 3); // "de": the chosen line still fits
    QCOMPARE(typeInList("p"), 4); // "dep": 5 Depot
    QCOMPARE(memoLines("LMdata").at(0), QString("Rec# :   5"));
    QCOMPARE(typeInList("x"), 4); // "depx" fits no line: nothing moves
    QCOMPARE(memoLines("LMdata").at(0), QString("Rec# :   5"));
}

void FinderTest::listLetterAfterAPauseSearchesOn()
{
    // An interval of 0: every letter starts a new search, from the line below the chosen one.
    QApplication::setKeyboardInputInterval(0);
    QVERIFY(showAndLoad());
    clickList(0);
    QCOMPARE(typeInList("D"), 3);
    QCOMPARE(typeInList("d"), 4);
    QCOMPARE(typeInList("d"), 3);                    // round again past the last line
    QCOMPARE(typeInList("s"), 6);                    // 7 Sézanne: no regard to accents
    QCOMPARE(typeInList(QString::fromUtf8("É")), 2); // 3 Epernay gare
    QCOMPARE(typeInList("1"), 2);                    // the record number is not part of the name
    QCOMPARE(state().selLM, 3);

    // One letter typed over and over in quick succession steps through its lines.
    QApplication::setKeyboardInputInterval(3600 * 1000);
    clickList(0);
    QCOMPARE(typeInList("d"), 3);
    QCOMPARE(typeInList("d"), 4);
    QCOMPARE(typeInList("d"), 3);
}

void FinderTest::listLineCutShowsAsTooltip()
{
    QVERIFY(showAndLoad());
    QVERIFY(!QToolTip::isVisible());
    auto hover = [this](int row) {
        const QPoint at = list()->visualItemRect(list()->item(row)).center();
        QHelpEvent help(QEvent::ToolTip, at, list()->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(list()->viewport(), &help);
    };
    hover(0); // "1 Reims" fits the list
    QVERIFY(!QToolTip::isVisible());
    hover(5); // the name of 40 characters does not
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QString("6 ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd"));
}

QTEST_MAIN(FinderTest)
#include "test_finder.moc"
