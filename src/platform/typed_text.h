#pragma once

#include <functional>

#include <QObject>

class QComboBox;
class QLineEdit;
class QWidget;

namespace vandor {

// Text typed into a box is taken once, with the whole text, when the user is done with it: on
// leaving the box for another control (switching to another window or opening a menu does not
// leave it), on Enter in a combo box, or when the window asks for it before a save, a load or a
// close. Only a text the user changed since it was last taken or set by code is taken, so a box
// merely clicked into and out of, or one still showing what the program put there, gives nothing.
// The "changed by the user" flag is QLineEdit's modified flag: each user's edit (textEdited) sets
// it, setText (and so a combo box's choice made by code) clears it. Connect other handlers of
// textEdited before creating this.
class TypedText : public QObject {
public:
    // An edit box: its handler runs when the user leaves it.
    TypedText(QLineEdit *box, std::function<void()> take);
    // An editable combo box: a choice from its list runs the handler at once; typed text runs it
    // on Enter or when the user leaves the box.
    TypedText(QComboBox *box, std::function<void()> take);

    // The user changed the text and it has not been taken yet.
    bool pending() const;
    // Runs the handler when the text is pending; it is then no longer pending.
    void takePending();
    // The owner of the handler goes away: nothing is taken from now on.
    void stop() { take_ = nullptr; }
    // The box watched: the edit box, or the combo box.
    QWidget *box() const { return box_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void markUserEdits();

    QWidget *box_;
    QLineEdit *edit_;
    std::function<void()> take_;
    bool takesEnter_;
};

} // namespace vandor
