// What the editor adds around the stated window for everyday use: the status bar, the tooltips,
// the files menu, the settings kept between runs, the tool windows, the greyed de-activated lines
// and the measure tool.

#include <QApplication>

#include <cstdio>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QToolTip>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>

#include "landmarks/landmark_file.h"
#include "mainwindow/file_menu.h"
#include "mainwindow/finder_window.h"
#include "mainwindow/measure_tool.h"
#include "mainwindow/navigation_lines.h"
#include "mainwindow/status_bar.h"
#include "mainwindow/window_settings.h"
#include "support/tool_run.h"
#include "test_selection_fixture.h"

using namespace selection_test;

// Drives the editor's windows through menus, keys, list clicks and queued dialog answers, and
// checks the outcome in the status bar, the document's state and the files on disk. One workspace
// folder serves the whole run. Its template file is written and remembered once, then put back
// before each test, because several tests save over it. Windows are built anew for each test or
// data row and dropped after it, so only what lies in the folder passes from one to the next. A
// test that adds a template folder, settings or exports there therefore has to remove what later
// tests would notice.
class DesktopEditorTest : public QObject, public Fixture {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        writeWorkspace();
        // Ids 1..6 and every LO file present: the set has no errors, so a save asks nothing.
        std::fstream file(templateFile(), std::ios::in | std::ios::out | std::ios::binary);
        // The file has a 100-byte head, then 63 bytes per record, and the id is the first byte of
        // a record. Record 1 gets its id at offset 100, record 6 at 100 + 63 * 5 = 415.
        for (char n = 1; n <= 6; ++n) {
            file.seekp(100 + 63 * (n - 1));
            file.put(n);
        }
        // Closed before the read below, since bytes still in the stream's buffer would be absent
        // from the copy kept in original_.
        file.close();
        // Opening the stream creates the file, so an empty LO file is enough for the set to count
        // as free of errors.
        for (const char *lo : {"lo020200.dat", "lo020800.dat"})
            std::ofstream(folder / "LMdefault" / lo) << "";
        // Taken after the ids are in, so that restoring the template never brings back records
        // without ids.
        original_ = test_support::readFile(templateFile());
    }
    void init()
    {
        // Comes before the windows are built, so that no test sees the template as an earlier
        // test's save left it.
        test_support::writeFile(templateFile(), original_);
        createWindows();
    }
    void cleanup()
    {
        // A dialog that the test queued no answer for fails it here, even when its own checks
        // passed.
        QCOMPARE(prompter.unexpected(), 0);
        // An answer left in the queue means that a dialog the test counted on never came.
        QCOMPARE(prompter.pendingAnswers(), 0);
        workingState().modified = false; // no prompt when the fixture closes the window
        // Assigning an empty set of windows destroys the old ones now, while the state they use is
        // still that of this test.
        windows = EditorWindows();
    }

    void statusBarGrowsTheWindow();
    void statusBarTellsFileActions();
    void statusBarFollowsThePointer();
    void everyControlHasATooltip();
    void mapOfFileName_data();
    void mapOfFileName();
    void openReadsAFileFromAnywhere();
    void openAsksTheMapWhenTheNameHoldsNone();
    void quitAsksAboutUnsavedChanges();
    void saveAsProposesTheOpenFile();
    void recentFilesListFilesLoadedAndSaved();
    void exportNameFollowsTheFilter();
    void importTakesEverySupportedFile();
    void secondStartRestoresWhatTheFirstLeft();
    void unusableSettingsGiveTheStatedWindow_data();
    void unusableSettingsGiveTheStatedWindow();
    void toolWindowsStayAboveAndFollowTheSet();
    void deactivatedLinesAreGreyed();
    void bearings_data();
    void bearings();
    void measureBetweenTwoLandmarks();
    void measureChangesNothingAndEnds();

private:
    fs::path templateFile() const { return folder / "LMdefault" / "lndmrks0.mlf"; }
    EditorStatusBar *status() { return form().editorStatusBar(); }
    // The settings of a test live in its own folder, never in the user's.
    QString settingsFile() const { return QString::fromStdString((folder / "settings" / "lmedit.ini").string()); }
    // Works on the windows that init() or createWindows() has just built. The caller gets the
    // object back so that it can call save() later, as the end of a run would.
    WindowSettings *startWithSettings()
    {
        auto *settings = new WindowSettings(settingsFile(), form());
        settings->restore();
        return settings;
    }
    // A QCOMPARE that fails in here leaves only this helper. The test is marked as failed, but its
    // remaining lines still run.
    void expectStatedWindow()
    {
        QCOMPARE(form().pos(), QPoint(156, 41));
        // The height is 760 plus the status bar, because the bar is added below the client area
        // and takes nothing from it.
        QCOMPARE(form().size(), QSize(956, 760 + form().statusBar()->height()));
        QCOMPARE(find<QComboBox>("mapchoice")->currentIndex(), 0);
        QCOMPARE(find<QComboBox>("mlfORmbf")->currentIndex(), 0);
        QCOMPARE(find<QComboBox>("LMtemplate")->currentIndex(), 0);
        QVERIFY(form().fileMenu()->recentFiles().empty());
    }
    // The template's bytes with ids 1 to 6 in place. Set once in initTestCase() and read by every
    // init().
    std::string original_;
};

// The stated client area keeps its size; the window grows by the status bar under it.
void DesktopEditorTest::statusBarGrowsTheWindow()
{
    QVERIFY(showAndLoad());
    QStatusBar *bar = form().statusBar();
    // The bar that QMainWindow lays out must be the editor's own, or the geometry checked below
    // would belong to another widget.
    QCOMPARE(bar, status());
    QCOMPARE(form().size(), QSize(956, 760 + bar->height()));
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. With a menu bar 21
    // high, the central widget covers rows 21 to 759 and the status bar starts at 760.
    QCOMPARE(form().centralWidget()->geometry().bottom() + 1, bar->geometry().top());
    QCOMPARE(form().centralWidget()->height(), 760 - form().menuBar()->height());
    // Nothing under the map moved for the status bar.
    QCOMPARE(find<QPushButton>("savetext")->geometry(), QRect(568, 680, 137, 25));
    QCOMPARE(find<QScrollArea>("ScrollBox1")->geometry(), QRect(16, 0, 529, 553));
}

void DesktopEditorTest::statusBarTellsFileActions()
{
    // Checked before showAndLoad(), as the windows start with no file read.
    QCOMPARE(status()->fileText(), QString("No file"));
    QVERIFY(showAndLoad());
    QCOMPARE(status()->fileText(), QString("LMdefault/lndmrks0.mlf"));
    QCOMPARE(status()->outcome(), QString("Loaded 6 landmarks from LMdefault/lndmrks0.mlf"));

    // Qt delivers a shortcut only in the active window, so without this wait Ctrl+S could be lost.
    QVERIFY(QTest::qWaitForWindowActive(&form(), kWindowWaitMs));
    QTest::keyClick(&form(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(status()->outcome(), QString("Saved 6 landmarks to LMdefault/lndmrks0.mlf"));

    // The save button's dialog to a file outside the program's folder: its whole path.
    QTemporaryDir elsewhere;
    // The temporary folder lies outside the workspace, so no path relative to the program's folder
    // can be shown for it.
    const QString target = elsewhere.path() + "/copy.mlf";
    prompter.queueFile(target);
    find<QPushButton>("savelms")->click();
    QCOMPARE(status()->outcome(), "Saved 6 landmarks to " + QDir::toNativeSeparators(target));
    // A save through the button writes a copy and leaves the document's own file alone. SaveAs
    // differs: it moves the document to the new file, as saveAsProposesTheOpenFile() checks.
    QCOMPARE(status()->fileText(), QString("LMdefault/lndmrks0.mlf")); // Ctrl+S still goes there

    prompter.queueFile(QString::fromStdString((folder / "marne.csv").string()));
    find<QAction>("ExportLandmarks")->trigger();
    QCOMPARE(status()->outcome(), QString("Exported 6 landmarks to marne.csv"));
    prompter.queueFile(QString::fromStdString((folder / "marne.csv").string()));
    find<QAction>("ImportLandmarks")->trigger();
    // Importing replaces the records without writing a landmark file, which is why the line ends
    // in "unsaved".
    QCOMPARE(status()->outcome(), QString("Imported 6 records from marne.csv: unsaved"));
    QCOMPARE(prompter.messages(), QStringList());
}

void DesktopEditorTest::statusBarFollowsThePointer()
{
    QVERIFY(showAndLoad());
    const QPoint at(1200, 900);
    moveOnMap(at);
    // After loading, the view is at 1x on a map of 4000 by 3000, so view and bitmap positions are
    // the same and the bitmap's size serves as the view's.
    const LatLon expected = viewToLatLon(at.x(), at.y(), state().calibration.map(0), 4000, 3000);
    QCOMPARE(status()->pointerText(), QStringLiteral("%1\u00b0 N  %2\u00b0 E")
                                          .arg(expected.lat, 0, 'f', 5)
                                          .arg(expected.lon, 0, 'f', 5));
    QVERIFY(find<QLabel>("lolat")->text().startsWith(" Latt / Long : ")); // the stated read-out too
}

// Every control a user can see in the three windows says what it does; the stated captions stay.
// The map's tooltip names the landmark last clicked, and the list's lines have tips of their own.
void DesktopEditorTest::everyControlHasATooltip()
{
    // The three windows are listed by hand, so a further window has to be added here to be
    // checked.
    const QList<QWidget *> all = {&form(), windows.loview.get(), windows.loeditor.get()};
    int checked = 0;
    for (QWidget *window : all) {
        for (QWidget *w : window->findChildren<QWidget *>()) {
            // isVisibleTo() tells whether the widget would show once its window does, so the
            // windows need not be on screen. The test on window() leaves out children that are
            // windows themselves. The names starting with "qt_" or ending in "Contents" are inner
            // parts of Qt's own widgets, not controls.
            if (w->objectName().isEmpty() || w == form().centralWidget() || w->window() != window || !w->isVisibleTo(window) ||
                qobject_cast<QLabel *>(w) || w->objectName() == "Image1" || w->objectName() == "lmpicklist" ||
                w->objectName().startsWith("qt_") || w->objectName().endsWith("Contents") ||
                qobject_cast<QMenuBar *>(w) || qobject_cast<QStatusBar *>(w) || qobject_cast<QMenu *>(w))
                continue;
            // A part of a control (an up-down's arrows) shows the control's tooltip.
            QWidget *shown = w;
            // Climbs until a tooltip is found, but stops below the window and the central widget,
            // so that a tip set on either cannot stand in for a control's own. The parent is never
            // null here, because the filter above kept only widgets whose window is this one.
            while (shown->toolTip().isEmpty() && shown->parentWidget() != window &&
                   shown->parentWidget() != form().centralWidget())
                shown = shown->parentWidget();
            QVERIFY2(!shown->toolTip().isEmpty(), qPrintable(window->objectName() + "." + w->objectName()));
            ++checked;
        }
    }
    // Guards the loop itself: a filter that skipped nearly everything would otherwise pass without
    // checking anything.
    QVERIFY(checked > 40);
    QCOMPARE(find<QPushButton>("loadpic")->text(), QString("Load this map"));
    QVERIFY(!find<QPushButton>("loadpic")->toolTip().isEmpty());
}

void DesktopEditorTest::mapOfFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("map"); // -1: none
    QTest::addColumn<bool>("brigades");
    QTest::newRow("template") << "lndmrks2.mlf" << 2 << false;
    // Covers upper case and the game's own extension, which counts as landmarks and not as
    // brigades.
    QTest::newRow("game file") << "LNDMRKS4.DAT" << 4 << false;
    QTest::newRow("brigades") << "brigade1.mbf" << 1 << true;
    // The digit counts when it follows "lndmrks", even with other text on both sides.
    QTest::newRow("copy") << "old-lndmrks3-copy.mlf" << 3 << false;
    // Maps are numbered 0 to 4, so a 5 gives no map and not the nearest one.
    QTest::newRow("map 5 is none") << "lndmrks5.mlf" << -1 << false;
    // The kind comes from the extension alone, so it is known even where the map is not.
    QTest::newRow("no digit") << "marne.mbf" << -1 << true;
}

void DesktopEditorTest::mapOfFileName()
{
    QFETCH(QString, name);
    QFETCH(int, map);
    QFETCH(bool, brigades);
    // The namespace is needed: inside the class, the plain name finds this test slot, which hides
    // the function under test.
    const FileNameMap found = vandor::mapOfFileName(fs::path(name.toStdString()));
    QCOMPARE(found.map.value_or(-1), map);
    QCOMPARE(found.kind == LandmarkKind::Brigades, brigades);
}

void DesktopEditorTest::openReadsAFileFromAnywhere()
{
    QVERIFY(showAndLoad());
    QTemporaryDir elsewhere;
    const fs::path file = fs::path(elsewhere.path().toStdString()) / "lndmrks2-edited.mlf";
    // Two records against the template's six, so the count alone tells which file is open.
    writeLandmarkFile(file, {{49.1f, 5.4f, 7, 0, 0, 0, 0, "Verdun"}, {49.2f, 5.5f, 7, 1, 0, 0, 0, "Douaumont"}},
                      "from elsewhere");
    // Forgets the dialogs shown while loading, so that shown().front() below is the one Ctrl+O
    // opens.
    prompter.clear();
    prompter.queueFile(QString::fromStdString(file.string()));
    QTest::keyClick(&form(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(prompter.shown().front().kind, ScriptedPrompter::Kind::OpenDialog);
    // The 2 comes from "lndmrks2-edited.mlf", and the boxes must move to it from map 0.
    QCOMPARE(find<QComboBox>("mapchoice")->currentIndex(), 2);
    QCOMPARE(find<QComboBox>("mlfORmbf")->currentIndex(), 0);
    QStringList lines;
    for (int i = 0; i < find<QListWidget>("lmpicklist")->count(); ++i)
        lines << find<QListWidget>("lmpicklist")->item(i)->text();
    QCOMPARE(lines, QStringList({"1 Verdun", "2 Douaumont"}));
    QCOMPARE(find<QLineEdit>("comment")->text(), QString("from elsewhere"));
    QCOMPARE(status()->outcome(), "Opened 2 landmarks from " + QDir::toNativeSeparators(QString::fromStdString(file.string())));

    // Ctrl+S saves back to the file opened, not to the map's template.
    find<QLineEdit>("comment")->setText("saved back");
    prompter.queueProblemsChoice(Prompter::ProblemsChoice::Save); // its records have no ids
    QTest::keyClick(&form(), Qt::Key_S, Qt::ControlModifier);
    // Read back from disk and not from the document, which would hold the new comment even if
    // nothing had been written.
    QCOMPARE(loadLandmarkFile(file)->comment, std::string("saved back"));
    QCOMPARE(test_support::readFile(templateFile()), original_);

    // Unsaved changes are asked about first; Cancel leaves the set as it is.
    workingState().modified = true;
    prompter.queueFile(QString::fromStdString(templateFile().string()));
    prompter.queueSaveChoice(Prompter::SaveChoice::Cancel);
    find<QAction>("Open")->trigger();
    // Opening the template would have given six records and map 0.
    QCOMPARE(state().lmSet.count(), 2);
    QCOMPARE(find<QComboBox>("mapchoice")->currentIndex(), 2);
}

void DesktopEditorTest::openAsksTheMapWhenTheNameHoldsNone()
{
    QTemporaryDir elsewhere;
    const fs::path file = fs::path(elsewhere.path().toStdString()) / "front.mbf";
    writeLandmarkFile(file, {{48.6f, 7.3f, 3, 0, 0, 0, 0, "Brigade B"}});
    prompter.queueFile(QString::fromStdString(file.string()));
    // The answer is a position in the list of maps, so 3 stands for "lndmrks3".
    prompter.queueChoice(3);
    find<QAction>("Open")->trigger();
    // Entry 0 is the file dialog, entry 1 the question that follows it.
    QCOMPARE(prompter.shown().at(1).kind, ScriptedPrompter::Kind::ChoiceQuestion);
    // The maps are listed under their landmark names, even though the file being opened holds
    // brigades.
    QCOMPARE(prompter.shown().at(1).items,
             QStringList({"lndmrks0", "lndmrks1", "lndmrks2", "lndmrks3", "lndmrks4"}));
    QCOMPARE(find<QComboBox>("mapchoice")->currentIndex(), 3);
    QCOMPARE(find<QComboBox>("mlfORmbf")->currentIndex(), 1);
    QCOMPARE(state().lmSet.count(), 1);

    // Cancelling the question opens nothing.
    const fs::path other = fs::path(elsewhere.path().toStdString()) / "other.mlf";
    // Two records, so that a wrongly opened file would change the count of 1 checked below.
    writeLandmarkFile(other, {{48.6f, 7.3f, 3, 0, 0, 0, 0, "X"}, {48.7f, 7.3f, 3, 0, 0, 0, 0, "Y"}});
    prompter.queueFile(QString::fromStdString(other.string()));
    prompter.queueChoice(std::nullopt);
    find<QAction>("Open")->trigger();
    QCOMPARE(state().lmSet.count(), 1);
}

void DesktopEditorTest::quitAsksAboutUnsavedChanges()
{
    QVERIFY(showAndLoad());
    auto *quit = find<QAction>("Quit");
    QCOMPARE(quit->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    QCOMPARE(find<QAction>("Open")->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    workingState().modified = true;
    // Cancel must leave the set marked as changed, since the second quit has to ask again to use
    // up the Discard queued for it.
    prompter.queueSaveChoice(Prompter::SaveChoice::Cancel);
    quit->trigger();
    QVERIFY(form().isVisible());
    prompter.queueSaveChoice(Prompter::SaveChoice::Discard);
    quit->trigger();
    QVERIFY(!form().isVisible());
}

void DesktopEditorTest::saveAsProposesTheOpenFile()
{
    QVERIFY(showAndLoad());
    prompter.clear();
    // Accepts the dialog as it stands, with the name proposed and filter 0.
    prompter.queueProposedFile(0);
    find<QAction>("SaveAs")->trigger();
    const FileDialogRequest asked = prompter.shown().back().request;
    QCOMPARE(asked.presetName, QDir::toNativeSeparators(QString::fromStdString(templateFile().string())));
    QCOMPARE(asked.selectedFilter, 0);
    QCOMPARE(filterExtension(asked.filter, asked.selectedFilter), QString("mlf"));
    QCOMPARE(prompter.messages(), QStringList());
    QCOMPARE(loadLandmarkFile(templateFile())->set.count(), 6);
    // Records count from 1 in the set, so recs[6] is the last of the six. Comparing that one shows
    // the file was written to its end.
    QCOMPARE(loadLandmarkFile(templateFile())->set.recs[6], state().lmSet.recs[6]); // written back

    // Another name: the set is saved there and Ctrl+S goes there next.
    const fs::path copy = folder / "copy0.mlf";
    prompter.queueFile(QString::fromStdString(copy.string()));
    find<QAction>("SaveAs")->trigger();
    // From here the document belongs to the copy, so a later save goes there and the template
    // stays as it is.
    QCOMPARE(windows.document->document().sourceFile(), std::optional<fs::path>(copy));
    QCOMPARE(status()->fileText(), QString("copy0.mlf"));

    // After an import the set has no file: the map's template in the template folder, brigades
    // with their own filter.
    prompter.queueFile(QString::fromStdString((folder / "b.csv").string()));
    // Exported while the landmarks are still chosen, to have a file to import once the kind has
    // changed.
    find<QAction>("ExportLandmarks")->trigger();
    find<QComboBox>("mlfORmbf")->setCurrentIndex(1);
    prompter.queueFile(QString::fromStdString((folder / "b.csv").string()));
    find<QAction>("ImportLandmarks")->trigger();
    prompter.queueProblemsChoice(Prompter::ProblemsChoice::Save); // brigades' LO files are missing
    // The dialog is cancelled, as only what it proposed matters here.
    prompter.queueFile(std::nullopt);
    find<QAction>("SaveAs")->trigger();
    const FileDialogRequest afterImport = prompter.shown().back().request;
    // The name is put together from the kind and the map: brigades on map 0 give "brigade0.mbf".
    QCOMPARE(afterImport.presetName,
             QDir::toNativeSeparators(QString::fromStdString((folder / "LMdefault" / "brigade0.mbf").string())));
    QCOMPARE(afterImport.selectedFilter, 1);
    fs::remove(copy);
}

void DesktopEditorTest::recentFilesListFilesLoadedAndSaved()
{
    QVERIFY(showAndLoad());
    const fs::path saved = folder / "recent-copy.mlf";
    prompter.queueFile(QString::fromStdString(saved.string()));
    find<QAction>("SaveAs")->trigger();
    QMenu *recent = find<QMenu>("RecentFiles");
    // The menu is filled when it is about to show, so sending the signal does what opening it
    // would.
    emit recent->aboutToShow();
    QStringList texts;
    for (QAction *a : recent->actions())
        texts << a->text();
    // The copy was saved after the template was loaded, so it stands first.
    QCOMPARE(texts, QStringList({QDir::toNativeSeparators(QString::fromStdString(saved.string())),
                                 QDir::toNativeSeparators(QString::fromStdString(templateFile().string()))}));
    QVERIFY(recent->actions()[0]->isEnabled());

    // A file gone is greyed; choosing a recent file opens it.
    fs::remove(saved);
    // Whether a file still exists is looked up again at each opening. The entry of the removed
    // file keeps its place and is only disabled.
    emit recent->aboutToShow();
    QVERIFY(!recent->actions()[0]->isEnabled());
    QVERIFY(recent->actions()[1]->isEnabled());
    find<QLineEdit>("comment")->setText("changed");
    workingState().modified = true;
    prompter.queueSaveChoice(Prompter::SaveChoice::Discard);
    recent->actions()[1]->trigger();
    // The template's comment is empty, so this shows that the text set above went with the
    // discarded set.
    QCOMPARE(find<QLineEdit>("comment")->text(), QString());
    QCOMPARE(status()->outcome(), QString("Opened 6 landmarks from LMdefault/lndmrks0.mlf"));

    // At most eight, the newest first, each once.
    for (int i = 0; i < 10; ++i)
        form().fileMenu()->addRecentFile(folder / ("f" + std::to_string(i) + ".mlf"));
    // After f0 to f9 the list holds f9 down to f2, eight entries. Adding f5 again moves it to the
    // front instead of repeating it: f5, f9, f8, f7, f6, f4, f3, f2.
    form().fileMenu()->addRecentFile(folder / "f5.mlf");
    const std::vector<fs::path> &files = form().fileMenu()->recentFiles();
    QCOMPARE(files.size(), std::size_t{8});
    QCOMPARE(files[0], folder / "f5.mlf");
    QCOMPARE(files[1], folder / "f9.mlf");
}

void DesktopEditorTest::exportNameFollowsTheFilter()
{
    QVERIFY(showAndLoad());
    prompter.clear();
    prompter.queueProposedFile(1); // the user chooses CSV and takes the name proposed
    find<QAction>("ExportLandmarks")->trigger();
    const FileDialogRequest asked = prompter.shown().back().request;
    // Proposed for filter 0, GeoJSON. The extension becomes .csv only when the dialog's filter
    // changes, which nameForFilter() works out below.
    QCOMPARE(asked.presetName, QString("lndmrks0.geojson"));
    QVERIFY(asked.nameFollowsFilter);
    QCOMPARE(nameForFilter(asked.presetName, asked.filter, 1), QString("lndmrks0.csv"));
    const std::string csv = test_support::readFile(folder / "lndmrks0.csv");
    // The content has to follow the filter as well as the name: GeoJSON written under a .csv name
    // would fail here.
    QVERIFY(csv.starts_with("record,id,"));
    QCOMPARE(status()->outcome(), QString("Exported 6 landmarks to lndmrks0.csv"));
    fs::remove(folder / "lndmrks0.csv");
}

void DesktopEditorTest::importTakesEverySupportedFile()
{
    QVERIFY(showAndLoad());
    prompter.queueFile(QString::fromStdString((folder / "out.csv").string()));
    find<QAction>("ExportLandmarks")->trigger();
    prompter.queueFile(QString::fromStdString((folder / "out.geojson").string()));
    find<QAction>("ExportLandmarks")->trigger();
    // Extensions that name no format: the content tells.
    fs::copy_file(folder / "out.csv", folder / "csv.txt", fs::copy_options::overwrite_existing);
    fs::copy_file(folder / "out.geojson", folder / "json.txt", fs::copy_options::overwrite_existing);
    // A copy, because each import replaces the set it is compared with.
    const lmT before = state().lmSet;
    for (const char *name : {"csv.txt", "json.txt"}) {
        prompter.clear();
        prompter.queueFile(QString::fromStdString((folder / name).string()));
        find<QAction>("ImportLandmarks")->trigger();
        QCOMPARE(prompter.shown().front().request.filter,
                 QString("All supported|*.geojson *.json *.csv|GeoJSON|*.geojson *.json|CSV|*.csv"));
        QCOMPARE(prompter.messages(), QStringList());
        // All fields must survive the way out and back in both formats, not just the names and
        // positions.
        QCOMPARE(state().lmSet.recs, before.recs);
        // An import leaves the set marked as changed. Clearing the mark gives the next pass the
        // same start as the first.
        workingState().modified = false;
    }
}

void DesktopEditorTest::secondStartRestoresWhatTheFirstLeft()
{
    // Settings left in the shared folder would make the first start differ from a start with none.
    fs::remove_all(folder / "settings");
    fs::create_directories(folder / "Desert");
    writeLandmarkFile(folder / "Desert" / "lndmrks1.mlf", {{49.0f, 3.0f, 7, 0, 0, 0, 0, "Sand"}});
    createWindows(); // the template scan now finds Desert
    WindowSettings *settings = startWithSettings(); // no file yet: the window as it always starts
    expectStatedWindow();

    form().show();
    QVERIFY(showAndLoad());
    form().move(60, 50);
    form().resize(1000, 820);
    // Position 1 is Desert, after LMdefault. The boxes are changed after the load and nothing is
    // loaded again, so the recent files hold the template alone.
    find<QComboBox>("LMtemplate")->setCurrentIndex(1);
    find<QComboBox>("mapchoice")->setCurrentIndex(1);
    find<QComboBox>("mlfORmbf")->setCurrentIndex(1);
    find<QAction>("Find1")->trigger();
    auto *finder = form().findChild<FinderWindow *>("finder");
    QTest::keyClicks(finder->findChild<QLineEdit *>("findtext"), "Rei");
    finder->move(300, 200);
    finder->resize(400, 380);
    // Queuing only stores the answer. The dialog is opened by the trigger below, by which time the
    // folder exists.
    prompter.queueFile(QString::fromStdString((folder / "exchange" / "m.csv").string()));
    fs::create_directories(folder / "exchange");
    find<QAction>("ExportLandmarks")->trigger();
    settings->save();
    // Removed before the second start, so the check on exchangeFolder() also shows that the folder
    // is remembered although it is gone from the disk.
    fs::remove_all(folder / "exchange");

    createWindows(); // a second start over the same settings
    startWithSettings();
    QCOMPARE(form().pos(), QPoint(60, 50));
    // The size saved already includes the status bar, so restoring it must not add the bar's
    // height a second time.
    QCOMPARE(form().size(), QSize(1000, 820));
    QCOMPARE(find<QComboBox>("LMtemplate")->currentText(), QString("Desert"));
    QCOMPARE(find<QComboBox>("mapchoice")->currentIndex(), 1);
    QCOMPARE(find<QComboBox>("mlfORmbf")->currentIndex(), 1);
    // A box restored without telling the document would show map 1 while a load still read map 0.
    QCOMPARE(windows.document->document().choice().mapPosition, 1); // the document follows the boxes
    QCOMPARE(form().fileMenu()->recentFiles(), std::vector<fs::path>({templateFile()}));
    QCOMPARE(form().fileMenu()->exchangeFolder(), std::optional<fs::path>(folder / "exchange"));
    find<QAction>("Find1")->trigger();
    // The first finder went with its window, so the pointer has to be fetched again from the new
    // form.
    finder = form().findChild<FinderWindow *>("finder");
    QCOMPARE(finder->findChild<QLineEdit *>("findtext")->text(), QString("Rei"));
    QCOMPARE(finder->pos(), QPoint(300, 200));
    QCOMPARE(finder->size(), QSize(400, 380));

    // A place off every screen is not taken; the size is.
    {
        // The block matters: QSettings may hold a change back, but its destructor writes it, so
        // the file is complete before the next start reads it.
        QSettings raw(settingsFile(), QSettings::IniFormat);
        raw.setValue("main/pos", QPoint(-30000, -30000));
    }
    createWindows();
    startWithSettings();
    QCOMPARE(form().pos(), QPoint(156, 41));
    QCOMPARE(form().size(), QSize(1000, 820));
    // A template folder left here would be found by the scan of every later test and add a line to
    // the template box.
    fs::remove_all(folder / "Desert");
    fs::remove_all(folder / "settings");
}

void DesktopEditorTest::unusableSettingsGiveTheStatedWindow_data()
{
    QTest::addColumn<QByteArray>("content");
    // No content stands for no file at all: the test writes one only when there are bytes to
    // write.
    QTest::newRow("missing") << QByteArray();
    // The length is given because the constructor would otherwise take the text to end at its
    // first zero byte.
    QTest::newRow("damaged") << QByteArray("\x01\x02[main\x00pos=\xff\xfe@Point(\n\x00\x00", 20);
    // Position, size and map would all be usable, so only the version number can be the reason to
    // ignore them.
    QTest::newRow("another version")
        << QByteArray("[General]\nversion=2\n[main]\npos=@Point(10 10)\nsize=@Size(900 700)\n[choice]\nmap=3\n");
    // Here the version is the one accepted, and each value has to be turned down by itself: words
    // for a point and a size, a map beyond 4, a negative kind and a template that is not there.
    QTest::newRow("wrong values")
        << QByteArray("[General]\nversion=1\n[main]\npos=left\nsize=big\n[choice]\nmap=9\nkind=-4\ntemplate=Nowhere\n");
}

void DesktopEditorTest::unusableSettingsGiveTheStatedWindow()
{
    QFETCH(QByteArray, content);
    fs::remove_all(folder / "settings");
    // The file object lives only in this block, so it is closed and its bytes are on disk before
    // the settings are read.
    if (!content.isEmpty()) {
        fs::create_directories(folder / "settings");
        QFile file(settingsFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    startWithSettings();
    expectStatedWindow();
    QCOMPARE(prompter.shown().size(), std::size_t{0}); // ignored without a word
    fs::remove_all(folder / "settings");
}

void DesktopEditorTest::toolWindowsStayAboveAndFollowTheSet()
{
    QVERIFY(showAndLoad());
    find<QAction>("Find1")->trigger();
    auto *finder = form().findChild<FinderWindow *>("finder");
    QVERIFY(finder->windowFlags().testFlag(Qt::Tool)); // a tool window of the main window: above it
    QCOMPARE(finder->parentWidget(), &form());
    QTest::keyClicks(finder->findChild<QLineEdit *>("findtext"), "Reims");
    // Results are record numbers counted from 1, so Reims is 1 although it is row 0 of the list.
    QCOMPARE(finder->results(), std::vector<int>({1}));

    // A rename shows at once; its undo too.
    clickList(0);
    QTest::mouseClick(find<QPushButton>("edLM"), Qt::LeftButton);
    auto *name = find<QLineEdit>("lndmrkname");
    name->setFocus(Qt::MouseFocusReason);
    // With the old name selected, the first key typed replaces it instead of adding to it.
    name->selectAll();
    QTest::keyClicks(name, "Rheims");
    QTest::keyClick(name, Qt::Key_Tab); // leaving the box takes the name
    QCOMPARE(QString::fromStdString(state().lmSet.recs[1].nameText()), QString("Rheims"));
    // The search text is still "Reims", which "Rheims" does not contain, and nothing was typed
    // into the finder to refresh it.
    QCOMPARE(finder->results(), std::vector<int>());
    find<QAction>("Undo1")->trigger();
    QCOMPARE(finder->results(), std::vector<int>({1}));

    find<QAction>("Validate1")->trigger();
    QWidget *problems = form().findChild<QWidget *>("problems");
    QVERIFY(problems && problems->windowFlags().testFlag(Qt::Tool));
    find<QAction>("UndoHistory1")->trigger();
    QWidget *history = form().findChild<QWidget *>("UndoHistory");
    QVERIFY(history && history->windowFlags().testFlag(Qt::Tool));
}

namespace {

// The darkest pixel (least sum of red, green and blue) of a line of the list as painted: the ink
// of its text.
int darkestInk(QListWidget *list, int row)
{
    list->doItemsLayout(); // laid out now, not when the event loop comes round
    const QImage shot = list->viewport()->grab().toImage();
    // Clipped to the picture, as reading a pixel outside it is invalid. A line scrolled wholly out
    // of view gives an empty rectangle and the result 765.
    const QRect line = list->visualItemRect(list->item(row)) & shot.rect();
    // Starts from white, 765, the greatest sum there is, so any ink lowers it.
    int darkest = 3 * 255;
    for (int y = line.top(); y <= line.bottom(); ++y)
        for (int x = line.left(); x <= line.right(); ++x) {
            const QRgb p = shot.pixel(x, y);
            darkest = std::min(darkest, qRed(p) + qGreen(p) + qBlue(p));
        }
    return darkest;
}

} // namespace

void DesktopEditorTest::deactivatedLinesAreGreyed()
{
    QVERIFY(showAndLoad());
    auto *list = find<QListWidget>("lmpicklist");
    QCOMPARE(list->item(3)->text(), QString("4 Deactivated")); // the text stays as it is
    // Row 4 is an active line. Measuring its ink instead of assuming black allows for the system's
    // font and its smoothing.
    const int active = darkestInk(list, 4);
    QVERIFY2(darkestInk(list, 3) > active + 100,
             qPrintable(QString("%1 %2").arg(darkestInk(list, 3)).arg(active)));

    const QPoint at = list->visualItemRect(list->item(3)).center();
    // The event is sent straight to the viewport, so the test need not wait for the delay before a
    // tooltip. The list finds the line from the position within the viewport.
    QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list->viewport(), &help);
    QVERIFY(QToolTip::isVisible());
    // Where the system's font cuts the line, the tip holds the whole line before it.
    QVERIFY2(QToolTip::text().endsWith(NavigationLineDelegate::kDeactivatedTip), qPrintable(QToolTip::text()));
    QToolTip::hideText();

    // Activated again, the line is drawn as the others; undone, greyed again.
    clickList(3);
    QTest::mouseClick(find<QPushButton>("remLM"), Qt::LeftButton);
    QVERIFY(state().lmSet.recs[4].isActive());
    // Moves the selection away from row 3, as the highlight's colours would otherwise be measured
    // in place of the line's own.
    clickList(0);
    QVERIFY(darkestInk(list, 3) < active + 30); // black ink, as on the other lines
    // Choosing another line is no undo step, so this takes back the activation.
    find<QAction>("Undo1")->trigger();
    QVERIFY(darkestInk(list, 3) > active + 100);
}

void DesktopEditorTest::bearings_data()
{
    QTest::addColumn<double>("lat1");
    QTest::addColumn<double>("lon1");
    QTest::addColumn<double>("lat2");
    QTest::addColumn<double>("lon2");
    QTest::addColumn<double>("bearing");
    QTest::newRow("north") << 49.0 << 3.0 << 49.5 << 3.0 << 0.0;
    QTest::newRow("south") << 49.5 << 3.0 << 49.0 << 3.0 << 180.0;
    // Along the equator a great circle keeps to 90 degrees. On any other parallel the shortest way
    // to a place due east starts off towards the pole, so 90 would be wrong there.
    QTest::newRow("east on the equator") << 0.0 << 3.0 << 0.0 << 4.0 << 90.0;
    QTest::newRow("west on the equator") << 0.0 << 4.0 << 0.0 << 3.0 << 270.0;
    // From (0, 0) to (45, 45): tan b = sin 45 cos 45 / sin 45 = 1 / sqrt 2, b = 35.2644 degrees.
    QTest::newRow("north-east") << 0.0 << 0.0 << 45.0 << 45.0 << 35.2644;
}

void DesktopEditorTest::bearings()
{
    QFETCH(double, lat1);
    QFETCH(double, lon1);
    QFETCH(double, lat2);
    QFETCH(double, lon2);
    QFETCH(double, bearing);
    const long double b = bearingDegrees(lat1, lon1, lat2, lon2);
    // The expected angle is given to four decimals, so 1e-4 is as close as it can be held. The
    // difference is not wrapped round: 359.99999 for north would fail.
    QVERIFY2(std::fabs(static_cast<double>(b) - bearing) < 1e-4, qPrintable(QString::number(double(b))));
}

// Two clicks on two landmarks: the status bar shows the great-circle distance of their positions,
// the very number lmtool's distance gives.
void DesktopEditorTest::measureBetweenTwoLandmarks()
{
    QVERIFY(showAndLoad());
    const std::vector<Rec> &recs = marneRecords();
    // M starts the measure from the map area. With the focus in a text box it would be typed as a
    // letter.
    find<QScrollArea>("ScrollBox1")->setFocus();
    QTest::keyClick(find<QScrollArea>("ScrollBox1"), Qt::Key_M);
    MeasureTool *measure = form().measureTool();
    QVERIFY(measure->active());
    pressMap(viewPos(recs[0]) + QPoint(3, -2)); // near Reims' symbol: Reims itself
    pressMap(viewPos(recs[2]));                 // Epernay gare
    QCOMPARE(measure->first()->landmark, 1);
    QCOMPARE(measure->second()->landmark, 3);
    // Worked out from the records' own positions and not from the points clicked, so the 3 pixels
    // the first click was off must not show in the distance.
    const long double km = greatCircleKm(recs[0].lat, recs[0].lon, recs[2].lat, recs[2].lon);
    QCOMPARE(*measure->distanceKm(), km);
    QVERIFY(status()->measureText().startsWith(QStringLiteral("Distance %1 km, bearing ").arg(double(km), 0, 'f', 3)));

    char shown[64];
    // The tool's output is compared as text, so the 18 digits and the line end have to match what
    // it prints.
    std::snprintf(shown, sizeof shown, "%.18Lg\n", km);
    // Each position's single written out whole (a single's decimal expansion ends), so that lmtool
    // reads exactly the value the record holds.
    const auto fixed = [](float v) {
        char text[80];
        // Sixty digits are more than enough: a single between 32 and 64 has at most 18 binary
        // places, so at most 20 significant digits. %Lg drops the zeros after them, and 49.25
        // comes out as "49.25".
        std::snprintf(text, sizeof text, "%.60Lg", static_cast<long double>(v));
        return std::string(text);
    };
    const test_support::ToolRun run = test_support::runTool(
        LMTOOL_PATH, {"distance", fixed(recs[0].lat), fixed(recs[0].lon), fixed(recs[2].lat), fixed(recs[2].lon)});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, std::string(shown));

    // The line is drawn over the map, not into it.
    auto *line = find<QWidget>("measureline");
    QVERIFY(line->isVisible());
    // The overlay covers the whole image, so the line can run between any two points of it.
    QCOMPARE(line->size(), image()->size());
}

void DesktopEditorTest::measureChangesNothingAndEnds()
{
    QVERIFY(showAndLoad());
    // Selects record 2, so that a click wrongly taken as a selection would change selLM to 1.
    clickList(1);
    // A copy with its own pixels, which painting into the working picture cannot change.
    const QImage bitmap = windows.form->pictures().working().copy();
    const std::size_t steps = windows.document->history().size();
    find<QAction>("Measure1")->trigger();
    pressMap(viewPos(marneRecords()[0]));
    // A point away from the landmarks is kept as it is, with landmark 0 meaning none.
    pressMap(QPoint(1500, 1200));
    QVERIFY(form().measureTool()->distanceKm().has_value());
    QCOMPARE(form().measureTool()->second()->landmark, 0);
    QCOMPARE(state().selLM, 2); // the click on Reims selected nothing
    QVERIFY(!state().modified);
    QCOMPARE(windows.document->history().size(), steps);
    QCOMPARE(windows.form->pictures().working(), bitmap); // nothing painted into the map

    QTest::keyClick(&form(), Qt::Key_Escape);
    QVERIFY(!form().measureTool()->active());
    QVERIFY(!find<QWidget>("measureline")->isVisible());
    QCOMPARE(status()->measureText(), QString());
    // The same click that only measured before now selects, so the tool has let go of the mouse.
    pressMap(viewPos(marneRecords()[0])); // selects again
    QCOMPARE(state().selLM, 1);

    // Typed into a box, M is a letter, not the measure.
    auto *comment = find<QLineEdit>("comment");
    comment->setFocus();
    QTest::keyClick(comment, Qt::Key_M);
    QVERIFY(!form().measureTool()->active());
    QVERIFY(comment->text().endsWith("m"));
}

// Supplies main() and runs the private slots in the order of their declaration, with init() and
// cleanup() around each test and each data row.
QTEST_MAIN(DesktopEditorTest)
#include "test_desktop_editor.moc"
