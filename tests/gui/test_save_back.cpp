// "File" > "Save" (Ctrl+S): the set goes back, atomically and without a dialog, to the template it
// was read from; before any load it is the save button's dialog; a failed save keeps the changes;
// a set with errors is asked about first, as "Save as..." asks.

#include <QApplication>

#include "landmarks/landmark_file.h"
#include "test_selection_fixture.h"

using namespace selection_test;

class SaveBackTest : public QObject, public Fixture {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        writeWorkspace();
        // Ids 1..6 and every LO file present: the set has no errors, so a save asks nothing.
        std::fstream file(templateFile(), std::ios::in | std::ios::out | std::ios::binary);
        for (char n = 1; n <= 6; ++n) {
            file.seekp(100 + 63 * (n - 1));
            file.put(n);
        }
        file.close();
        for (const char *lo : {"lo020200.dat", "lo020800.dat"})
            std::ofstream(folder / "LMdefault" / lo) << "";
        original_ = test_support::readFile(templateFile());
    }
    void init()
    {
        test_support::writeFile(templateFile(), original_);
        createWindows();
    }
    void cleanup()
    {
        QCOMPARE(prompter.unexpected(), 0);
        QCOMPARE(prompter.pendingAnswers(), 0);
        workingState().modified = false; // no prompt when the fixture closes the window
        windows = EditorWindows();
    }

    void saveHeadsTheFileMenu();
    void ctrlSWritesTheLoadedTemplate();
    void ctrlSBeforeAnyLoadRunsTheSaveDialog();
    void failedSaveKeepsTheChanges();
    void saveWithErrorsAsksFirst();

private:
    fs::path templateFile() const { return folder / "LMdefault" / "lndmrks0.mlf"; }
    bool active() { return QTest::qWaitForWindowActive(windows.form.get(), kWindowWaitMs); }
    void pressCtrlS() { QTest::keyClick(windows.form.get(), Qt::Key_S, Qt::ControlModifier); }
    void typeComment(const char *text)
    {
        auto *comment = find<QLineEdit>("comment");
        comment->selectAll();
        QTest::keyClicks(comment, text);
    }
    std::string original_;
};

void SaveBackTest::saveHeadsTheFileMenu()
{
    QStringList items;
    for (QAction *a : find<QMenu>("FileMenu")->actions())
        items << a->text();
    // Open and the recent files before it, Quit after a separator at the end.
    QCOMPARE(items, QStringList({"Open...", "Recent files", "", "Save", "Save as...", "Export...", "Import...",
                                 "Compare with...", "End comparison", "", "Quit"}));
    auto *save = find<QAction>("Save");
    QCOMPARE(save->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
}

void SaveBackTest::ctrlSWritesTheLoadedTemplate()
{
    QVERIFY(showAndLoad());
    QVERIFY(active());
    QCOMPARE(windows.document->document().sourceFile(), std::optional<fs::path>(templateFile()));
    // A second name of the template's bytes: an atomic save puts a new file in place and leaves
    // this one as it was; a save that wrote into the old file would change it too.
    const fs::path held = folder / "held-before-save.mlf";
    fs::remove(held);
    fs::create_hard_link(templateFile(), held);

    typeComment("saved back");
    // A name typed into the panel and not left yet is taken first.
    clickList(1);
    QTest::mouseClick(find<QPushButton>("edLM"), Qt::LeftButton);
    auto *name = find<QLineEdit>("lndmrkname");
    name->setFocus(Qt::MouseFocusReason);
    name->selectAll();
    QTest::keyClicks(name, "Hamm");
    prompter.clear();
    pressCtrlS();

    QCOMPARE(prompter.shown().size(), std::size_t{0}); // no dialog, no message
    QVERIFY(!state().modified);
    const std::string saved = test_support::readFile(templateFile());
    QCOMPARE(saved.size(), std::size_t{100 + 6 * 63});
    QCOMPARE(test_support::readFile(held), original_);
    const Result<LoadedLandmarks> read = loadLandmarkFile(templateFile());
    QVERIFY(read.ok());
    QCOMPARE(read->comment, std::string("saved back"));
    QCOMPARE(QString::fromStdString(read->set.recs[2].nameText()), QString("Hamm"));
    for (const fs::directory_entry &entry : fs::directory_iterator(folder / "LMdefault"))
        QVERIFY2(entry.path().extension() != ".tmp", entry.path().string().c_str());

    // The bytes the save button's dialog writes of the same set.
    const fs::path viaDialog = folder / "via-dialog.mlf";
    prompter.queueFile(QString::fromStdString(viaDialog.string()));
    find<QPushButton>("savelms")->click();
    QCOMPARE(test_support::readFile(viaDialog), saved);
    fs::remove(held);
}

void SaveBackTest::ctrlSBeforeAnyLoadRunsTheSaveDialog()
{
    windows.form->show();
    QVERIFY(active());
    typeComment("before any load");
    QVERIFY(state().modified);
    const fs::path target = folder / "first.dat";
    fs::remove(target);
    prompter.queueFile(QString::fromStdString(target.string()));
    pressCtrlS();
    QCOMPARE(prompter.shown().size(), std::size_t{1});
    QCOMPARE(prompter.shown().front().kind, ScriptedPrompter::Kind::SaveDialog);
    QCOMPARE(prompter.shown().front().request.presetName, QString("lndmrksX"));
    QVERIFY(fs::exists(target));
    QVERIFY(!state().modified);
    QCOMPARE(test_support::readFile(templateFile()), original_);
}

void SaveBackTest::failedSaveKeepsTheChanges()
{
    QVERIFY(showAndLoad());
    QVERIFY(active());
    typeComment("not written");
    // A folder stands where the template was when the save comes: the writer refuses it.
    const fs::path moved = folder / "moved.mlf";
    fs::rename(templateFile(), moved);
    fs::create_directory(templateFile());
    prompter.clear();
    find<QAction>("Save")->trigger();
    const bool stillAFolder = fs::is_directory(templateFile());
    fs::remove(templateFile());
    fs::rename(moved, templateFile());

    QVERIFY(stillAFolder);
    QCOMPARE(prompter.messages().size(), 1);
    QVERIFY2(prompter.messages().front().contains("lndmrks0.mlf"), qPrintable(prompter.messages().front()));
    QVERIFY(state().modified);
}

void SaveBackTest::saveWithErrorsAsksFirst()
{
    fs::remove(folder / "LMdefault" / "lo020200.dat"); // record 5's LO file: one error
    QVERIFY(showAndLoad());
    QVERIFY(active());
    typeComment("with an error");
    prompter.clear();
    prompter.queueProblemsChoice(Prompter::ProblemsChoice::Cancel);
    pressCtrlS();
    QCOMPARE(prompter.shown().size(), std::size_t{1});
    QCOMPARE(prompter.shown().front().kind, ScriptedPrompter::Kind::ProblemsQuestion);
    QCOMPARE(prompter.shown().front().text, QString("1 error found. Save anyway?"));
    QCOMPARE(test_support::readFile(templateFile()), original_);
    QVERIFY(state().modified);

    prompter.queueProblemsChoice(Prompter::ProblemsChoice::Save);
    pressCtrlS();
    std::ofstream(folder / "LMdefault" / "lo020200.dat") << "";
    QVERIFY(!state().modified);
    QCOMPARE(loadLandmarkFile(templateFile())->comment, std::string("with an error"));
}

QTEST_MAIN(SaveBackTest)
#include "test_save_back.moc"
