// Selection and details of the main window: the click on the map, the navigation list and the
// details display. The work is done by the plain functions of editor/map_click.h and
// editor/landmark_details.h; these handlers move their results into the controls.

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>

#include "editor/add_remove.h"
#include "editor/landmark_details.h"
#include "editor/map_click.h"
#include "mainwindow/main_window.h"
#include "mainwindow/navigation_list_typing.h"
#include "platform/codepage.h"
#include "platform/map_image_widget.h"

namespace vandor {

namespace {

// The memos hold lines; the core writes them with CR LF between them as the files do.
QString memoText(const std::string &crlfLines)
{
    return fromCp1252(crlfLines).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

void TForm1::connectSelectionHandlers()
{
    connect(Image1, &MapImageWidget::pressed, this, [this](int x, int y, Qt::MouseButton) { mdown(x, y); });
    // A double click has no effect of its own: each of its presses already runs mdown.
    connect(lmpicklist, &QListWidget::itemClicked, this, [this](QListWidgetItem *) { dispLM(); });
    lmpicklist->installEventFilter(this); // the arrow keys choose an entry as a click does
    // Typed letters choose the line whose name starts with them; watching the list after the
    // window does, it sees the keys first.
    auto *typing = new NavigationListTyping(lmpicklist, state_.lmSet, this);
    connect(typing, &NavigationListTyping::recordChosen, this, &TForm1::selectProblemRecord);
    if (auto *item = zinzout->findChild<QAction *>(QStringLiteral("SelectlastSearch1")))
        connect(item, &QAction::triggered, this, &TForm1::SelectlastSearch1Click);
    // The name box takes at most 39 typed characters, but shows a stored name of 40 whole: its
    // limit is raised to the shown name's length and comes back once the user shortens it.
    connect(lndmrkname, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (text.size() <= kTypedNameLength)
            lndmrkname->setMaxLength(kTypedNameLength);
    });
}

bool TForm1::selectionEvent(QObject *watched, QEvent *event)
{
    if (watched != lmpicklist || event->type() != QEvent::KeyPress || forwardingListKey_)
        return false;
    // Let the list handle the key first; when it moved the chosen entry, show its details as a
    // click would. The list's own change signal also fires when code sets the entry, so it
    // cannot tell the user's choice apart.
    const int before = lmpicklist->currentRow();
    forwardingListKey_ = true;
    QCoreApplication::sendEvent(lmpicklist, event);
    forwardingListKey_ = false;
    if (lmpicklist->currentRow() != before && lmpicklist->isEnabled())
        dispLM();
    return true;
}

void TForm1::mdown(int x, int y)
{
    const MapCalibration &cal = state_.calibration.map(mapIndex());
    const MapClick click = document_
                               .apply("Move of " + recordLabel(state_.editRec),
                                      [&](EditorState &s) { return mapClick(s, lastClick_, x, y, cal); })
                               .result;
    const QPoint origin = ScrollBox1->viewport()->mapToGlobal(QPoint(0, 0));
    Label12->setText(QString::fromStdString(click.distanceText) +
                     QStringLiteral(" clnt:%1 %2").arg(origin.x()).arg(origin.y()));
    lolat->setText(QString::fromStdString(click.lolatText));
    if (click.relocated) {
        // Only the map follows the move; the details keep the old position until shown again.
        debugd->setPlainText(debugd->toPlainText() + memoText(click.relocationText));
        draw(-1);
        return;
    }
    Image1->setToolTip(QString());
    if (click.edit2Text)
        Edit2->setText(QString::fromStdString(*click.edit2Text));
    if (click.missText)
        debugd->setPlainText(memoText(*click.missText));
    if (click.hit != 0) {
        const lmRec &r = state_.lmSet.recs[static_cast<std::size_t>(click.hit)];
        const QStringList lines = {side->itemText(r.side), Lotype->itemText(r.lotype),
                                   fromCp1252(r.nameText()),
                                   QStringLiteral("Click Navigation list to select...")};
        Image1->setToolTip(lines.join(QStringLiteral("\r\n")));
        lmpicklist->setCurrentRow(click.hit - 1); // selLM follows; the details do not
    } else if (state_.lmSet.count() == 0) {
        lmpicklist->setCurrentRow(-1);
        document_.select(0);
    }
}

void TForm1::relocateLM(int n, int x, int y)
{
    const MapCalibration &cal = state_.calibration.map(mapIndex());
    const std::string text = document_
                                 .apply("Move of " + recordLabel(n),
                                        [&](EditorState &s) { return vandor::relocateLM(s, n, x, y, cal); })
                                 .result;
    debugd->setPlainText(debugd->toPlainText() + memoText(text));
    draw(-1);
    recheckProblems();
}

void TForm1::SelectlastSearch1Click()
{
    dispLM();
}

void TForm1::dispLM()
{
    showDetails(Redraw::Whole);
}

void TForm1::showFields(const LandmarkDetails &d)
{
    {
        // Filling the panel is not a user's change: none of the field operations may run.
        const QSignalBlocker b1(side), b2(Lotype), b3(Lofile), b4(LMrotation), b5(LMElev), b6(lndmrkname);
        side->setCurrentIndex(d.sidePosition < side->count() ? d.sidePosition : -1);
        Lotype->setCurrentIndex(d.lotypePosition < Lotype->count() ? d.lotypePosition : -1);
        Lofile->setCurrentIndex(Lofile->findText(QString::fromStdString(d.loFile), Qt::MatchFixedString));
        LMrotation->setCurrentIndex(d.rotationEntry
                                        ? LMrotation->findText(QString::fromStdString(*d.rotationEntry),
                                                               Qt::MatchFixedString | Qt::MatchCaseSensitive)
                                        : -1);
        LMElev->setText(QString::fromStdString(d.elevText));
        const QString name = fromCp1252(d.name);
        lndmrkname->setMaxLength(std::max<int>(kTypedNameLength, static_cast<int>(name.size())));
        lndmrkname->setText(name);
    }
    writeChoice(); // the record's LO file
}

void TForm1::showStoredFields()
{
    if (const std::optional<LandmarkDetails> d =
            landmarkDetails(view(), state_.calibration.map(mapIndex()), isLandmarkKind()))
        showFields(*d);
}

void TForm1::showDetails(Redraw redraw)
{
    const std::optional<LandmarkDetails> d =
        landmarkDetails(view(), state_.calibration.map(mapIndex()), isLandmarkKind());
    if (!d)
        return;
    if (d->recordActive)
        showRecordActive(*d->recordActive);
    // The scroll bars keep the positions within their range.
    if (d->scrolls) {
        ScrollBox1->horizontalScrollBar()->setValue(d->scrollX);
        ScrollBox1->verticalScrollBar()->setValue(d->scrollY);
    }
    LMdata->setPlainText(memoText(d->lmdata));
    debugd->setPlainText(memoText(d->debugd));
    showFields(*d);
    if (redraw == Redraw::Changed)
        redrawChanged();
    else
        draw(-1);
}

} // namespace vandor
