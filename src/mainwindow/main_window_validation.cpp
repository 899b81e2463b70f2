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
#include "mainwindow/validation_session.h"
#include "objects/lo_file.h"
#include "platform/codepage.h"
#include "platform/controls.h"
#include "platform/prompter.h"

namespace vandor {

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

ValidationSettings TForm1::validationChoice()
{
    ValidationSettings settings;
    settings.kind = isLandmarkKind() ? LandmarkKind::Landmarks : LandmarkKind::Brigades;
    settings.calibration = state_.calibration.map(mapIndex());
    const std::optional<std::string> entry = templateEntry();
    settings.loFolder = vandor::templateFolderPath(programFolder_, entry);
    settings.loFolderName =
        entry ? toCp1252(fileNameText(*entry)).value_or(*entry) : std::string("."); // message text
    settings.countAsRead = state_.countAsRead;
    return settings;
}

void TForm1::showProblems()
{
    const Validator &validator = *validation_->validator();
    problems_->showFindings(validator.findings(), validator.count(FindingLevel::Error),
                            validator.count(FindingLevel::Warning), validator.count(FindingLevel::Info));
}

void TForm1::validateClick()
{
    if (!problems_) {
        problems_ = new ProblemsWindow(this);
        connect(problems_, &ProblemsWindow::recordChosen, this, &TForm1::selectProblemRecord);
    }
    // The LO files on disk may have changed since the last check: "Validate" always lists the
    // folder again and checks whole.
    validation_->checkAll(true);
    showProblems();
    problems_->show();
    problems_->raise();
    problems_->activateWindow();
}

void TForm1::recheckProblems()
{
    if (!problems_ || !problems_->isVisible())
        return;
    if (validation_->update())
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
        errors = validation_->validator()->count(FindingLevel::Error);
    } else {
        errors = validation_->errorsOfFreshCheck();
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
