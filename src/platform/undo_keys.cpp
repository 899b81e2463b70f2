#include "platform/undo_keys.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

namespace vandor {

UndoKeys::UndoKeys(QWidget *box, QAction *undo, QAction *redo, std::function<bool()> holdsTyping)
    : QObject(box), undo_(undo), redo_(redo), holdsTyping_(std::move(holdsTyping))
{
    box->installEventFilter(this);
}

QAction *UndoKeys::actionFor(QEvent *event) const
{
    const QKeySequence pressed(static_cast<QKeyEvent *>(event)->keyCombination());
    for (QAction *action : {undo_, redo_})
        if (action && action->shortcuts().contains(pressed))
            return action;
    return nullptr;
}

bool UndoKeys::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    QAction *action = actionFor(event);
    if (!action || holdsTyping_())
        return QObject::eventFilter(watched, event);
    if (type == QEvent::ShortcutOverride) {
        // The key comes to the box as a key press instead of running the window's shortcut, so
        // that it is handled the same way whatever the box itself would do with it.
        event->accept();
        return true;
    }
    if (action->isEnabled())
        action->trigger();
    return true;
}

} // namespace vandor
