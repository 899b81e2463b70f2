/*
 * Styles the navigation list's lines from the records themselves. Both the greying and the tooltip
 * ask deactivated(), which reads the set afresh on each call, so a changed record needs only a
 * repaint of its line.
 */
#include "mainwindow/navigation_lines.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

namespace vandor {

const QString NavigationLineDelegate::kDeactivatedTip =
    QStringLiteral("De-activated: not in the game until activated again");

NavigationLineDelegate::NavigationLineDelegate(int height, const lmT &set, QObject *parent)
    : QStyledItemDelegate(parent), height_(height), set_(set)
{
}

QSize NavigationLineDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
}

bool NavigationLineDelegate::deactivated(const QModelIndex &index) const
{
    // Row 4 stands for record 5. The bound check covers a list that for a moment has more lines
    // than the set has records.
    const std::size_t n = static_cast<std::size_t>(index.row()) + 1;
    if (!index.isValid() || n >= set_.recs.size())
        return false;
    const lmRec &rec = set_.recs[n];
    return rec.ncord < 0 && rec.ecord < 0;
}

void NavigationLineDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // The base class fills the option from the index first; greying before it could be overwritten
    // by the item's own colours.
    QStyledItemDelegate::initStyleOption(option, index);
    if (!deactivated(index))
        return;
    const QColor grey = option->palette.color(QPalette::Disabled, QPalette::Text);
    option->palette.setColor(QPalette::Text, grey);
    option->palette.setColor(QPalette::WindowText, grey);
}

bool NavigationLineDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                       const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // Other lines and other help events keep the standard handling.
    if (event->type() == QEvent::ToolTip && deactivated(index)) {
        QToolTip::showText(event->globalPos(), kDeactivatedTip, view, option.rect);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

} // namespace vandor
