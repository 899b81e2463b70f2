#pragma once

#include <functional>
#include <vector>

#include <QWidget>

#include "editor/landmark_finder.h"
#include "landmarks/landmark_record.h"

class QLineEdit;
class QTreeView;

namespace vandor {

class FinderResults;

// The finder: a text box and the records that match what it holds (number, name, side, type),
// narrowed at every keystroke. Up and Down in the box move in the results; Enter or a
// double-click asks for the record to be selected. It reads the set the main window owns and
// selects nothing itself: the main window selects as a click on the record's list line does.
class FinderWindow : public QWidget {
    Q_OBJECT
public:
    // `set` is the main window's landmark set, read at every query; `kind` tells how the type
    // column reads.
    FinderWindow(const lmT &set, std::function<LandmarkKind()> kind, QWidget *parent = nullptr);
    ~FinderWindow() override;

    // Runs the query again over the set as it is now (after a load or an edit).
    void refresh();
    // The records listed, in their order.
    const std::vector<int> &results() const;

signals:
    void recordChosen(int record);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void chooseCurrent();

    const lmT &set_;
    std::function<LandmarkKind()> kind_;
    LandmarkFinder finder_;
    QLineEdit *query_;
    QTreeView *list_;
    FinderResults *model_;
};

} // namespace vandor
