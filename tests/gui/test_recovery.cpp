// Crash recovery: an editor with unsaved changes keeps a recovery copy, one write per burst of
// changes, gone after a save and a clean exit; a new editor offers the copy of a run that was
// killed (this test program runs itself as that editor and kills it with SIGKILL), Restore gives
// the killed run's set back byte for byte as unsaved changes and Discard removes it; the copy of
// an editor still running is never offered, and a damaged copy is reported and set aside.
//
// Time budget: the program's 300 s (tests/CMakeLists.txt); each killed editor takes a few seconds
// on a busy machine, and every wait polls with a generous limit instead of sleeping.

#include <QProcess>
#include <QTimer>

#include "common/file_io.h"
#include "exchange/recovery_copy.h"
#include "landmarks/landmark_file.h"
#include "platform/codepage.h"
#include "test_selection_fixture.h"

using namespace selection_test;

namespace {

constexpr int kChildWaitMs = 120000; // start-up, load and first copy of the child editor
constexpr int kCopyDelayMs = 200;    // the tests' copy delay; the program's is 3 s
const char *const kChildMode = "--editor-with-unsaved-changes";
const char *const kExpectedFile = "killed-editor-set.bin";

std::vector<fs::path> filesEndingIn(const fs::path &folder, const std::string &suffix)
{
    std::vector<fs::path> found;
    std::error_code ec;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() >= suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            found.push_back(entry.path());
    }
    return found;
}

// What a test compares of a set: every record's 63 bytes as held (the spare 0 and de-activated
// ones included), then the landmark file a save of it with `comment` writes.
Bytes setBytes(const lmT &set, const QString &comment)
{
    Bytes all;
    for (const lmRec &r : set.recs) {
        std::array<std::uint8_t, lmRec::kSize> b{};
        r.encode(b.data());
        all.insert(all.end(), b.begin(), b.end());
    }
    lmT saved = set;
    const Bytes file = encodeLandmarkFile(saved, toCp1252(comment).value_or(std::string()));
    all.insert(all.end(), file.begin(), file.end());
    return all;
}

// The child editor: loads map 0 of `workFolder`, changes a name, the elevations and the comment
// (record 4 of the template stays de-activated with its data), writes what it holds to
// kExpectedFile and waits to be killed. The changes are made before the event loop runs, so the
// first copy the timer writes already holds all of them.
int runEditorWithUnsavedChanges(const fs::path &workFolder, const fs::path &recoveryFolder)
{
    fs::current_path(workFolder);
    ScriptedPrompter prompter;
    EditorWindows windows = createEditorWindows(workFolder, prompter);
    startCrashRecovery(windows, recoveryFolder, prompter, kCopyDelayMs);
    TForm1 &form = *windows.form;
    form.show();
    form.findChild<QPushButton *>("loadpic")->click();
    form.findChild<QListWidget *>("lmpicklist")->setCurrentRow(2);
    form.dispLM();
    form.editLM();
    form.findChild<QLineEdit *>("lndmrkname")->setText(QStringLiteral("Épernay kept"));
    form.chgLndmrkName();
    form.editLM();
    form.LkeyClick();
    QTest::keyClicks(form.findChild<QLineEdit *>("comment"), " (kept)");
    if (!form.state().modified || form.state().lmSet.recordCount() != 6)
        return 2;
    const Bytes expected = setBytes(form.state().lmSet, form.findChild<QLineEdit *>("comment")->text());
    if (!writeFileAtomically(workFolder / kExpectedFile, expected))
        return 3;
    QTimer::singleShot(600000, qApp, [] { QCoreApplication::exit(4); }); // the test is gone
    return QApplication::exec();
}

} // namespace

class RecoveryTest : public QObject, public Fixture {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        writeWorkspace();
        recoveryFolder_ = folder / "recovery";
    }
    void init()
    {
        fs::remove_all(recoveryFolder_);
        fs::remove(folder / kExpectedFile);
        createWindows();
    }
    void cleanup()
    {
        QCOMPARE(prompter.unexpected(), 0);
        QCOMPARE(prompter.pendingAnswers(), 0);
        if (windows.document)
            workingState().modified = false; // no prompt when the fixture closes the window
        windows = EditorWindows();
    }

    void copyFollowsTheUnsavedChanges();
    void liveEditorsCopyIsNotOffered();
    void killedEditorIsRestored();
    void discardRemovesTheCopy();
    void damagedCopyIsReportedAndSetAside();

private:
    void startRecovery() { startCrashRecovery(windows, recoveryFolder_, prompter, kCopyDelayMs); }
    const fs::path &ownCopy() { return windows.recovery->store().copyFile(); }
    std::vector<fs::path> copies() { return filesEndingIn(recoveryFolder_, ".lmrecovery"); }
    std::vector<fs::path> locks() { return filesEndingIn(recoveryFolder_, ".lock"); }
    void typeComment(const char *text)
    {
        auto *comment = find<QLineEdit>("comment");
        comment->selectAll();
        QTest::keyClicks(comment, text);
    }
    // The comment kept in a copy on disk; empty when there is none or it cannot be read.
    static std::string keptComment(const fs::path &copy)
    {
        const Result<Bytes> bytes = readWholeFile(copy);
        if (!bytes)
            return {};
        const Result<RecoveryCopy> read = decodeRecoveryCopy(*bytes, "copy");
        return read ? read->comment : std::string();
    }
    // Runs this program as an editor with unsaved changes, waits for its recovery copy and kills
    // it; the set it held, as setBytes gives it.
    Bytes killEditorWithUnsavedChanges();

    fs::path recoveryFolder_;
};

static int renames = 0;

void RecoveryTest::copyFollowsTheUnsavedChanges()
{
    startRecovery();
    QVERIFY(showAndLoad());
    QVERIFY(!fs::exists(ownCopy()));
    QCOMPARE(locks().size(), std::size_t{1}); // held while the editor runs

    // A burst of typing is one write, a few moments after its first key.
    renames = 0;
    setWriteStepHook([](WriteStep step) {
        if (step == WriteStep::Renamed)
            ++renames;
    });
    typeComment("first burst");
    QTRY_VERIFY_WITH_TIMEOUT(fs::exists(ownCopy()), kChildWaitMs);
    QCOMPARE(keptComment(ownCopy()), std::string("first burst"));
    QCOMPARE(renames, 1);
    typeComment("second burst");
    QTRY_COMPARE_WITH_TIMEOUT(keptComment(ownCopy()), std::string("second burst"), kChildWaitMs);
    QCOMPARE(renames, 2);
    setWriteStepHook(nullptr);

    // A save clears the unsaved state: the copy goes at once.
    const fs::path target = folder / "saved.mlf";
    prompter.queueFile(QString::fromStdString(target.string()));
    find<QPushButton>("savelms")->click();
    QVERIFY(!state().modified);
    QVERIFY(!fs::exists(ownCopy()));

    // Changes again, then a clean exit (the changes given up): nothing is left behind.
    typeComment("given up");
    QTRY_VERIFY_WITH_TIMEOUT(fs::exists(ownCopy()), kChildWaitMs);
    workingState().modified = false; // as "Discard" at the close
    windows = EditorWindows();
    QCOMPARE(copies().size(), std::size_t{0});
    QCOMPARE(locks().size(), std::size_t{0});
}

void RecoveryTest::liveEditorsCopyIsNotOffered()
{
    startRecovery();
    QVERIFY(showAndLoad());
    typeComment("still running");
    QTRY_VERIFY_WITH_TIMEOUT(fs::exists(ownCopy()), kChildWaitMs);

    // A second editor starting beside it finds the copy but not a run that ended.
    ScriptedPrompter secondPrompter;
    EditorWindows second = createEditorWindows(folder, secondPrompter);
    startCrashRecovery(second, recoveryFolder_, secondPrompter, kCopyDelayMs);
    QVERIFY(second.recovery->store().usable());
    QVERIFY(second.recovery->store().copyFile() != ownCopy());
    QVERIFY(!second.recovery->offerStaleCopies());
    QCOMPARE(secondPrompter.shown().size(), std::size_t{0});
    QCOMPARE(second.form->state().lmSet.recordCount(), std::size_t{0});
    second = EditorWindows();
    QVERIFY(fs::exists(ownCopy()));
    QCOMPARE(keptComment(ownCopy()), std::string("still running"));
}

Bytes RecoveryTest::killEditorWithUnsavedChanges()
{
#ifdef Q_OS_WIN
    return {};
#else
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({QString::fromLatin1(kChildMode), QString::fromStdString(folder.string()),
                        QString::fromStdString(recoveryFolder_.string())});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start();
    if (!child.waitForStarted(kChildWaitMs)) {
        qWarning("the child editor did not start");
        return {};
    }
    const auto copyWritten = [&] {
        return fs::exists(folder / kExpectedFile) && !copies().empty() && child.state() == QProcess::Running;
    };
    if (!QTest::qWaitFor(copyWritten, kChildWaitMs)) {
        qWarning("the child editor kept no copy (exit code %d)", child.exitCode());
        child.kill();
        child.waitForFinished(kChildWaitMs);
        return {};
    }
    child.kill(); // SIGKILL: nothing of the editor runs after it
    // Reaped, so that its process id no longer names a process that holds the lock.
    if (!child.waitForFinished(kChildWaitMs) || child.exitStatus() != QProcess::CrashExit)
        return {};
    const std::string expected = test_support::readFile(folder / kExpectedFile);
    return Bytes(expected.begin(), expected.end());
#endif
}

void RecoveryTest::killedEditorIsRestored()
{
#ifdef Q_OS_WIN
    QSKIP("a process killed with SIGKILL: POSIX systems only");
#endif
    const Bytes killed = killEditorWithUnsavedChanges();
    QVERIFY(!killed.empty());
    QCOMPARE(copies().size(), std::size_t{1});
    const fs::path stale = copies().front();

    windows.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(windows.form.get(), kWindowWaitMs));
    startRecovery();
    prompter.queueRecoveryChoice(Prompter::RecoveryChoice::Restore);
    QVERIFY(windows.recovery->offerStaleCopies());
    QCOMPARE(prompter.shown().size(), std::size_t{1});
    QCOMPARE(prompter.shown().front().kind, ScriptedPrompter::Kind::RecoveryQuestion);
    QVERIFY2(prompter.shown().front().text.contains("lndmrks0.mlf"),
             qPrintable(prompter.shown().front().text));

    // The killed run's set, byte for byte, as unsaved changes on its map with its picture.
    const QString comment = find<QLineEdit>("comment")->text();
    QVERIFY(comment.endsWith(" (kept)"));
    QCOMPARE(setBytes(state().lmSet, comment), killed);
    QVERIFY(state().modified);
    QVERIFY(state().lmSet.recs[4].isDeactivated());
    QCOMPARE(find<QListWidget>("lmpicklist")->item(2)->text(), QString("3 Épernay kept"));
    QCOMPARE(find<QComboBox>("mapchoice")->currentText(), QString("lndmrks0"));
    QCOMPARE(find<QComboBox>("LMtemplate")->currentText(), QString("LMdefault"));
    QCOMPARE(state().bitmapWidth, 400);
    QCOMPARE(windows.document->document().sourceFile(),
             std::optional<fs::path>(folder / "LMdefault" / "lndmrks0.mlf"));

    // The earlier run's copy and lock are gone; this run keeps its own copy of the changes.
    QVERIFY(!fs::exists(stale));
    QCOMPARE(copies(), std::vector<fs::path>{ownCopy()});
    QCOMPARE(locks().size(), std::size_t{1});
}

void RecoveryTest::discardRemovesTheCopy()
{
#ifdef Q_OS_WIN
    QSKIP("a process killed with SIGKILL: POSIX systems only");
#endif
    QVERIFY(!killEditorWithUnsavedChanges().empty());
    startRecovery();
    prompter.queueRecoveryChoice(Prompter::RecoveryChoice::Discard);
    QVERIFY(!windows.recovery->offerStaleCopies());
    QCOMPARE(prompter.shown().size(), std::size_t{1});
    QCOMPARE(copies().size(), std::size_t{0});
    QCOMPARE(locks().size(), std::size_t{1}); // this run's own
    QCOMPARE(state().lmSet.recordCount(), std::size_t{0});
    QVERIFY(!state().modified);
}

void RecoveryTest::damagedCopyIsReportedAndSetAside()
{
    fs::create_directories(recoveryFolder_);
    const fs::path damaged = recoveryFolder_ / "lmedit-1-dead.lmrecovery";
    test_support::writeFile(damaged, std::string("VLMRECOV\x01\x00\x09", 11));
    // A copy whose run ended, kept with "Later" by the start before.
    const Bytes kept = encodeRecoveryCopy(RecoveryOrigin{}, lmT{}, "later");
    test_support::writeFile(recoveryFolder_ / "lmedit-2-dead.lmrecovery", kept);
    startRecovery();
    prompter.queueRecoveryChoice(Prompter::RecoveryChoice::Later);
    QVERIFY(!windows.recovery->offerStaleCopies());

    QCOMPARE(prompter.messages().size(), 1);
    QVERIFY2(prompter.messages().front().contains("lmedit-1-dead.lmrecovery: not a recovery copy"),
             qPrintable(prompter.messages().front()));
    QVERIFY(!fs::exists(damaged));
    QVERIFY(fs::exists(fs::path(damaged).concat(".damaged")));
    QCOMPARE(copies(), std::vector<fs::path>{recoveryFolder_ / "lmedit-2-dead.lmrecovery"});
    QCOMPARE(locks().size(), std::size_t{1});
    QCOMPARE(state().lmSet.recordCount(), std::size_t{0});
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc == 4 && std::string(argv[1]) == kChildMode)
        return runEditorWithUnsavedChanges(argv[2], argv[3]);
    RecoveryTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_recovery.moc"
