#include "platform/typed_text.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace vandor {

TypedText::TypedText(QLineEdit *box, std::function<void()> take)
    : QObject(box), box_(box), edit_(box), take_(std::move(take)), takesEnter_(false)
{
    box_->installEventFilter(this);
    markUserEdits();
}

TypedText::TypedText(QComboBox *box, std::function<void()> take)
    : QObject(box), box_(box), edit_(box->lineEdit()), take_(std::move(take)), takesEnter_(true)
{
    // What the user typed is taken as typed: Qt's inline completion would put the rest of the
    // first matching entry behind the cursor (9 would be taken as 90) and, through setText, clear
    // the flag that tells the user's text from the program's.
    box->setCompleter(nullptr);
    // The combo box holds the focus and hands its keys to its edit part; a test or an input
    // method may also talk to the edit part directly.
    box_->installEventFilter(this);
    edit_->installEventFilter(this);
    markUserEdits();
    connect(box, &QComboBox::activated, this, [this] {
        edit_->setModified(false);
        if (take_)
            take_();
    });
}

void TypedText::markUserEdits()
{
    // A handler of the same edit that changes a setting of the box (its maximum length) goes
    // through setText inside QLineEdit and clears the flag: each user's edit sets it again.
    connect(edit_, &QLineEdit::textEdited, this, [this] { edit_->setModified(true); });
}

bool TypedText::pending() const
{
    return take_ && edit_->isModified();
}

void TypedText::takePending()
{
    if (!pending())
        return;
    edit_->setModified(false); // before the handler, which may ask a question or set the box
    take_();
}

bool TypedText::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != box_ && watched != edit_)
        return false;
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            takePending();
    } else if (takesEnter_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter only takes the typed text: the box's own handling of the key would run the
            // choice a second time when the text names an entry.
            takePending();
            return true;
        }
    }
    return false;
}

} // namespace vandor
