// "File" > "Export..." and "Import..." of the main window, driven through the menu with a scripted
// prompter answering the file dialogs and the Save / Discard / Cancel question.

#include <filesystem>
#include <fstream>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "mainwindow/editor_windows.h"
#include "mainwindow/main_window.h"
#include "support/landmark_fixture.h"
#include "support/window_fixture.h"

using namespace vandor;
namespace fs = std::filesystem;

namespace {

// Builds a record with `lotype` 7 and only the name's own bytes copied, without a terminator.
// There is no length check, so `name` has to fit the record's fixed name field.
lmRec record(float lat, float lon, const char *name)
{
    lmRec r;
    r.ncord = lat;
    r.ecord = lon;
    r.lotype = 7;
    std::copy(name, name + std::strlen(name), r.name.begin());
    return r;
}

// Reims, a de-activated Epernay whose name field keeps an older name's tail, an empty slot.
std::string landmarkFile()
{
    // The sign carries the active state: both coordinates are negated here, and 49.05 north, 3.95
    // east is stored as -49.05, -3.95.
    lmRec epernay = record(-49.05f, -3.95f, "Epernay");
    // "Epernay" fills bytes 0 to 6, so this byte lies past the end of the visible name. It gives
    // the round trip something to lose if only the visible name were exchanged.
    epernay.name[30] = 'z';
    const Bytes bytes =
        test_support::landmarkFileBytes({record(49.25f, 4.03f, "Reims"), epernay, lmRec{}}, "Marne exchange");
    return std::string(bytes.begin(), bytes.end());
}

using test_support::readFile;
using test_support::writeFile;

// Rows written under this header need all 15 fields, so an empty `name_tail` and `lo_file` still
// take their commas. There is no column for the file header or the comment.
const char *const kCsvHeader = "record,id,unk1,unk2,lotype,lonum,side,active,latitude,longitude,elevation,"
                               "rotation,name,name_tail,lo_file\r\n";

} // namespace

// Qt Test runs the private slots in declaration order, with `init()` and `cleanup()` around each
// test. The helpers stay in the plain private section so that they are not run as tests. `QObject`
// has to remain the first base class for moc.
class ExchangeTest : public QObject, public test_support::WindowFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fileMenuFollowsAbout();
    void geoJsonOutAndBackIsTheSameSet();
    void csvImportAsksAboutUnsavedChangesAndKeepsTheHeader();
    void refusedImportChangesNothing();
    void cancelledDialogsAndUnknownExtensions();

private:
    QStringList listLines()
    {
        QStringList lines;
        for (int i = 0; i < find<QListWidget>("lmpicklist")->count(); ++i)
            lines << find<QListWidget>("lmpicklist")->item(i)->text();
        return lines;
    }
    void load() { QTest::mouseClick(find<QPushButton>("loadpic"), Qt::LeftButton); }
    QString path(const char *name) const { return QString::fromStdString((folder / name).string()); }
};

// Runs once, so the tests share this folder and each needs file names of its own. `enterFolder()`
// comes first because the paths below are built from `folder`.
void ExchangeTest::initTestCase()
{
    QVERIFY(enterFolder());
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    picture.save(QString::fromStdString((folder / "Marne.bmp").string()), "BMP");
    writeFile(folder / "LMdefault" / "lndmrks0.mlf", landmarkFile());
}

void ExchangeTest::init()
{
    createWindows();
    load();
}

// An answer that was queued but never used fails the test just as an unexpected question does, so
// queueing answers also checks which questions are asked.
void ExchangeTest::cleanup()
{
    QCOMPARE(prompter.unexpected(), 0);
    QCOMPARE(prompter.pendingAnswers(), 0);
    windows = EditorWindows();
}

void ExchangeTest::fileMenuFollowsAbout()
{
    const QList<QAction *> bar = find<QMenuBar>("MainMenu1")->actions();
    QVERIFY(bar.size() >= 2);
    QCOMPARE(bar[0]->objectName(), QString("About1"));
    QCOMPARE(bar[0]->text(), QString("About"));
    QMenu *file = find<QMenu>("FileMenu");
    QCOMPARE(file->title(), QString("File"));
    // A menu sits on the bar as its `menuAction()`. `indexOf` gives -1 when it is absent and 0 is
    // About, so a result above 0 proves both presence and order.
    QVERIFY(bar.indexOf(file->menuAction()) > 0);
    QStringList items;
    for (QAction *a : file->actions())
        items << a->text();
    // Presence is checked first because a missing "Export..." would give -1 and pass the order
    // check below.
    QVERIFY(items.contains("Export...") && items.contains("Import..."));
    QVERIFY(items.indexOf("Export...") < items.indexOf("Import..."));
}

void ExchangeTest::geoJsonOutAndBackIsTheSameSet()
{
    // A copy, not a reference, since the import replaces the set in the state.
    const lmT before = windows.form->state().lmSet;
    prompter.queueFile(path("marne")); // the default extension makes it GeoJSON
    find<QAction>("ExportLandmarks")->trigger();
    QCOMPARE(prompter.shown().back().request.filter, QString("GeoJSON|*.geojson|CSV|*.csv"));
    const std::string json = readFile(folder / "marne.geojson");
    QVERIFY(json.starts_with("{\"type\":\"FeatureCollection\""));
    // The name stops at its first zero byte, and what follows travels separately as `name_tail`.
    QVERIFY(json.find("\"name\":\"Epernay\",\"name_tail\":\"") != std::string::npos);
    QVERIFY(!windows.form->state().modified);

    prompter.queueFile(path("marne.geojson"));
    find<QAction>("ImportLandmarks")->trigger();
    QCOMPARE(windows.form->state().lmSet, before);
    QVERIFY(windows.form->state().modified); // the chosen template's set, not saved yet
    QCOMPARE(listLines(), QStringList({"1 Reims", "2 Epernay", "3 "}));
    QCOMPARE(find<QLineEdit>("comment")->text(), QString("Marne exchange"));
    QCOMPARE(prompter.messages(), QStringList());
}

void ExchangeTest::csvImportAsksAboutUnsavedChangesAndKeepsTheHeader()
{
    const lmT before = windows.form->state().lmSet;
    // The rows stand in the order 2, 1 to show that the record column, not the line, decides the
    // slot.
    writeFile(folder / "edited.csv", std::string(kCsvHeader) +
                                         "2,0,0,0,7,0,0,true,49.5,3.5,0,0,Ch\xC3\xA2teau-Thierry,,\r\n"
                                         "1,0,0,0,7,0,0,false,49.25,4.03,0,0,Reims,,lo020700.dat\r\n");
    find<QLineEdit>("comment")->setText("typed comment");
    windows.document->document().workingState().modified = true; // as after any edit

    // The file is chosen before the question about unsaved changes comes, and Cancel there must
    // leave the set as it was.
    prompter.queueFile(path("edited.csv"));
    prompter.queueSaveChoice(Prompter::SaveChoice::Cancel);
    find<QAction>("ImportLandmarks")->trigger();
    QCOMPARE(windows.form->state().lmSet, before);

    prompter.queueFile(path("edited.csv"));
    prompter.queueSaveChoice(Prompter::SaveChoice::Discard);
    find<QAction>("ImportLandmarks")->trigger();
    const lmT &set = windows.form->state().lmSet;
    QCOMPARE(listLines(), QStringList({"1 Reims", "2 Ch\u00e2teau-Thierry"}));
    // The import replaces the set rather than merging into it: the three slots loaded before
    // become two.
    QCOMPARE(set.count(), 2);
    // The CSV gives a positive 49.25 with `active` false, which is stored as -49.25.
    QCOMPARE(set.recs[1].ncord, -49.25f); // de-activated as asked
    QCOMPARE(set.recs[2].name[0], 'C');
    // The two UTF-8 bytes C3 A2 become the single byte E2. The cast is needed because a signed
    // `char` would compare as -30.
    QCOMPARE(static_cast<unsigned char>(set.recs[2].name[2]), 0xE2u); // Windows-1252 a-circumflex
    // The CSV carries no header, so these bytes must come from the set loaded before. The first 24
    // are left out of the comparison.
    QVERIFY(std::equal(set.header.begin() + 24, set.header.end(), before.header.begin() + 24));
    QCOMPARE(find<QLineEdit>("comment")->text(), QString("typed comment"));
    QVERIFY(windows.form->state().modified);
    QCOMPARE(windows.form->state().selLM, 0);
}

void ExchangeTest::refusedImportChangesNothing()
{
    const lmT before = windows.form->state().lmSet;
    writeFile(folder / "bad.csv", std::string(kCsvHeader) +
                                      "1,0,0,0,7,0,0,true,49.5,3.5,0,0,Reims,,\r\n"
                                      "2,0,0,0,7,0,0,true,49.5,3.5,0,0,\xE4\xB8\xAD,,\r\n");
    // With the flag set, a question asked before the file is checked would show up, as no save
    // choice is queued for it.
    windows.document->document().workingState().modified = true;
    prompter.queueFile(path("bad.csv"));
    find<QAction>("ImportLandmarks")->trigger(); // refused before anything is asked
    QCOMPARE(prompter.messages(),
             QStringList(
                 {"bad.csv: line 3, name: the character U+4E2D has no place in the Windows-1252 code page of "
                  "landmark names"}));
    QCOMPARE(windows.form->state().lmSet, before);
    QCOMPARE(listLines(), QStringList({"1 Reims", "2 Epernay", "3 "}));
}

void ExchangeTest::cancelledDialogsAndUnknownExtensions()
{
    prompter.queueFile(std::nullopt);
    find<QAction>("ExportLandmarks")->trigger();
    prompter.queueFile(std::nullopt);
    find<QAction>("ImportLandmarks")->trigger();
    QCOMPARE(prompter.messages(), QStringList());

    prompter.queueFile(path("marne.txt"));
    find<QAction>("ExportLandmarks")->trigger();
    // The import below relies on this too: with no such file on disk, its message is a read error
    // and not one about the extension.
    QVERIFY(!fs::exists(folder / "marne.txt"));
    // An import's file is read whatever its extension: its content tells the format.
    prompter.queueFile(path("marne.txt"));
    find<QAction>("ImportLandmarks")->trigger();
    QCOMPARE(prompter.messages().size(), 2);
    QCOMPARE(prompter.messages()[0], QString("Choose a file name ending in .geojson or .csv."));
    QVERIFY(prompter.messages()[1].startsWith(path("marne.txt") + ": ")); // the system's reason
}

// The `.moc` include has to follow because the `Q_OBJECT` class is defined in this source file,
// and its meta-object code is compiled in from there.
QTEST_MAIN(ExchangeTest)
#include "test_exchange.moc"
