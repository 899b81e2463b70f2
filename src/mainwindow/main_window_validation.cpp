// Validation in the main window: the "Edit" menu's "Validate", the Problems window kept up to date
// while it is open, and the question before a set with errors is saved.

#include <QAction>
#include <QKeySequence>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>

#include "common/template_folder.h"
#include "mainwindow/main_window.h"
#include "mainwindow/problems_window.h"
#include "objects/lo_file.h"
#include "platform/codepage.h"
#include "platform/controls.h"
#include "platform/prompter.h"

namespace vandor {

namespace {

// More changed records than this (a bulk step, a paste over many) are checked again whole: the
// full check is then cheaper than re-checking one record at a time.
constexpr std::size_t kIncrementalLimit = 256;

bool sameFrame(const MapCalibration &a, const MapCalibration &b)
{
    return a.topLat == b.topLat && a.leftLon == b.leftLon && a.latSpan == b.latSpan &&
           a.lonSpan == b.lonSpan && a.baseLat == b.baseLat;
}

bool sameSettings(const ValidationSettings &a, const ValidationSettings &b)
{
    return a.kind == b.kind && sameFrame(a.calibration, b.calibration) && a.loFolder == b.loFolder &&
           a.loFolderName == b.loFolderName && a.countAsRead == b.countAsRead;
}

} // namespace

void TForm1::buildValidationMenu(QMenuBar *menu)
{
    // The "Edit" menu is shared with the other commands beyond the stated window; whoever comes
    // first creates it after "About".
    auto *edit = menu->findChild<QMenu *>(QStringLiteral("EditMenu"));
    if (!edit) {
        edit = menu->addMenu(QStringLiteral("Edit"));
        edit->setObjectName(QStringLiteral("EditMenu"));
    }
    QAction *validate = edit->addAction(QStringLiteral("Validate"));
    validate->setObjectName(QStringLiteral("Validate1"));
    validate->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
    connect(validate, &QAction::triggered, this, &TForm1::validateClick);
}

ValidationSettings TForm1::validationSettings(bool freshLoFiles)
{
    ValidationSettings settings;
    settings.kind = isLandmarkKind() ? LandmarkKind::Landmarks : LandmarkKind::Brigades;
    settings.calibration = state_.calibration.map(mapIndex());
    const std::optional<std::string> entry = templateEntry();
    settings.loFolder = vandor::templateFolderPath(programFolder_, entry);
    // The folder is listed once and its index kept for the re-checks while the Problems window is
    // open; "Validate" and the question before a save list it again.
    if (freshLoFiles || !loFiles_ || loFilesFolder_ != *settings.loFolder) {
        loFiles_ = std::make_shared<const LoFileIndex>(LoFileIndex::ofFolder(*settings.loFolder));
        loFilesFolder_ = *settings.loFolder;
    }
    settings.loFiles = loFiles_;
    settings.loFolderName =
        entry ? toCp1252(fileNameText(*entry)).value_or(*entry) : std::string("."); // message text
    settings.countAsRead = state_.countAsRead;
    return settings;
}

void TForm1::runFullCheck(bool freshLoFiles)
{
    validator_ = std::make_unique<Validator>(validationSettings(freshLoFiles));
    validator_->checkAll(state_.lmSet);
    checkedRecords_ = state_.lmSet.recs;
}

void TForm1::showProblems()
{
    problems_->showFindings(validator_->findings(), validator_->count(FindingLevel::Error),
                            validator_->count(FindingLevel::Warning), validator_->count(FindingLevel::Info));
}

void TForm1::validateClick()
{
    if (!problems_) {
        problems_ = new ProblemsWindow(this);
        connect(problems_, &ProblemsWindow::recordChosen, this, &TForm1::selectProblemRecord);
    }
    // The LO files on disk may have changed since the last check: "Validate" always lists the
    // folder again and checks whole.
    runFullCheck(true);
    showProblems();
    problems_->show();
    problems_->raise();
    problems_->activateWindow();
}

void TForm1::recheckProblems()
{
    if (!problems_ || !problems_->isVisible())
        return;
    const std::vector<lmRec> &recs = state_.lmSet.recs;
    if (!validator_ || !sameSettings(validator_->settings(), validationSettings()) ||
        recs.size() < checkedRecords_.size()) {
        runFullCheck();
        showProblems();
        return;
    }
    std::vector<int> changed;
    for (std::size_t n = 1; n < recs.size(); ++n)
        if (n >= checkedRecords_.size() || !(recs[n] == checkedRecords_[n]))
            changed.push_back(static_cast<int>(n));
    if (changed.size() > kIncrementalLimit) {
        runFullCheck();
    } else {
        checkedRecords_.resize(recs.size());
        for (int n : changed) {
            validator_->recheckRecord(state_.lmSet, n);
            checkedRecords_[static_cast<std::size_t>(n)] = recs[static_cast<std::size_t>(n)];
        }
        if (changed.empty())
            return;
    }
    showProblems();
}

void TForm1::selectProblemRecord(int n)
{
    // The path of a click on the record's line: the line becomes the chosen one, then the
    // details display runs. In edit mode the list takes no clicks, and neither does this.
    if (n < 1 || n > lmpicklist->count() || !lmpicklist->isEnabled())
        return;
    lmpicklist->setCurrentRow(n - 1);
    dispLM();
    activateWindow();
}

bool TForm1::confirmSaveWithProblems()
{
    std::size_t errors = 0;
    if (problems_ && problems_->isVisible()) {
        recheckProblems();
        errors = validator_->count(FindingLevel::Error);
    } else {
        Validator validator(validationSettings(true));
        validator.checkAll(state_.lmSet);
        errors = validator.count(FindingLevel::Error);
    }
    if (errors == 0)
        return true;
    const QString text = errors == 1 ? QStringLiteral("1 error found. Save anyway?")
                                     : QStringLiteral("%1 errors found. Save anyway?").arg(errors);
    switch (prompter_.askSaveWithProblems(text)) {
    case Prompter::ProblemsChoice::Save:
        return true;
    case Prompter::ProblemsChoice::ShowProblems:
        validateClick();
        return false;
    case Prompter::ProblemsChoice::Cancel:
        break;
    }
    return false;
}

} // namespace vandor
