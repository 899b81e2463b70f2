// The editing controls of the main window. Each handler reads its control, runs the plain
// operation of src/editor over the working state and hands the outcome to apply(), which shows
// the message, writes captions and the list without running their handlers, redraws and runs the
// details display as the outcome asks.

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>

#include "editor/add_remove.h"
#include "editor/bulk_adjustments.h"
#include "editor/copy_paste.h"
#include "editor/edit_mode.h"
#include "editor/working_records.h"
#include "mainwindow/main_window.h"
#include "platform/codepage.h"
#include "platform/controls.h"
#include "platform/prompter.h"
#include "platform/typed_text.h"
#include "platform/undo_keys.h"

namespace vandor {

namespace {

// What the user typed, as the code page's bytes; a character outside it stays as UTF-8 bytes,
// which the integer conversion refuses like any other stray character.
std::string typedBytes(const QString &text)
{
    return toCp1252(text).value_or(text.toUtf8().toStdString());
}

// The text of the chosen entry of a combo box; empty when the typed text matches no entry.
std::string entryText(const QComboBox *box)
{
    const int index = comboItemIndex(box);
    return index < 0 ? std::string() : typedBytes(box->itemText(index));
}

// A caption of the core's (plain ASCII).
QString captionText(std::string_view caption)
{
    return QString::fromLatin1(caption.data(), static_cast<qsizetype>(caption.size()));
}

QString shown(const std::string &cp1252)
{
    return fromCp1252(cp1252);
}

} // namespace

void TForm1::connectEditingHandlers()
{
    connect(edLM, &QPushButton::clicked, this, &TForm1::editLM);
    connect(undoLM, &QPushButton::clicked, this, &TForm1::revertLM);
    connect(addLM, &QPushButton::clicked, this, &TForm1::addLndMark);
    connect(remLM, &QPushButton::clicked, this, &TForm1::delLM);
    connect(Lkey, &QPushButton::clicked, this, &TForm1::LkeyClick);
    connect(updown, &QCheckBox::clicked, this, &TForm1::updownClick);
    connect(tweak, &QPushButton::clicked, this, &TForm1::tweakClick);
    // A choice from a combo box's list changes the record at once; what the user types into it
    // is taken once, whole, on Enter or on leaving the box, never keystroke by keystroke (a
    // rotation typed as 400 would otherwise be stored as 4 and 40 on the way). The elevation and
    // the name are taken when the user leaves their box, and only when the user changed them.
    const std::pair<QComboBox *, void (TForm1::*)()> combos[] = {{side, &TForm1::chgSide},
                                                                 {Lotype, &TForm1::chgLotype},
                                                                 {Lofile, &TForm1::chgLofile},
                                                                 {LMrotation, &TForm1::chgrota}};
    for (const auto &[box, handler] : combos)
        typedTexts_.push_back(new TypedText(box, [this, handler = handler] { (this->*handler)(); }));
    typedTexts_.push_back(new TypedText(lndmrkname, [this] { chgLndmrkName(); }));
    typedTexts_.push_back(new TypedText(LMElev, [this] { chgLMelev(); }));
    // The comment is saved with the set: the user's change of it is a change to save.
    connect(comment, &QLineEdit::textChanged, this,
            [this](const QString &text) { document_.setComment(text.toStdString(), false); });
    connect(comment, &QLineEdit::textEdited, this,
            [this](const QString &text) { document_.setComment(text.toStdString(), true); });
    if (auto *item = zinzout->findChild<QAction *>(QStringLiteral("CopyObject1")))
        connect(item, &QAction::triggered, this, &TForm1::cpObj);
    if (auto *item = zinzout->findChild<QAction *>(QStringLiteral("PasteObject1")))
        connect(item, &QAction::triggered, this, &TForm1::pstObj);
    // Undo and Redo in the panel's text boxes and the comment reach the landmarks unless the box
    // holds typing not stored yet; the comment's typing is stored at every key.
    for (TypedText *typed : typedTexts_)
        new UndoKeys(typed->box(), undoAction_, redoAction_, [typed] { return typed->pending(); });
    new UndoKeys(comment, undoAction_, redoAction_, [] { return false; });
}

void TForm1::takeTypedText()
{
    for (TypedText *typed : typedTexts_)
        typed->takePending();
}

void TForm1::showRecordActive(bool active)
{
    remLM->setText(captionText(active ? kDeactivateCaption : kActivateCaption));
}

void TForm1::apply(const EditOutcome &outcome)
{
    if (!outcome.message.empty())
        prompter_.message(shown(outcome.message));
    if (outcome.editMode)
        edLM->setText(captionText(*outcome.editMode ? kCommitChangesCaption : kEditLandmarkCaption));
    if (outcome.recordActive)
        showRecordActive(*outcome.recordActive);
    if (outcome.elevationRaise)
        Lkey->setText(captionText(*outcome.elevationRaise ? kElevationUpCaption : kElevationDownCaption));
    // In edit mode the field controls and undoLM take input and the navigation list none; out of
    // it the other way round.
    if (outcome.editMode) {
        const bool on = *outcome.editMode;
        lmpicklist->setEnabled(!on);
        for (QWidget *w :
             {static_cast<QWidget *>(undoLM), static_cast<QWidget *>(side), static_cast<QWidget *>(Lotype),
              static_cast<QWidget *>(Lofile), static_cast<QWidget *>(lndmrkname),
              static_cast<QWidget *>(LMrotation), static_cast<QWidget *>(LMElev)})
            w->setEnabled(on);
    }
    if (outcome.listLines || outcome.appendListLine || outcome.listRow) {
        const QSignalBlocker block(lmpicklist);
        if (outcome.listLines) {
            lmpicklist->clear();
            QStringList lines;
            for (const std::string &line : *outcome.listLines)
                lines << shown(line);
            lmpicklist->addItems(lines);
        }
        if (outcome.appendListLine)
            lmpicklist->addItem(shown(*outcome.appendListLine));
        if (outcome.listRow)
            lmpicklist->setCurrentRow(*outcome.listRow);
    }
    {
        const QSignalBlocker b1(LMElev), b2(lndmrkname);
        if (outcome.keptElevationText)
            LMElev->setText(shown(*outcome.keptElevationText));
        if (outcome.keptName)
            lndmrkname->setText(shown(*outcome.keptName));
    }
    if (outcome.showStoredFields)
        showStoredFields();
    if (outcome.redraw == Redraw::Whole)
        draw(-1);
    else if (outcome.redraw == Redraw::OneRecord)
        draw(outcome.drawRecord);
    else if (outcome.redraw == Redraw::Changed && !outcome.runDispLM)
        redrawChanged();
    if (outcome.runDispLM)
        showDetails(outcome.redraw == Redraw::Changed ? Redraw::Changed : Redraw::Whole);
    enableSetPositionItems();
    recheckProblems();
}

void TForm1::editLM()
{
    runStep(std::string(state_.editMode ? kCommitChangesCaption : kEditLandmarkCaption),
            [](EditorState &s) { return vandor::editLM(s); });
}

void TForm1::revertLM()
{
    runStep("Undo Changes of " + recordLabel(state_.editRec),
            [](EditorState &s) { return vandor::revertLM(s); });
}

void TForm1::chgSide()
{
    runStep("Side of " + recordLabel(state_.editRec),
            [position = comboItemIndex(side)](EditorState &s) { return vandor::chgSide(s, position); });
}

void TForm1::chgLotype()
{
    runStep("Type of " + recordLabel(state_.editRec),
            [position = comboItemIndex(Lotype)](EditorState &s) { return vandor::chgLotype(s, position); });
}

void TForm1::chgLofile()
{
    // The map shows the record as it was before this change.
    draw(-1);
    runStep("LO file of " + recordLabel(state_.editRec),
            [text = entryText(Lofile)](EditorState &s) { return vandor::chgLofile(s, text); });
}

void TForm1::chgrota()
{
    runStep("Rotation of " + recordLabel(state_.selLM),
            [text = entryText(LMrotation)](EditorState &s) { return vandor::chgrota(s, text); });
}

void TForm1::chgLMelev()
{
    runStep("Elevation of " + recordLabel(state_.editRec),
            [text = typedBytes(LMElev->text())](EditorState &s) { return vandor::chgLMelev(s, text); });
}

void TForm1::chgLndmrkName()
{
    runStep("Name of " + recordLabel(state_.editRec),
            [text = lndmrkname->text().toStdString()](EditorState &s) { return chgLndmrkNameUtf8(s, text); });
}

void TForm1::addLndMark()
{
    runStep("Add Landmark", [position = comboItemIndex(mapchoice)](EditorState &s) {
        return vandor::addLndMark(s, position);
    });
}

void TForm1::delLM()
{
    const lmRec *rec = recordAt(state_, state_.selLM);
    runStep(std::string(rec && rec->isDeactivated() ? "Activate " : "De-activate ") +
                recordLabel(state_.selLM),
            [](EditorState &s) { return vandor::delLM(s); });
}

void TForm1::LkeyClick()
{
    runStep((updown->isChecked() ? "Raise elevations by " : "Lower elevations by ") +
                typedBytes(upordown->text()),
            [raise = updown->isChecked(), text = typedBytes(upordown->text())](EditorState &s) {
                return vandor::LkeyClick(s, raise, text);
            });
}

void TForm1::updownClick()
{
    runStep("Elevation direction",
            [raise = updown->isChecked()](EditorState &s) { return vandor::updownClick(s, raise); });
}

void TForm1::tweakClick()
{
    runStep("Random angle of " + entryText(objtype),
            [position = comboItemIndex(objtype), text = typedBytes(randangle->text())](EditorState &s) {
                return vandor::tweakClick(s, position, text);
            });
}

void TForm1::cpObj()
{
    runStep("Copy Object", [](EditorState &s) { return vandor::cpObj(s); });
}

void TForm1::pstObj()
{
    runStep("Paste to " + recordLabel(state_.selLM), [this](EditorState &s) {
        return vandor::pstObj(
            s, [this](const std::string &question) { return prompter_.askYesNo(shown(question)); });
    });
}

bool TForm1::offerToSaveChanges()
{
    if (!state_.modified)
        return true;
    switch (prompter_.askSaveChanges(
        QStringLiteral("The landmarks have changed since they were loaded or saved. Save them first?"))) {
    case Prompter::SaveChoice::Save:
        savelndmrks();
        return !state_.modified; // a cancelled or failed save keeps the work open
    case Prompter::SaveChoice::Discard:
        return true;
    case Prompter::SaveChoice::Cancel:
        break;
    }
    return false;
}

void TForm1::closeEvent(QCloseEvent *event)
{
    takeTypedText();
    if (!offerToSaveChanges()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

} // namespace vandor
