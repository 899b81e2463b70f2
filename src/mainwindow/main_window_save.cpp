// Saving back and restoring: "File" > "Save" (Ctrl+S) writes the set to the file it was read from,
// and a recovery copy of an earlier run is put back in place as unsaved changes.

#include <QAction>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>

#include "editor/map_load.h"
#include "editor/start_lists.h"
#include "exchange/recovery_copy.h"
#include "mainwindow/main_window.h"
#include "mainwindow/status_bar.h"
#include "platform/codepage.h"
#include "platform/controls.h"
#include "platform/prompter.h"

namespace vandor {

void TForm1::buildSaveMenu(QMenuBar *bar)
{
    // "Save" heads the "File" menu; the menu's other items follow it (buildExchangeMenu).
    QMenu *file = bar->findChild<QMenu *>(QStringLiteral("FileMenu"));
    if (!file) {
        file = bar->addMenu(QStringLiteral("File"));
        file->setObjectName(QStringLiteral("FileMenu"));
    }
    QAction *save = new QAction(QStringLiteral("Save"), file);
    save->setObjectName(QStringLiteral("Save"));
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    file->insertAction(file->actions().value(0, nullptr), save);
    connect(save, &QAction::triggered, this, &TForm1::saveClick);
}

std::optional<std::string> TForm1::commentForSave()
{
    std::optional<std::string> text = toCp1252(comment->text());
    if (!text)
        prompter_.message(
            QStringLiteral("The comment holds \"%1\", which a landmark file cannot store. Nothing was saved.")
                .arg(firstCharacterOutsideCp1252(comment->text())));
    return text;
}

void TForm1::saveClick()
{
    takeTypedText();
    if (!confirmSaveWithProblems())
        return;
    const std::optional<std::filesystem::path> &file = document_.document().sourceFile();
    if (!file) {
        savelndmrks();
        return;
    }
    const std::optional<std::string> text = commentForSave();
    if (!text)
        return;
    if (const Result<void> saved = document_.save(*file, *text).result; !saved)
        prompter_.message(QString::fromStdString(saved.error().message()));
    else
        status_->reportFileAction(EditorStatusBar::FileAction::Saved, state_.lmSet.count(), *file);
    recheckProblems();
}

bool TForm1::restoreRecoveredSet(const RecoveryCopy &copy)
{
    takeTypedText();
    if (!offerToSaveChanges())
        return false;
    const RecoveryOrigin &origin = copy.origin;
    filltemplate();
    {
        const QSignalBlocker b1(mapchoice), b2(mlfORmbf), b3(LMtemplate);
        mapchoice->setCurrentIndex(origin.map);
        mlfORmbf->setCurrentIndex(origin.kind == LandmarkKind::Landmarks ? 0 : 1);
        // A folder that is no longer found is shown as typed text, as a folder typed into the box.
        const QString entry = origin.templateEntry ? fileNameText(*origin.templateEntry) : QString();
        const int index = origin.templateEntry ? LMtemplate->findText(entry, Qt::MatchExactly) : -1;
        LMtemplate->setCurrentIndex(index);
        if (index < 0)
            LMtemplate->setEditText(entry);
    }
    writeChoice();
    const MapLoadPlan plan = planMapLoad(document_.document());

    document_.importSet(copy.set, comboItemIndex(gs));
    document_.document().setSourceFile(origin.sourceFile);
    showLoadedSet(elevationButtonCaption(state_.elevRaise), navigationLines(state_.lmSet));
    comment->setText(QString::fromStdString(copy.comment));
    if (const std::optional<std::filesystem::path> picture = chooseMapPicture(plan)) {
        showMapPicture(plan, *picture);
    } else {
        fillLotypeList();
        recheckProblems();
    }
    return true;
}

} // namespace vandor
