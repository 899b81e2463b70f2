// File > "Compare with...": another landmark file of the same map and kind drawn over the map
// (moves, removed and added landmarks), its differences listed in the Differences window and
// taken across one by one or a kind at a time, each as an undoable step. The comparison follows
// every change of the open set and ends with "End comparison" or a load; nothing of it is saved.

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "common/text.h"
#include "editor/take_other.h"
#include "landmarks/landmark_file.h"
#include "mainwindow/compare_overlay.h"
#include "mainwindow/differences_window.h"
#include "mainwindow/main_window.h"
#include "platform/codepage.h"
#include "platform/controls.h"
#include "platform/map_image_widget.h"
#include "platform/prompter.h"

namespace vandor {

namespace {

// The map and kind a template's own name gives (lndmrksN, brigadeN, any extension and letter
// case); none for another name, which is compared as it is.
struct NamedTemplate {
    int map;
    LandmarkKind kind;
};

std::optional<NamedTemplate> templateOfName(const std::filesystem::path &file)
{
    const std::string stem = lowerAscii(pathText(file.stem()));
    for (const auto &[prefix, kind] :
         {std::pair{"lndmrks", LandmarkKind::Landmarks}, std::pair{"brigade", LandmarkKind::Brigades}}) {
        const std::string p(prefix);
        if (stem.size() == p.size() + 1 && stem.starts_with(p) && isMapIndex(stem.back() - '0'))
            return NamedTemplate{stem.back() - '0', kind};
    }
    return std::nullopt;
}

} // namespace

void TForm1::buildCompareMenu(QMenuBar *bar)
{
    QMenu *file = bar->findChild<QMenu *>(QStringLiteral("FileMenu"));
    if (!file) {
        file = bar->addMenu(QStringLiteral("File"));
        file->setObjectName(QStringLiteral("FileMenu"));
    }
    QAction *compareWith = file->addAction(QStringLiteral("Compare with..."));
    compareWith->setObjectName(QStringLiteral("CompareWith"));
    connect(compareWith, &QAction::triggered, this, &TForm1::compareWithClick);
    endComparison_ = file->addAction(QStringLiteral("End comparison"));
    endComparison_->setObjectName(QStringLiteral("EndComparison"));
    endComparison_->setEnabled(false);
    connect(endComparison_, &QAction::triggered, this, &TForm1::endComparisonClick);

    compare_ = new CompareOverlay(
        state_, [this] { return mapIndex(); }, this);
    // Every step: a taken difference disappears and an undo brings it back; a load ends it.
    connect(&document_, &DocumentSignals::changed, this, [this](const ChangeReport &report) {
        if (!compare_->active())
            return;
        if (report.setReplaced)
            endComparisonClick();
        else if (report.setChanged())
            compare_->refresh();
    });
    connect(compare_, &CompareOverlay::differencesChanged, this, [this] {
        if (differences_ && compare_->active())
            differences_->showDifferences(fromCp1252(compare_->name()), compare_->differences());
        Image1->update();
    });
}

void TForm1::compareWithClick()
{
    FileDialogRequest request;
    request.title = QStringLiteral("Compare with");
    request.filter = QStringLiteral(
        "Gravik lndmrks templates|*.mlf|Gravik brigade templates|*.mbf|Vandor Landmarks files|*.dat");
    const std::optional<QString> chosen = prompter_.openFileName(request);
    if (!chosen)
        return;
    const std::filesystem::path file = pathFromQString(*chosen);
    const LandmarkKind kind = isLandmarkKind() ? LandmarkKind::Landmarks : LandmarkKind::Brigades;
    if (const std::optional<NamedTemplate> named = templateOfName(file)) {
        if (named->map != mapIndex() || named->kind != kind) {
            prompter_.message(QStringLiteral("%1 is not a file of the open map and kind.")
                                  .arg(nativePath(file.filename())));
            return;
        }
    }
    Result<LoadedLandmarks> loaded = loadLandmarkFile(file);
    if (!loaded) {
        prompter_.message(QString::fromStdString(loaded.error().message()));
        return;
    }
    // The window names the file as the file system does; the core keeps Windows-1252 bytes.
    const QString name = nativePath(file.filename());
    compare_->start(std::move(loaded->set), toCp1252(name).value_or(pathText(file.filename())), kind);
    Image1->setOverlay([this](QImage &part, QRect partRect, QSize view, QSize bitmap) {
        compare_->paint(part, partRect, view, bitmap);
    });
    endComparison_->setEnabled(true);
    if (!differences_) {
        differences_ = new DifferencesWindow(this);
        connect(differences_, &DifferencesWindow::recordChosen, this, &TForm1::selectProblemRecord);
        connect(differences_, &DifferencesWindow::takeOther, this, &TForm1::takeOtherClick);
        connect(differences_, &DifferencesWindow::takeAll, this, &TForm1::takeAllClick);
    }
    differences_->showDifferences(name, compare_->differences());
    differences_->show();
    differences_->raise();
}

void TForm1::endComparisonClick()
{
    compare_->end();
    Image1->setOverlay({});
    endComparison_->setEnabled(false);
    if (differences_)
        differences_->hide();
}

void TForm1::takeOtherClick(const Difference &difference, bool wholeRecord)
{
    if (!compare_->active())
        return;
    const lmT &other = compare_->other();
    runStep(takeOtherStepName(state_, difference, wholeRecord), [&](EditorState &s) {
        return wholeRecord ? takeOtherRecord(s, other, difference) : takeOther(s, other, difference);
    });
}

void TForm1::takeAllClick(DifferenceKind kind)
{
    if (!compare_->active())
        return;
    const lmT &other = compare_->other();
    const std::vector<Difference> differences = compare_->differences();
    runStep(takeAllStepName(kind), [&](EditorState &s) { return takeAll(s, other, differences, kind); });
}

} // namespace vandor
