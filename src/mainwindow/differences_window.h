#pragma once

#include <vector>

#include <QWidget>

#include "compare/landmark_compare.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace vandor {

// The Differences window: the differences of the open set against the compared file, one line
// each (record, kind, field, the other file's value, the open set's, the distance of a move),
// sortable by any column; a double-click asks for its record to be selected. "Take other" takes the
// chosen line's field (or record) across, "Take other record" the whole record, "Take all" every
// difference of the chosen line's kind. It only shows what it is given and asks for the rest.
class DifferencesWindow : public QWidget {
    Q_OBJECT
public:
    explicit DifferencesWindow(QWidget *parent = nullptr);

    // Replaces the lines, keeping the column the user sorted by and, where it is still there, the
    // chosen line's record and field.
    void showDifferences(const QString &otherName, const std::vector<Difference> &differences);

    // The difference of the chosen line, none when no line is chosen.
    const Difference *chosen() const;

signals:
    void recordChosen(int record);
    void takeOther(const vandor::Difference &difference, bool wholeRecord);
    void takeAll(vandor::DifferenceKind kind);

private:
    void enableButtons();

    QLabel *summary_;
    QTreeWidget *list_;
    QPushButton *takeOther_, *takeRecord_, *takeAll_;
    std::vector<Difference> differences_;
};

} // namespace vandor
