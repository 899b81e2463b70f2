#pragma once

#include <cstddef>

#include <QAbstractListModel>
#include <QWidget>

class QListView;

namespace vandor {

class DocumentSignals;

// The document's undo history as a list: "<empty>" for the state before the first step, then
// the name of every step, the current position marked and the steps that can be redone shown
// greyed.
class HistoryModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit HistoryModel(DocumentSignals &document, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Reads the history again after a step.
    void refresh();

private:
    DocumentSignals &document_;
    std::size_t rows_ = 1;
};

// "Undo history": a click on a line goes back or forward to the state after that step ("<empty>":
// before the first one).
class HistoryWindow : public QWidget {
    Q_OBJECT
public:
    explicit HistoryWindow(DocumentSignals &document, QWidget *parent = nullptr);
    QListView *view() const { return view_; }
    // Reads the history again and marks the current position.
    void showPosition();

private:
    DocumentSignals &document_;
    HistoryModel *model_;
    QListView *view_;
};

} // namespace vandor
