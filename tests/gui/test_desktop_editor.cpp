// What the editor adds around the stated window for everyday use: the status bar, the tooltips,
// the files menu, the settings kept between runs, the tool windows, the greyed de-activated lines
// and the measure tool.

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>

#include "landmarks/landmark_file.h"
#include "mainwindow/status_bar.h"
#include "test_selection_fixture.h"

using namespace selection_test;

class DesktopEditorTest : public QObject, public Fixture {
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

    void statusBarGrowsTheWindow();
    void statusBarTellsFileActions();
    void statusBarFollowsThePointer();
    void everyControlHasATooltip();

private:
    fs::path templateFile() const { return folder / "LMdefault" / "lndmrks0.mlf"; }
    EditorStatusBar *status() { return form().editorStatusBar(); }
    std::string original_;
};

// The stated client area keeps its size; the window grows by the status bar under it.
void DesktopEditorTest::statusBarGrowsTheWindow()
{
    QVERIFY(showAndLoad());
    QStatusBar *bar = form().statusBar();
    QCOMPARE(bar, status());
    QCOMPARE(form().size(), QSize(956, 760 + bar->height()));
    QCOMPARE(form().centralWidget()->geometry().bottom() + 1, bar->geometry().top());
    QCOMPARE(form().centralWidget()->height(), 760 - form().menuBar()->height());
    // Nothing under the map moved for the status bar.
    QCOMPARE(find<QPushButton>("savetext")->geometry(), QRect(568, 680, 137, 25));
    QCOMPARE(find<QScrollArea>("ScrollBox1")->geometry(), QRect(16, 0, 529, 553));
}

void DesktopEditorTest::statusBarTellsFileActions()
{
    QCOMPARE(status()->fileText(), QString("No file"));
    QVERIFY(showAndLoad());
    QCOMPARE(status()->fileText(), QString("LMdefault/lndmrks0.mlf"));
    QCOMPARE(status()->outcome(), QString("Loaded 6 landmarks from LMdefault/lndmrks0.mlf"));

    QVERIFY(QTest::qWaitForWindowActive(&form(), kWindowWaitMs));
    QTest::keyClick(&form(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(status()->outcome(), QString("Saved 6 landmarks to LMdefault/lndmrks0.mlf"));

    // The save button's dialog to a file outside the program's folder: its whole path.
    QTemporaryDir elsewhere;
    const QString target = elsewhere.path() + "/copy.mlf";
    prompter.queueFile(target);
    find<QPushButton>("savelms")->click();
    QCOMPARE(status()->outcome(), "Saved 6 landmarks to " + QDir::toNativeSeparators(target));
    QCOMPARE(status()->fileText(), QString("LMdefault/lndmrks0.mlf")); // Ctrl+S still goes there

    prompter.queueFile(QString::fromStdString((folder / "marne.csv").string()));
    find<QAction>("ExportLandmarks")->trigger();
    QCOMPARE(status()->outcome(), QString("Exported 6 landmarks to marne.csv"));
    prompter.queueFile(QString::fromStdString((folder / "marne.csv").string()));
    find<QAction>("ImportLandmarks")->trigger();
    QCOMPARE(status()->outcome(), QString("Imported 6 records from marne.csv: unsaved"));
    QCOMPARE(prompter.messages(), QStringList());
}

void DesktopEditorTest::statusBarFollowsThePointer()
{
    QVERIFY(showAndLoad());
    const QPoint at(1200, 900);
    moveOnMap(at);
    const LatLon expected = viewToLatLon(at.x(), at.y(), state().calibration.map(0), 4000, 3000);
    QCOMPARE(status()->pointerText(), QStringLiteral("%1\u00b0 N  %2\u00b0 E")
                                          .arg(expected.lat, 0, 'f', 5)
                                          .arg(expected.lon, 0, 'f', 5));
    QVERIFY(find<QLabel>("lolat")->text().startsWith(" Long / Latt : ")); // the stated read-out too
}

// Every control a user can see in the three windows says what it does; the stated captions stay.
void DesktopEditorTest::everyControlHasATooltip()
{
    const QList<QWidget *> all = {&form(), windows.loview.get(), windows.loeditor.get()};
    int checked = 0;
    for (QWidget *window : all) {
        for (QWidget *w : window->findChildren<QWidget *>()) {
            if (w->objectName().isEmpty() || w == form().centralWidget() || w->window() != window || !w->isVisibleTo(window) ||
                qobject_cast<QLabel *>(w) || w->objectName() == "Image1" ||
                w->objectName().startsWith("qt_") || w->objectName().endsWith("Contents") ||
                qobject_cast<QMenuBar *>(w) || qobject_cast<QStatusBar *>(w) || qobject_cast<QMenu *>(w))
                continue;
            // A part of a control (an up-down's arrows) shows the control's tooltip.
            QWidget *shown = w;
            while (shown->toolTip().isEmpty() && shown->parentWidget() != window &&
                   shown->parentWidget() != form().centralWidget())
                shown = shown->parentWidget();
            QVERIFY2(!shown->toolTip().isEmpty(), qPrintable(window->objectName() + "." + w->objectName()));
            ++checked;
        }
    }
    QVERIFY(checked > 40);
    QCOMPARE(find<QPushButton>("loadpic")->text(), QString("Load this map"));
    QVERIFY(!find<QPushButton>("loadpic")->toolTip().isEmpty());
}

QTEST_MAIN(DesktopEditorTest)
#include "test_desktop_editor.moc"
