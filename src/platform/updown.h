#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace vandor {

// An up-down control: two arrow buttons that step a position between limits, optionally tied to
// an edit box that shows the position. Unlike QSpinBox it tells its owner that a step is about to
// happen before the position moves (changing), with the position still the old one; handlers
// that copy the position therefore see the value before the click, as users of these windows
// expect. The Up and Down arrow keys in the tied edit box step it as a click on the up/right and
// the down/left arrow does. Setting the position from code emits nothing.
class UpDown : public QWidget {
    Q_OBJECT
public:
    explicit UpDown(Qt::Orientation orientation, QWidget *parent = nullptr);

    void setRange(int minimum, int maximum);
    void setIncrement(int increment) { increment_ = increment; }
    void setWrap(bool wrap) { wrap_ = wrap; }
    // Ties an edit box that shows the position (as plain decimal text) and whose Up and Down keys
    // step the control.
    void setAssociate(QLineEdit *edit);
    void setPosition(int position);

    int position() const { return position_; }
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    int increment() const { return increment_; }
    bool wraps() const { return wrap_; }
    Qt::Orientation orientation() const { return orientation_; }

    // One user step: +1 for the up/right arrow, -1 for the down/left arrow. Emits changing with
    // the old position first; a handler may veto the step by clearing *allow. Then the position
    // moves (wrapping or stopping at the limits) and changed follows when it did move.
    void step(int direction);

    QToolButton *upButton() const { return up_; }
    QToolButton *downButton() const { return down_; }

signals:
    void changing(int position, int direction, bool *allow);
    void changed(int position);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showPosition();

    Qt::Orientation orientation_;
    QToolButton *up_;
    QToolButton *down_;
    QLineEdit *associate_ = nullptr;
    int minimum_ = 0;
    int maximum_ = 100;
    int increment_ = 1;
    int position_ = 0;
    bool wrap_ = false;
};

} // namespace vandor
