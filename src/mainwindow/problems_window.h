#pragma once

#include <vector>

#include <QWidget>

#include "checks/validation.h"

class QLabel;
class QTreeWidget;

namespace vandor {

// The Problems window: the findings of the checks, one line each (level, record, message),
// sortable by any column; a double-click asks for its record to be selected. It only shows what
// it is given: the main window runs the checks and re-runs them after every change.
class ProblemsWindow : public QWidget {
    Q_OBJECT
public:
    explicit ProblemsWindow(QWidget *parent = nullptr);

    // Replaces the lines, keeping the column the user sorted by.
    void showFindings(const std::vector<Finding> &findings, std::size_t errors, std::size_t warnings,
                      std::size_t infos);

signals:
    // A line was double-clicked; 0 for a finding about the whole file.
    void recordChosen(int record);

private:
    QTreeWidget *list_;
    QLabel *summary_;
};

} // namespace vandor
