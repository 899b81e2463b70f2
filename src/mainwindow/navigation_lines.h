#pragma once

#include <QStyledItemDelegate>

#include "landmarks/landmark_record.h"

namespace vandor {

// How the navigation list draws its lines: each at the stated item height, and the line of a
// de-activated record (both coordinates negative) greyed, with a tooltip saying so. The text of
// a line is never changed. Line k shows record k + 1 of `set`, read at every paint.
class NavigationLineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    NavigationLineDelegate(int height, const lmT &set, QObject *parent);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    static const QString kDeactivatedTip;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    bool deactivated(const QModelIndex &index) const;

    int height_;
    const lmT &set_;
};

} // namespace vandor
