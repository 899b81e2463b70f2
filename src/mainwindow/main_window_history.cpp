// Undo and redo in the main window: the "Edit" menu's Undo / Redo items named after the steps,
// the "Undo history" window, the caption's unsaved marker, and the panel, list and map shown
// again after the document restored a step.

#include <algorithm>

#include <QAction>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>

#include "editor/edit_mode.h"
#include "editor/start_lists.h"
#include "editor/working_records.h"
#include "mainwindow/history_window.h"
#include "mainwindow/main_window.h"
#include "platform/codepage.h"

namespace vandor {

namespace {

const QString kCaption = QStringLiteral("Vandor Land Mark Editor");

// True when a record's line in the navigation list reads differently after the change.
bool nameChanged(const RecordChange &change)
{
    constexpr std::size_t kNameAt = lmRec::kSize - lmRec::kNameSize;
    return !change.before ||
           !std::equal(change.after.begin() + kNameAt, change.after.end(), change.before->begin() + kNameAt);
}

} // namespace

void TForm1::buildHistoryMenu(QMenuBar *menu)
{
    auto *edit = menu->findChild<QMenu *>(QStringLiteral("EditMenu"));
    if (!edit) {
        edit = menu->addMenu(QStringLiteral("Edit"));
        edit->setObjectName(QStringLiteral("EditMenu"));
    }
    undoAction_ = edit->addAction(QStringLiteral("Undo"));
    undoAction_->setObjectName(QStringLiteral("Undo1"));
    undoAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    connect(undoAction_, &QAction::triggered, this, &TForm1::undoClick);
    redoAction_ = edit->addAction(QStringLiteral("Redo"));
    redoAction_->setObjectName(QStringLiteral("Redo1"));
    redoAction_->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    connect(redoAction_, &QAction::triggered, this, &TForm1::redoClick);
    QAction *history = edit->addAction(QStringLiteral("Undo history"));
    history->setObjectName(QStringLiteral("UndoHistory1"));
    connect(history, &QAction::triggered, this, &TForm1::historyClick);
    edit->addSeparator();

    connect(&document_, &DocumentSignals::changed, this, &TForm1::showHistoryState);
    connect(&document_, &DocumentSignals::historyMoved, this, &TForm1::showRestored);
    showHistoryState();
}

std::string TForm1::recordLabel(int n) const
{
    const lmRec *rec = n >= 1 ? recordAt(state_, n) : nullptr;
    return rec ? navigationLine(n, *rec) : std::string("Landmark");
}

void TForm1::showHistoryState()
{
    const EditHistory &history = document_.document().history();
    undoAction_->setEnabled(history.canUndo());
    undoAction_->setText(history.canUndo()
                             ? QStringLiteral("Undo ") + fromCp1252(history.step(history.index() - 1).name)
                             : QStringLiteral("Undo"));
    redoAction_->setEnabled(history.canRedo());
    redoAction_->setText(history.canRedo()
                             ? QStringLiteral("Redo ") + fromCp1252(history.step(history.index()).name)
                             : QStringLiteral("Redo"));
    // The caption is exactly the program's name while nothing is unsaved; the placeholder, which
    // the title bar shows as "*", is only there while something is.
    const bool modified = state_.modified;
    if (modified != isWindowModified() ||
        windowTitle() != (modified ? kCaption + QStringLiteral("[*]") : kCaption)) {
        setWindowTitle(modified ? kCaption + QStringLiteral("[*]") : kCaption);
        setWindowModified(modified);
    }
}

void TForm1::undoClick()
{
    document_.undo();
}

void TForm1::redoClick()
{
    document_.redo();
}

void TForm1::historyClick()
{
    if (!history_)
        history_ = new HistoryWindow(document_, this);
    history_->showPosition();
    history_->show();
    history_->raise();
    history_->activateWindow();
}

void TForm1::showRestored(const ChangeReport &report)
{
    const int row = state_.selLM - 1;
    // The list shows the names as committed: in edit mode a changed name waits for "Commit
    // changes", as it does when typed; a change of the record count shows at once.
    const bool relist =
        report.recordsBefore != report.recordsAfter ||
        (!state_.editMode && std::any_of(report.records.begin(), report.records.end(), nameChanged));
    EditOutcome out;
    if (relist)
        out = refillLMList(state_);
    else
        out.listRow = row < lmpicklist->count() ? row : -1;
    if (report.editStateChanged) {
        out.editMode = state_.editMode;
    }
    if (report.commentChanged) {
        const QSignalBlocker block(comment);
        comment->setText(QString::fromStdString(document_.document().comment()));
    }
    // The details display ends with the map drawn; with no record to show, the map alone. Only
    // the rows where a symbol changed are painted again: a step of one record repaints a few
    // dozen rows instead of the whole map.
    out.runDispLM = recordAt(state_, state_.selLM) != nullptr;
    out.redraw = Redraw::Changed;
    apply(out);
}

} // namespace vandor
