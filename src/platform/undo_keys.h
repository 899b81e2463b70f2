#pragma once

#include <functional>

#include <QObject>

class QAction;
class QWidget;

namespace vandor {

// The window's Undo and Redo keys in a text box: while the box holds no typing that is not stored
// yet (the user typed, then left the box or pressed Enter, or never typed), the keys of `undo`
// and `redo` run those actions, so that they take back changes to the landmarks and not the box's
// own text. While it holds such typing, the keys act on the box as usual.
class UndoKeys : public QObject {
public:
    // `holdsTyping` tells whether the box holds typing not stored yet. The actions' shortcuts are
    // read at each key, so they may be set later.
    UndoKeys(QWidget *box, QAction *undo, QAction *redo, std::function<bool()> holdsTyping);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *actionFor(QEvent *event) const;

    QAction *undo_;
    QAction *redo_;
    std::function<bool()> holdsTyping_;
};

} // namespace vandor
