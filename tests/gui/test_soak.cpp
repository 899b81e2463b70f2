// A long session on the real main window: a seeded random sequence of user actions (list and map
// clicks, zoom, redraws, edit mode and field edits, add, de-activate, bulk steps, copy and paste,
// LO view openings, saves, loads of the five maps, both kinds and two template folders (one of
// them without some files), closing the window, and undo and redo by their keys and menu items),
// with the window's bookkeeping checked after every action and every saved file read back. Every
// question and file dialog is answered by the test.
//
// Undo and redo are checked against a model that keeps only the edits: the records a save writes
// and the comment as each recorded step left them (a load starts it anew); edit mode, the
// selection and the spare record 0 are no steps. An undo must give back exactly the state before
// the last step, a redo the state after the next one, and whenever the set does not count as
// changed, a save must write what was last saved or loaded.
//
// VANDOR_SOAK_SEED and VANDOR_SOAK_ACTIONS override the seed and the number of actions; with
// VANDOR_SOAK_TRACE=1 every action is printed before it runs, so a failing run can be replayed
// and the last action seen even after a crash. The sanitizer build runs a shorter session by
// default (VANDOR_SOAK_DEFAULT_ACTIONS, set by the build): it runs many times slower.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include "editor/start_lists.h"
#include "geometry/calibration.h"
#include "geometry/conversions.h"
#include "landmarks/landmark_file.h"
#include "mainwindow/editor_windows.h"
#include "platform/codepage.h"
#include "platform/controls.h"
#include "platform/document_signals.h"
#include "platform/map_image_widget.h"
#include "support/landmark_fixture.h"
#include "support/scripted_prompter.h"
#include "test_window_waits.h"

using namespace vandor;
namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kDefaultSeed = 20031216;
#ifndef VANDOR_SOAK_DEFAULT_ACTIONS
#define VANDOR_SOAK_DEFAULT_ACTIONS 20000
#endif
constexpr long kDefaultActions = VANDOR_SOAK_DEFAULT_ACTIONS;

long envNumber(const char *name, long fallback)
{
    const char *text = std::getenv(name);
    if (!text || !*text)
        return fallback;
    char *end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return *end == '\0' ? value : fallback;
}

using RecordBytes = std::array<std::uint8_t, lmRec::kSize>;

RecordBytes bytesOf(const lmRec &r)
{
    RecordBytes b{};
    r.encode(b.data());
    return b;
}

// The scripted prompter with an answer for everything: a question or file dialog that finds no
// answer queued takes the one the test chose for the action under way, so no dialog is ever left
// unanswered. What was shown is still recorded.
class SoakPrompter : public ScriptedPrompter {
public:
    bool nextYes = false;
    SaveChoice nextSaveChoice = SaveChoice::Cancel;
    std::optional<QString> nextFile;
    int questions = 0;
    int fileDialogs = 0;

    bool askYesNo(const QString &text) override
    {
        ++questions;
        if (pendingAnswers() == 0)
            queueYesNo(nextYes);
        return ScriptedPrompter::askYesNo(text);
    }
    SaveChoice askSaveChanges(const QString &text) override
    {
        ++questions;
        if (pendingAnswers() == 0)
            queueSaveChoice(nextSaveChoice);
        return ScriptedPrompter::askSaveChanges(text);
    }
    std::optional<QString> openFileName(const FileDialogRequest &request) override
    {
        ++fileDialogs;
        if (pendingAnswers() == 0)
            queueFile(nextFile);
        return ScriptedPrompter::openFileName(request);
    }
    std::optional<QString> saveFileName(const FileDialogRequest &request) override
    {
        ++fileDialogs;
        if (pendingAnswers() == 0)
            queueFile(nextFile);
        return ScriptedPrompter::saveFileName(request);
    }
};

// The offscreen platform warns on every raise of the LO view; everything else passes through.
QtMessageHandler previousHandler = nullptr;
void quietHandler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg && text.startsWith(QLatin1String("This plugin does not support")))
        return;
    previousHandler(type, context, text);
}

} // namespace

class SoakTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void longSession();

private:
    template <class T> T *find(const char *name)
    {
        T *w = windows.form->findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    QAction *menuItem(const char *name)
    {
        QAction *a = find<QMenu>("zinzout")->findChild<QAction *>(QString::fromLatin1(name));
        if (!a)
            qFatal("no menu item %s", name);
        return a;
    }
    const EditorState &state() { return windows.form->state(); }

    void writeWorkspace();
    void writeSetFile(const fs::path &file, int map, int records);
    fs::path chosenSetFile();
    void rememberSaved(const fs::path &file, const lmT &set);
    std::pair<Prompter::SaveChoice, bool> answerSaveQuestion();
    void buildActions();
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    bool chance(int percent) { return pick(100) < percent; }
    QString randomNumberText();
    QString randomName();

    // Actions.
    void clickList();
    void arrowKeyOnList();
    void clickMap(Qt::MouseButton button, bool onLandmark, bool doubleClick);
    void click(const char *name) { QTest::mouseClick(find<QAbstractButton>(name), Qt::LeftButton); }
    void comboStep(const char *name);
    void typeAndLeave(const char *name, const QString &text);
    void save();
    void reload();
    void closeWindow();
    void undoOrRedo(bool redo);

    // Checks; an empty text is a pass.
    QString checkWindow();
    QString checkSavedFile(const fs::path &file, const lmT &set, const std::string &comment);
    std::string typedComment() { return toCp1252(find<QLineEdit>("comment")->text()).value_or("?"); }

    // The undo model: the states the recorded steps left, the model's position among them, and
    // the file a save would have written at the last save or load.
    struct Edited {
        std::vector<lmRec> recs; // records 1 .. n
        std::string comment;
        bool operator==(const Edited &) const = default;
    };
    Edited edited();
    std::string savedImage();
    void followStep(const ChangeReport &report);
    std::vector<Edited> modelStates;
    std::size_t modelIndex = 0;
    std::string cleanImage;
    bool undoing = false;
    int undos = 0;
    int redos = 0;

    QTemporaryDir dir;
    fs::path folder;
    fs::path setFile; // the landmark file the set was last read from
    SoakPrompter prompter;
    EditorWindows windows;
    std::mt19937 rng;
    CalibrationTable calibration;
    // The records of every landmark file, as they were last written there.
    std::map<fs::path, std::vector<RecordBytes>> onDisk;
    QString actionFailure; // what the running action found wrong, empty when nothing
    int saves = 0;
    int reloads = 0;
    int loadsWithoutFile = 0;        // loads of a map whose landmark file the template folder lacks
    int loadsCancelled = 0;          // loads given up at the question about unsaved changes
    std::map<fs::path, int> loadsOf; // successful loads by file
    int refusedSaves = 0;            // saves refused for their comment

    struct Action {
        const char *name;
        int weight;
        std::function<void()> run;
    };
    std::vector<Action> actions;
};

void SoakTest::initTestCase()
{
    QVERIFY(dir.isValid());
    previousHandler = qInstallMessageHandler(quietHandler);
    // The windows are closed and shown again within the one run.
    QApplication::setQuitOnLastWindowClosed(false);
    folder = fs::path(dir.path().toStdString());
    fs::current_path(folder);
    setFile = folder / "LMdefault" / "lndmrks0.mlf";
}

// The pictures of the five maps and, written from the seed, the landmark and brigade files of
// every map in LMdefault (60 landmarks on the Marne, an empty brigade file for the Island) and of
// three in a second template folder, Campaign2, whose other files are missing.
void SoakTest::writeWorkspace()
{
    for (int map = 0; map < kMapCount; ++map) {
        QImage img(800, 600, QImage::Format_RGB32);
        const int k = map * 40;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                img.setPixel(x, y, qRgb((x * 7 + k) % 200 + 20, (y * 5) % 200 + 30, (x + y + k) % 180 + 40));
        QVERIFY(img.save(QString::fromStdString((folder / mapPictureName(map)).string()), "BMP"));
    }

    calibration.calibrateMaps(2);
    onDisk.clear();
    for (int map = 0; map < 5; ++map) {
        const std::string digit = std::to_string(map);
        writeSetFile(folder / "LMdefault" / ("lndmrks" + digit + ".mlf"), map, map == 0 ? 60 : 5 + pick(40));
        writeSetFile(folder / "LMdefault" / ("brigade" + digit + ".mbf"), map, map == 4 ? 0 : 5 + pick(30));
    }
    writeSetFile(folder / "Campaign2" / "lndmrks0.mlf", 0, 5 + pick(40));
    writeSetFile(folder / "Campaign2" / "lndmrks1.mlf", 1, 5 + pick(40));
    writeSetFile(folder / "Campaign2" / "brigade1.mbf", 1, 5 + pick(30));
    for (const char *lo : {"LO020A1F.DAT", "lo020701.dat", "lo020301.dat", "lo000001.dat"})
        std::ofstream(folder / "LMdefault" / lo) << "";
}

// A set of `records` landmarks spread over the map, some de-activated, some with names of the
// full 40 bytes.
void SoakTest::writeSetFile(const fs::path &file, int map, int records)
{
    const MapCalibration &cal = calibration.map(map);
    std::vector<lmRec> set;
    std::uniform_real_distribution<double> unit(0.02, 0.98);
    std::vector<RecordBytes> &held = onDisk[file];
    held.clear();
    for (int n = 1; n <= records; ++n) {
        lmRec r;
        r.id = static_cast<std::uint16_t>(n);
        r.ncord = static_cast<float>(cal.bottomLat + (cal.topLat - cal.bottomLat) * unit(rng));
        r.ecord = static_cast<float>(cal.leftLon + (cal.rightLon - cal.leftLon) * unit(rng));
        if (n % 9 == 4) {
            r.ncord = -r.ncord;
            r.ecord = -r.ecord;
        }
        r.lotype = static_cast<std::uint8_t>(pick(20));
        r.lonum = static_cast<std::uint8_t>(pick(4));
        r.side = static_cast<std::uint8_t>(pick(2));
        r.elev = static_cast<float>(pick(2000));
        r.rota = static_cast<float>(pick(360));
        const std::string name = n % 13 == 0 ? std::string(40, static_cast<char>('A' + n % 26))
                                             : "Soak landmark " + std::to_string(n);
        std::copy_n(name.begin(), std::min<std::size_t>(name.size(), 40), r.name.begin());
        set.push_back(r);
        held.push_back(bytesOf(r));
    }
    test_support::writeFile(file, test_support::landmarkFileBytes(set));
}

// The file "Load this map" reads with the template, map and kind now chosen.
fs::path SoakTest::chosenSetFile()
{
    const auto *templates = find<QComboBox>("LMtemplate");
    const int map = comboItemIndex(find<QComboBox>("mapchoice"));
    const int kind = comboItemIndex(find<QComboBox>("mlfORmbf"));
    const int entry = comboItemIndex(templates);
    if (map < 0 || kind < 0 || entry < 0)
        return {}; // the load is refused or reads a file the test did not write
    const bool brigades = kind == 1;
    return folder / templates->itemText(entry).toStdString() /
           ((brigades ? "brigade" : "lndmrks") + std::to_string(map) + (brigades ? ".mbf" : ".mlf"));
}

// What a successful save of `set` wrote to `file`: the active records, zeros for the others.
void SoakTest::rememberSaved(const fs::path &file, const lmT &set)
{
    std::vector<RecordBytes> &held = onDisk[file];
    held.clear();
    for (std::size_t n = 1; n < set.recs.size(); ++n) {
        const lmRec &r = set.recs[n];
        held.push_back(r.isActive() ? bytesOf(r) : RecordBytes{});
    }
}

QString SoakTest::randomNumberText()
{
    switch (pick(8)) {
    case 0:
        return QString();
    case 1:
        return QStringLiteral("abc");
    case 2:
        return QStringLiteral("1e40");
    case 3:
        return QString::number(pick(2000) - 1000) + QStringLiteral(".5");
    case 4:
        return QStringLiteral("  ") + QString::number(pick(100));
    default:
        return QString::number(pick(20000) - 5000);
    }
}

QString SoakTest::randomName()
{
    static const QString letters = QStringLiteral("abcXYZ 019-_.\u00e9\u00fc\u20ac");
    QString name;
    const int length = pick(46);
    for (int i = 0; i < length; ++i)
        name += letters[pick(static_cast<int>(letters.size()))];
    if (chance(5))
        name += QChar(0x0416); // not in the code page: the name is refused
    return name;
}

void SoakTest::clickList()
{
    auto *list = find<QListWidget>("lmpicklist");
    if (list->count() == 0)
        return;
    QListWidgetItem *item = list->item(pick(list->count()));
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

void SoakTest::arrowKeyOnList()
{
    static const Qt::Key keys[] = {Qt::Key_Down, Qt::Key_Up, Qt::Key_Home, Qt::Key_End, Qt::Key_PageDown};
    QTest::keyClick(find<QListWidget>("lmpicklist"), keys[pick(5)]);
}

// A press (and release) on the map widget at a view pixel, on a landmark's symbol or anywhere in
// the view; sent to the widget itself, since the pixel need not be scrolled into sight.
void SoakTest::clickMap(Qt::MouseButton button, bool onLandmark, bool doubleClick)
{
    MapImageWidget *image = find<MapImageWidget>("Image1");
    const EditorState &s = state();
    QPoint p(pick(std::max(1, s.viewWidth)), pick(std::max(1, s.viewHeight)));
    if (onLandmark && s.lmSet.recordCount() > 0) {
        // The symbols are drawn for the map chosen, also before "Load this map".
        const MapCalibration &cal =
            s.calibration.map(std::max(0, comboItemIndex(find<QComboBox>("mapchoice"))));
        const lmRec &r =
            s.lmSet.recs[static_cast<std::size_t>(1 + pick(static_cast<int>(s.lmSet.recordCount())))];
        p = QPoint(viewX(std::fabs(r.ecord), std::fabs(r.ncord), cal, s.viewWidth) + pick(9) - 4,
                   viewY(std::fabs(r.ncord), cal, s.viewHeight) + pick(9) - 4);
    }
    const QPoint global = image->mapToGlobal(p);
    QMouseEvent move(QEvent::MouseMove, p, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(image, &move);
    for (int i = 0; i < (doubleClick ? 2 : 1); ++i) {
        QMouseEvent press(QEvent::MouseButtonPress, p, global, button, button, Qt::NoModifier);
        QCoreApplication::sendEvent(image, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, p, global, button, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(image, &release);
    }
    if (doubleClick) {
        QMouseEvent dbl(QEvent::MouseButtonDblClick, p, global, button, button, Qt::NoModifier);
        QCoreApplication::sendEvent(image, &dbl);
        QMouseEvent release(QEvent::MouseButtonRelease, p, global, button, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(image, &release);
    }
}

// A step through a choice box with the keyboard, as the user makes it (nothing when disabled).
void SoakTest::comboStep(const char *name)
{
    auto *box = find<QComboBox>(name);
    static const Qt::Key keys[] = {Qt::Key_Down, Qt::Key_Up, Qt::Key_Home, Qt::Key_End};
    box->setFocus(Qt::TabFocusReason);
    const int steps = 1 + pick(3);
    for (int i = 0; i < steps; ++i)
        QTest::keyClick(box, keys[pick(4)]);
}

// Types `text` over the box's contents and leaves the box.
void SoakTest::typeAndLeave(const char *name, const QString &text)
{
    auto *edit = find<QLineEdit>(name);
    if (!edit->isEnabled())
        return;
    // Focus moves only inside the active window; an LO view shown since may have taken that.
    if (!windows.form->isActiveWindow()) {
        windows.form->activateWindow();
        if (!QTest::qWaitForWindowActive(windows.form.get(), kWindowWaitMs))
            qFatal("the main window does not become active");
    }
    edit->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    // Key by key with the typed character (the test library's typing takes ASCII only).
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(edit, &release);
    }
    // The list is disabled in edit mode; the comment box (or, from there, the step box) always
    // takes the focus.
    find<QLineEdit>(std::string_view(name) == "comment" ? "upordown" : "comment")
        ->setFocus(Qt::MouseFocusReason);
    if (QApplication::focusWidget() == edit)
        qFatal("the focus does not leave %s", name);
}

// A save through the dialog: to the file the map load reads, to another file (sometimes typed
// without its extension) or cancelled. Every written file is read back.
void SoakTest::save()
{
    fs::path expected;
    switch (pick(4)) {
    case 0:
        expected = setFile;
        prompter.nextFile = QString::fromStdString(setFile.string());
        break;
    case 1:
        expected = folder / "soak-typed.dat";
        prompter.nextFile = QString::fromStdString((folder / "soak-typed").string());
        break;
    case 2:
        prompter.nextFile = std::nullopt;
        break;
    default:
        expected = folder / "soak.mlf";
        prompter.nextFile = QString::fromStdString(expected.string());
        break;
    }
    std::error_code ec;
    fs::remove(folder / "soak-typed.dat", ec);
    fs::remove(folder / "soak.mlf", ec);
    const std::optional<std::string> comment = toCp1252(find<QLineEdit>("comment")->text());
    const std::string setFileBefore = test_support::readFile(setFile);
    const bool modifiedBefore = state().modified;
    const int dialogsBefore = prompter.fileDialogs;
    click("savelms");
    if (prompter.fileDialogs != dialogsBefore + 1) {
        actionFailure = QStringLiteral("the save showed no file dialog");
        return;
    }
    if (expected.empty())
        return;
    if (!comment) {
        ++refusedSaves;
        // A comment the file cannot hold: nothing is written and the set stays unsaved.
        if (test_support::readFile(setFile) != setFileBefore ||
            (expected != setFile && fs::exists(expected)) || state().modified != modifiedBefore)
            actionFailure = QStringLiteral("a save refused for its comment wrote a file or cleared the flag");
        return;
    }
    ++saves;
    actionFailure = checkSavedFile(expected, state().lmSet, typedComment());
    if (actionFailure.isEmpty() && state().modified)
        actionFailure = QStringLiteral("the set still counts as changed after its save");
    if (actionFailure.isEmpty())
        rememberSaved(expected, state().lmSet);
}

// The answer the question about unsaved changes will get, if it is asked: Save, Discard or
// Cancel, and for Save the file dialog answered with the file last read, or cancelled. True in
// second place when a Save would not happen: the dialog is cancelled, or the comment cannot be
// held by the file.
std::pair<Prompter::SaveChoice, bool> SoakTest::answerSaveQuestion()
{
    using Choice = Prompter::SaveChoice;
    const Choice choice = std::array{Choice::Save, Choice::Discard, Choice::Cancel}[pick(3)];
    prompter.nextSaveChoice = choice;
    const bool saveCancelled = chance(25) || !toCp1252(find<QLineEdit>("comment")->text());
    prompter.nextFile =
        saveCancelled ? std::nullopt : std::optional(QString::fromStdString(setFile.string()));
    return {choice, saveCancelled};
}

// Closing the main window: with unsaved changes it asks Save / Discard / Cancel and closes only
// when the changes were saved or given up; without changes it closes at once. A closed window is
// shown again, as the next start of the program would show it.
void SoakTest::closeWindow()
{
    using Choice = Prompter::SaveChoice;
    const bool modified = state().modified;
    const int questionsBefore = prompter.questions;
    const auto [choice, saveCancelled] = answerSaveQuestion();
    const bool closed = windows.form->close();
    const bool asked = prompter.questions != questionsBefore;
    if (asked != modified) {
        actionFailure = modified ? QStringLiteral("closed over unsaved changes without asking")
                                 : QStringLiteral("asked to save a set without changes");
        return;
    }
    const bool keepsOpen =
        modified && (choice == Choice::Cancel || (choice == Choice::Save && saveCancelled));
    if (closed == keepsOpen) {
        actionFailure = QStringLiteral("the window %1 on close").arg(closed ? "closed" : "stayed open");
        return;
    }
    if (modified && choice == Choice::Save && !saveCancelled) {
        ++saves;
        actionFailure = checkSavedFile(setFile, state().lmSet, typedComment());
        if (!actionFailure.isEmpty())
            return;
        rememberSaved(setFile, state().lmSet);
    }
    if (closed) {
        windows.form->show();
        if (!QTest::qWaitForWindowExposed(windows.form.get(), kWindowWaitMs))
            qFatal("the main window does not show again");
    }
}

// "Load this map" with the template, map and kind chosen: the set comes back as it was last
// written to the file it reads. Changes not saved yet are offered for saving first (Save /
// Discard / Cancel); Cancel, or a save that does not happen, keeps the set as it was, changes and
// all, and so does a template folder without that file.
void SoakTest::reload()
{
    using Choice = Prompter::SaveChoice;
    const fs::path file = chosenSetFile();
    const bool fileThere = onDisk.count(file) && fs::exists(file);
    const lmT before = state().lmSet;
    const std::string commentBefore = typedComment();
    const bool modifiedBefore = state().modified;
    const int questionsBefore = prompter.questions;
    const auto [choice, saveCancelled] = answerSaveQuestion();
    click("loadpic");
    ++reloads;

    const bool asked = prompter.questions != questionsBefore;
    if (asked != (fileThere && modifiedBefore)) {
        actionFailure = asked ? QStringLiteral("the load asked to save without changes or without a file")
                              : QStringLiteral("the load replaced unsaved changes without asking");
        return;
    }
    const bool saved = asked && choice == Choice::Save && !saveCancelled;
    if (saved) {
        ++saves;
        // The set and the comment as they were before the load.
        actionFailure = checkSavedFile(setFile, before, commentBefore);
        if (!actionFailure.isEmpty())
            return;
        rememberSaved(setFile, before);
    }
    const bool keeps =
        !fileThere || (asked && (choice == Choice::Cancel || (choice == Choice::Save && !saved)));
    if (keeps) {
        if (fileThere)
            ++loadsCancelled;
        else
            ++loadsWithoutFile;
        if (state().lmSet != before || state().modified != modifiedBefore)
            actionFailure = QStringLiteral("a load that did not happen changed the set");
        return;
    }
    setFile = file;
    ++loadsOf[file];
    const std::vector<RecordBytes> &expected = onDisk[file];
    std::vector<RecordBytes> held;
    for (std::size_t n = 1; n < state().lmSet.recs.size(); ++n)
        held.push_back(bytesOf(state().lmSet.recs[n]));
    if (held != expected)
        actionFailure = QStringLiteral("the load of %1 holds %2 records, not the %3 last written")
                            .arg(QString::fromStdString(file.string()))
                            .arg(held.size())
                            .arg(expected.size());
    else if (state().modified)
        actionFailure = QStringLiteral("the set counts as changed right after its load");
    else if (state().lmSet.count() != expected.size())
        actionFailure = QStringLiteral("the load counts %1 records, the file holds %2")
                            .arg(state().lmSet.count())
                            .arg(expected.size());
}

SoakTest::Edited SoakTest::edited()
{
    const EditorState &s = state();
    std::vector<lmRec> saved;
    if (s.lmSet.recs.size() > 1)
        saved.assign(s.lmSet.recs.begin() + 1, s.lmSet.recs.end());
    return {std::move(saved), windows.document->document().comment()};
}

// What a save would write now (the comment as the box's text holds it).
std::string SoakTest::savedImage()
{
    lmT set = state().lmSet;
    const Bytes bytes = encodeLandmarkFile(set, typedComment());
    return std::string(bytes.begin(), bytes.end());
}

// After every step the user's actions run: a step the history recorded is added to the model
// (the steps that could be redone are gone), typing in the comment box that merged into the
// step before replaces that step's state, and a load starts the model anew. Anything else that
// changed the edited state without a step in the history is a failure.
void SoakTest::followStep(const ChangeReport &report)
{
    if (undoing)
        return;
    const EditHistory &history = windows.document->document().history();
    // A save or a load, and the comment box filled after a load.
    if (!state().modified && (report.modifiedChanged || report.setReplaced || history.size() == 0))
        cleanImage = savedImage();
    if (history.size() == 0) {
        modelStates = {edited()};
        modelIndex = 0;
        return;
    }
    if (history.index() == modelIndex + 1) {
        modelStates.resize(modelIndex + 1);
        modelStates.push_back(edited());
        ++modelIndex;
    } else if (history.index() + 1 == modelIndex && history.size() == history.index()) {
        // Typing merged back to the text before it: the step is gone.
        modelStates.resize(modelIndex);
        --modelIndex;
    } else if (history.index() != modelIndex) {
        actionFailure = QStringLiteral("the history moved from %1 to %2 in one step")
                            .arg(modelIndex)
                            .arg(history.index());
    }
    const Edited now = edited();
    if (modelStates[modelIndex] != now) {
        Edited commentOnly = modelStates[modelIndex];
        commentOnly.comment = now.comment;
        if (modelIndex > 0 && commentOnly == now && history.step(modelIndex - 1).typing)
            modelStates[modelIndex] = now;
        else if (actionFailure.isEmpty())
            actionFailure = QStringLiteral("the set changed with no step in the history");
    }
}

// Ctrl+Z, or Ctrl+Shift+Z / Ctrl+Y, on the main window (with the focus where the box's own undo
// does not take the key), or the menu item: the state must be the model's one step back or on.
void SoakTest::undoOrRedo(bool redo)
{
    const bool possible = redo ? modelIndex + 1 < modelStates.size() : modelIndex > 0;
    const std::size_t expected = possible ? (redo ? modelIndex + 1 : modelIndex - 1) : modelIndex;
    const Edited before = edited();
    undoing = true;
    if (chance(50)) {
        find<QMenu>("EditMenu")->findChild<QAction *>(redo ? "Redo1" : "Undo1")->trigger();
    } else {
        if (!windows.form->isActiveWindow()) {
            windows.form->activateWindow();
            if (!QTest::qWaitForWindowActive(windows.form.get(), kWindowWaitMs))
                qFatal("the main window does not become active");
        }
        auto *list = find<QListWidget>("lmpicklist");
        QWidget *target = list->isEnabled() ? static_cast<QWidget *>(list) : find<QPushButton>("edLM");
        target->setFocus(Qt::OtherFocusReason);
        if (!redo)
            QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
        else if (chance(50))
            QTest::keyClick(target, Qt::Key_Y, Qt::ControlModifier);
        else
            QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    }
    undoing = false;
    const EditHistory &history = windows.document->document().history();
    if (history.index() != expected) {
        actionFailure =
            QStringLiteral("the history stands at %1, the model at %2").arg(history.index()).arg(expected);
        return;
    }
    modelIndex = expected;
    if (!possible) {
        if (edited() != before)
            actionFailure = QStringLiteral("nothing to undo or redo, but the set changed");
        return;
    }
    ++(redo ? redos : undos);
    if (edited() != modelStates[modelIndex])
        actionFailure = QStringLiteral("the %1 did not give the state of step %2 back")
                            .arg(redo ? "redo" : "undo")
                            .arg(modelIndex);
    else if (!state().modified && savedImage() != cleanImage)
        actionFailure =
            QStringLiteral("the set counts as saved after the %1 but a save would write other bytes")
                .arg(redo ? "redo" : "undo");
    else if (history.cleanIndex() == modelIndex && state().modified)
        actionFailure = QStringLiteral("back at the saved state, the set still counts as changed");
    else if (find<QComboBox>("mapchoice") && windows.form->windowHandle() &&
             windows.form->windowHandle()->title().endsWith('*') != state().modified)
        actionFailure = QStringLiteral("the caption's marker does not follow the unsaved state");
}

// The file a save of `set` with `comment` wrote: its size, its comment, and every record read back.
QString SoakTest::checkSavedFile(const fs::path &file, const lmT &set, const std::string &comment)
{
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec)
        return QStringLiteral("no file %1").arg(QString::fromStdString(file.string()));
    const std::uintmax_t want = 100 + 63 * std::uintmax_t{set.count()};
    if (size != want)
        return QStringLiteral("%1 bytes saved for a count of %2").arg(size).arg(set.count());
    Result<LoadedLandmarks> loaded = loadLandmarkFile(file);
    if (!loaded)
        return QStringLiteral("the saved file does not read back: %1")
            .arg(QString::fromStdString(loaded.error().message()));
    if (loaded->comment != comment.substr(0, kCommentSize))
        return QStringLiteral("the comment reads back as \"%1\"")
            .arg(QString::fromStdString(loaded->comment));
    const lmT &back = loaded->set;
    if (back.recordCount() != set.recordCount())
        return QStringLiteral("%1 records read back, %2 held").arg(back.recordCount()).arg(set.recordCount());
    for (std::size_t n = 1; n < set.recs.size(); ++n) {
        const lmRec &held = set.recs[n];
        const RecordBytes got = bytesOf(back.recs[n]);
        if (held.isActive() ? got != bytesOf(held) : got != RecordBytes{})
            return QStringLiteral("record %1 reads back different (%2 held)")
                .arg(n)
                .arg(held.isActive() ? "active" : "not active");
    }
    return {};
}

QString SoakTest::checkWindow()
{
    const EditorState &s = state();
    const auto *list = find<QListWidget>("lmpicklist");
    if (list->count() != s.lmSet.count())
        return QStringLiteral("the list has %1 lines for a count of %2")
            .arg(list->count())
            .arg(s.lmSet.count());
    if (s.lmSet.count() != s.lmSet.recordCount())
        return QStringLiteral("count %1 but %2 records held").arg(s.lmSet.count()).arg(s.lmSet.recordCount());
    if (s.selLM != list->currentRow() + 1)
        return QStringLiteral("selLM %1 but list row %2").arg(s.selLM).arg(list->currentRow());
    return {};
}

void SoakTest::buildActions()
{
    actions = {
        {"list click", 14, [this] { clickList(); }},
        {"list key", 5, [this] { arrowKeyOnList(); }},
        {"map click on a landmark", 10, [this] { clickMap(Qt::LeftButton, true, false); }},
        {"map click anywhere", 4, [this] { clickMap(Qt::LeftButton, false, false); }},
        {"map right click", 1, [this] { clickMap(Qt::RightButton, chance(50), false); }},
        {"map double click", 2, [this] { clickMap(Qt::LeftButton, true, true); }},
        {"zoom in", 3, [this] { menuItem("ZoomIn1")->trigger(); }},
        {"zoom out", 3, [this] { menuItem("ZoomOut1")->trigger(); }},
        {"highlight all", 2, [this] { click("hilite"); }},
        {"Redraw Map", 2, [this] { menuItem("RedrawMap1")->trigger(); }},
        {"Focus selected", 1, [this] { menuItem("Showselected1")->trigger(); }},
        {"Select last Search", 1, [this] { menuItem("SelectlastSearch1")->trigger(); }},
        {"save", 3, [this] { save(); }},
        {"reload", 2, [this] { reload(); }},
        {"choose a map", 1, [this] { comboStep("mapchoice"); }},
        {"choose landmarks or brigades", 1, [this] { comboStep("mlfORmbf"); }},
        {"choose a template folder", 1, [this] { comboStep("LMtemplate"); }},
        {"choose gs", 1, [this] { comboStep("gs"); }},
        {"close the window", 1, [this] { closeWindow(); }},
        {"View Lo file", 2, [this] { click("showloview"); }},
        {"close LO view", 1, [this] { windows.loview->close(); }},
        {"text report", 1,
         [this] {
             prompter.nextFile = QString::fromStdString((folder / "report.txt").string());
             click("all_data");
             click("savetext");
         }},
        {"comment typed", 1, [this] { typeAndLeave("comment", randomName()); }},
        {"target list", 1, [this] { click("mktgtlist"); }},
        // Editing.
        {"edit / commit", 6, [this] { click("edLM"); }},
        {"undo changes", 2, [this] { click("undoLM"); }},
        {"side", 2, [this] { comboStep("side"); }},
        {"Lotype", 2, [this] { comboStep("Lotype"); }},
        {"Lofile", 2, [this] { comboStep("Lofile"); }},
        {"LMrotation", 2, [this] { comboStep("LMrotation"); }},
        {"elevation typed", 2, [this] { typeAndLeave("LMElev", randomNumberText()); }},
        {"name typed", 2, [this] { typeAndLeave("lndmrkname", randomName()); }},
        {"add landmark", 2, [this] { click("addLM"); }},
        {"de-activate / activate", 3, [this] { click("remLM"); }},
        {"raise elevation box", 1, [this] { click("updown"); }},
        {"elevation step", 1,
         [this] {
             find<QLineEdit>("upordown")->setText(randomNumberText());
             click("Lkey");
         }},
        {"random angle", 1,
         [this] {
             comboStep("objtype");
             find<QLineEdit>("randangle")->setText(randomNumberText());
             click("tweak");
         }},
        {"copy object", 2, [this] { menuItem("CopyObject1")->trigger(); }},
        {"undo", 6, [this] { undoOrRedo(false); }},
        {"redo", 3, [this] { undoOrRedo(true); }},
        {"paste object", 2,
         [this] {
             prompter.nextYes = chance(50);
             menuItem("PasteObject1")->trigger();
         }},
    };
}

void SoakTest::longSession()
{
    const auto seed = static_cast<std::uint32_t>(envNumber("VANDOR_SOAK_SEED", kDefaultSeed));
    const long count = envNumber("VANDOR_SOAK_ACTIONS", kDefaultActions);
    const bool trace = envNumber("VANDOR_SOAK_TRACE", 0) != 0;
    qInfo("soak: seed %u, %ld actions (VANDOR_SOAK_SEED / VANDOR_SOAK_ACTIONS replay it)", seed, count);
    rng.seed(seed);

    writeWorkspace();
    windows = createEditorWindows(folder, prompter);
    connect(windows.document.get(), &DocumentSignals::changed, this,
            [this](const ChangeReport &report) { followStep(report); });
    windows.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(windows.form.get(), kWindowWaitMs));
    click("loadpic");
    QCOMPARE(int(state().lmSet.count()), 60);
    buildActions();

    std::vector<int> cumulative;
    int total = 0;
    for (const Action &a : actions)
        cumulative.push_back(total += a.weight);
    std::vector<int> runs(actions.size(), 0);
    std::vector<qint64> spent(actions.size(), 0); // nanoseconds, for the summary
    std::vector<int> changed(actions.size(), 0);  // runs that changed the records or the selection
    std::deque<QString> recent;                   // the last actions, for the failure message
    QElapsedTimer timer;
    timer.start();

    for (long i = 0; i < count; ++i) {
        const int roll = pick(total);
        const auto at = static_cast<std::size_t>(
            std::upper_bound(cumulative.begin(), cumulative.end(), roll) - cumulative.begin());
        const Action &action = actions[at];
        if (trace)
            qInfo("soak %ld: %s", i, action.name);
        recent.push_back(QStringLiteral("%1 %2").arg(i).arg(QLatin1String(action.name)));
        if (recent.size() > 8)
            recent.pop_front();
        actionFailure.clear();
        const std::vector<lmRec> recordsBefore = state().lmSet.recs;
        const int selectedBefore = state().selLM;
        const bool editingBefore = state().editMode;
        const qint64 started = timer.nsecsElapsed();
        action.run();
        // The window repaints as it would between the user's actions (every few actions: the
        // paints of the ones between are merged, as they would be in a busy session).
        if (i % 8 == 7)
            QCoreApplication::processEvents();
        ++runs[at];
        if (state().lmSet.recs != recordsBefore || state().selLM != selectedBefore ||
            state().editMode != editingBefore)
            ++changed[at];
        spent[at] += timer.nsecsElapsed() - started;

        QString failure = checkWindow();
        if (failure.isEmpty())
            failure = actionFailure;
        const std::vector<lmRec> &recordsAfter = state().lmSet.recs;
        const bool savedRecordsChanged =
            recordsAfter.size() != recordsBefore.size() ||
            (recordsAfter.size() > 1 &&
             !std::equal(recordsAfter.begin() + 1, recordsAfter.end(), recordsBefore.begin() + 1));
        const std::string_view name = action.name;
        if (failure.isEmpty() && savedRecordsChanged && !state().modified && name != "reload" &&
            name != "undo" && name != "redo")
            failure = QStringLiteral("the records changed but the set does not count as changed");
        if (failure.isEmpty() && prompter.unexpected() != 0)
            failure = QStringLiteral("a dialog the test cannot answer was shown");
        if (!failure.isEmpty()) {
            QStringList last(recent.begin(), recent.end());
            const QString text =
                QStringLiteral("seed %1, action %2 (%3): %4; last actions: %5")
                    .arg(seed)
                    .arg(i)
                    .arg(QLatin1String(action.name), failure, last.join(QStringLiteral(", ")));
            QVERIFY2(false, qPrintable(text));
        }
        if (prompter.shown().size() > 1000)
            prompter.clear();
    }
    QCOMPARE(prompter.unexpected(), 0);
    QString summary;
    for (std::size_t k = 0; k < actions.size(); ++k)
        summary += QStringLiteral("%1 %2, %3 changed, %4 ms; ")
                       .arg(QLatin1String(actions[k].name))
                       .arg(runs[k])
                       .arg(changed[k])
                       .arg(spent[k] / 1000000);
    qInfo("soak: %ld actions in %lld ms, %d saves read back, %d refused for the comment, %d loads (%d "
          "files, %d without the file, %d given up for unsaved changes), %d questions, %d file dialogs, "
          "%d undos and %d redos checked against the model",
          count, static_cast<long long>(timer.elapsed()), saves, refusedSaves, reloads,
          static_cast<int>(loadsOf.size()), loadsWithoutFile, loadsCancelled, prompter.questions,
          prompter.fileDialogs, undos, redos);
    qInfo("soak: %s", qPrintable(summary));
}

QTEST_MAIN(SoakTest)
#include "test_soak.moc"
