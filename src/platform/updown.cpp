/*
 * Holds a whole number within a range and steps it by two arrow buttons or by the Up and Down keys
 * of an associated edit box. Clicks and keys meet in step(), which asks through `changing`, moves
 * the number, shows it and then emits `changed`. setPosition and setRange emit neither signal. The
 * number flows one way, from position_ into the box; text typed there is not read back here.
 */
#include "platform/updown.h"

#include <algorithm>

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace vandor {

UpDown::UpDown(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent), orientation_(orientation), up_(new QToolButton(this)), down_(new QToolButton(this))
{
    const bool horizontal = orientation == Qt::Horizontal;
    up_->setArrowType(horizontal ? Qt::RightArrow : Qt::UpArrow);
    down_->setArrowType(horizontal ? Qt::LeftArrow : Qt::DownArrow);
    up_->setObjectName(QStringLiteral("up"));
    down_->setObjectName(QStringLiteral("down"));
    for (QToolButton *b : {up_, down_}) {
        b->setAutoRepeat(true);
        // Clicking an arrow leaves the focus where it was, for instance in the edit box.
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(up_, &QToolButton::clicked, this, [this] { step(+1); });
    connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
}

void UpDown::setRange(int minimum, int maximum)
{
    minimum_ = minimum;
    // A range given backwards shrinks to its minimum (5 to 2 becomes 5 to 5), because std::clamp
    // needs ordered bounds.
    maximum_ = std::max(minimum, maximum);
    setPosition(position_);
}

void UpDown::setAssociate(QLineEdit *edit)
{
    if (associate_)
        associate_->removeEventFilter(this);
    associate_ = edit;
    if (associate_)
        associate_->installEventFilter(this);
    showPosition();
}

void UpDown::setPosition(int position)
{
    position_ = std::clamp(position, minimum_, maximum_);
    showPosition();
}

void UpDown::step(int direction)
{
    bool allow = true;
    // A listener refuses the step by writing false through the pointer. It must be connected
    // directly, since the flag is a local read right after the emit.
    emit changing(position_, direction, &allow);
    if (!allow)
        return;
    // Worked out in 64 bits, so a position near the limits of int cannot overflow.
    const long long target =
        static_cast<long long>(position_) + static_cast<long long>(direction) * increment_;
    int next = position_;
    // A step past the end lands exactly on a bound: in 0 to 10, from 9 by 3, the target 12 gives 0
    // with wrap_ and 10 without.
    if (target > maximum_)
        next = wrap_ ? minimum_ : maximum_;
    else if (target < minimum_)
        next = wrap_ ? maximum_ : minimum_;
    else
        next = static_cast<int>(target);
    // At the end of the range `changing` has been emitted, but `changed` does not follow.
    if (next == position_)
        return;
    position_ = next;
    showPosition();
    emit changed(position_);
}

bool UpDown::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == associate_ && event->type() == QEvent::KeyPress) {
        // Up steps as the up (or right) arrow does, Down as the down (or left) arrow, whatever
        // the orientation; a held key repeats like a held button.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            step(key == Qt::Key_Up ? +1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void UpDown::resizeEvent(QResizeEvent *)
{
    // The second button takes the odd pixel: a width of 17 gives 8 to down_ and 9 to up_.
    if (orientation_ == Qt::Horizontal) {
        const int half = width() / 2;
        down_->setGeometry(0, 0, half, height());
        up_->setGeometry(half, 0, width() - half, height());
    } else {
        const int half = height() / 2;
        up_->setGeometry(0, 0, width(), half);
        down_->setGeometry(0, half, width(), height() - half);
    }
}

void UpDown::showPosition()
{
    if (associate_)
        associate_->setText(QString::number(position_));
}

} // namespace vandor
