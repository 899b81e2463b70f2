/*
 * Lists the undo history and moves the document to the position of the row clicked. The model
 * stores only the row count and reads names and position from the document on demand, so refresh()
 * has to follow a change in the history's length. A click changes nothing in the list itself; the
 * document's changed signal does that. A hidden window skips the signal, so it needs
 * showPosition() when shown again.
 */
#include "mainwindow/history_window.h"

#include <QBrush>
#include <QFont>
#include <QListView>
#include <QPalette>
#include <QVBoxLayout>

#include "platform/codepage.h"
#include "platform/document_signals.h"

namespace vandor {

HistoryModel::HistoryModel(DocumentSignals &document, QObject *parent)
    : QAbstractListModel(parent), document_(document), rows_(document.document().history().size() + 1)
{
}

int HistoryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_);
}

QVariant HistoryModel::data(const QModelIndex &index, int role) const
{
    const EditHistory &history = document_.document().history();
    const auto row = static_cast<std::size_t>(index.row());
    // Row size() is valid because "<empty>" takes row 0: three steps give rows 0 to 3. The live
    // size is checked, as rows_ may lag behind it until refresh().
    if (!index.isValid() || row > history.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return row == 0 ? QStringLiteral("<empty>") : fromCp1252(history.step(row - 1).name);
    case Qt::FontRole:
        // With five steps and index() 3, row 3, holding step(2), is bold and rows 4 and 5 are
        // greyed.
        if (row == history.index()) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::ForegroundRole:
        if (row > history.index())
            return QBrush(QPalette().color(QPalette::Disabled, QPalette::Text));
        return {};
    default:
        return {};
    }
}

void HistoryModel::refresh()
{
    // The reset clears the view's current index, so showPosition() sets it again afterwards.
    beginResetModel();
    rows_ = document_.document().history().size() + 1;
    endResetModel();
}

HistoryWindow::HistoryWindow(DocumentSignals &document, QWidget *parent)
    : QWidget(parent, Qt::Tool), document_(document), model_(new HistoryModel(document, this)),
      view_(new QListView(this))
{
    setObjectName(QStringLiteral("UndoHistory"));
    setWindowTitle(QStringLiteral("Undo history"));
    resize(260, 320);
    view_->setObjectName(QStringLiteral("historylist"));
    view_->setModel(model_);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(view_);
    // clicked comes only from the mouse, so setCurrentIndex() in showPosition() cannot trigger
    // another move.
    connect(view_, &QListView::clicked, this, [this](const QModelIndex &index) {
        document_.moveInHistory(static_cast<std::size_t>(index.row()));
    });
    // Every step may have changed the history; the list is read again while it is shown.
    connect(&document_, &DocumentSignals::changed, this, [this] {
        if (isVisible())
            showPosition();
    });
    showPosition();
}

void HistoryWindow::showPosition()
{
    model_->refresh();
    const QModelIndex current = model_->index(static_cast<int>(document_.document().history().index()));
    view_->setCurrentIndex(current);
    view_->scrollTo(current);
}

} // namespace vandor
