#include "mainwindow/navigation_list_typing.h"

#include "mainwindow/navigation_lines.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QStyle>
#include <QToolTip>

#include "platform/codepage.h"

namespace vandor {

NavigationListTyping::NavigationListTyping(QListWidget *list, const lmT &set, QObject *parent)
    : QObject(parent), list_(list), viewport_(list->viewport()), set_(set)
{
    list_->installEventFilter(this);
    viewport_->installEventFilter(this);
}

bool NavigationListTyping::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers commands = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
        const QString text = key->text();
        if (!(key->modifiers() & commands) && !text.isEmpty() && text.at(0).isPrint())
            return typed(text);
    }
    // The viewport is compared as kept: while the list is being destroyed its children still send
    // events, and the list is no list widget then.
    if (watched == viewport_ && event->type() == QEvent::ToolTip)
        return showWholeLine(event);
    // A click or leaving the list ends the letters typed so far.
    if ((watched == viewport_ && event->type() == QEvent::MouseButtonPress) ||
        (watched == list_ && event->type() == QEvent::FocusOut))
        search_.clear();
    return QObject::eventFilter(watched, event);
}

bool NavigationListTyping::typed(const QString &text)
{
    // Letters that follow each other within the system's typing interval search together from
    // the chosen line on; after a pause the search starts afresh from the line below it. One
    // letter typed over and over steps through the lines that start with it.
    const bool goesOn = sinceKey_.isValid() && sinceKey_.elapsed() < QApplication::keyboardInputInterval() &&
                        !search_.isEmpty();
    sinceKey_.start();
    const bool repeated =
        goesOn && search_ == QString(search_.size(), search_.at(0)) && text == search_.left(1);
    search_ = goesOn && !repeated ? search_ + text : text;
    const std::optional<std::string> prefix = toCp1252(repeated ? text : search_);
    if (!prefix)
        return true; // a character the code page cannot hold starts no name
    finder_.update(set_);
    const int current = list_->currentRow() + 1; // the chosen record, 0 when none
    const int from = goesOn && !repeated ? current : current + 1;
    const int found = finder_.nextStartingWith(*prefix, from);
    if (found != 0 && found <= list_->count() && found != current)
        emit recordChosen(found);
    return true;
}

bool NavigationListTyping::showWholeLine(QEvent *event)
{
    const auto *help = static_cast<QHelpEvent *>(event);
    QListWidgetItem *item = list_->itemAt(help->pos());
    if (!item)
        return false;
    // The text of a line starts after the item view's margin and needs one on its right too.
    const int margin = list_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list_) + 1;
    const QRect line = list_->visualItemRect(item);
    const int right = line.left() + 2 * margin + list_->fontMetrics().horizontalAdvance(item->text());
    if (line.left() >= 0 && right <= list_->viewport()->width())
        return false; // the line shows whole: no tooltip
    // A cut line of a de-activated record says both: its whole text and that it is de-activated.
    QString tip = item->text();
    const std::size_t n = static_cast<std::size_t>(list_->row(item)) + 1;
    if (n < set_.recs.size() && set_.recs[n].ncord < 0 && set_.recs[n].ecord < 0)
        tip += QStringLiteral("\n") + NavigationLineDelegate::kDeactivatedTip;
    QToolTip::showText(help->globalPos(), tip, list_->viewport(), line);
    return true;
}

} // namespace vandor
