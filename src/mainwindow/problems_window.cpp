/*
 * Shows check findings as a sortable table and reports double-clicked records. showFindings()
 * rebuilds all the lines on each call and stores level and record as numbers beside the shown
 * text; FindingItem compares these numbers when the tree sorts, and the double-click handler reads
 * the record number back from the line.
 */
#include "mainwindow/problems_window.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/codepage.h"

namespace vandor {

namespace {

constexpr int kLevelColumn = 0;
constexpr int kRecordColumn = 1;
constexpr int kMessageColumn = 2;
// Holds the level as a number, next to the name shown in the same column.
constexpr int kRankRole = Qt::UserRole;

// Levels sort by weight (errors first), not by their names; records by number.
class FindingItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem &other) const override
    {
        // An item outside a tree has no sort column to ask for and compares by level.
        const int column = treeWidget() ? treeWidget()->sortColumn() : kLevelColumn;
        if (column == kLevelColumn || column == kRecordColumn) {
            // Compared as numbers, record 9 comes before 10; as text, "10" would come first.
            const int role = column == kLevelColumn ? kRankRole : Qt::DisplayRole;
            const int a = data(column, role).toInt();
            const int b = other.data(column, role).toInt();
            if (a != b)
                return a < b;
            // Lines of equal level are ordered by record number.
            return data(kRecordColumn, Qt::DisplayRole).toInt() <
                   other.data(kRecordColumn, Qt::DisplayRole).toInt();
        }
        return QTreeWidgetItem::operator<(other);
    }
};

} // namespace

ProblemsWindow::ProblemsWindow(QWidget *parent) : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("problems"));
    setWindowTitle(QStringLiteral("Problems"));
    resize(720, 360);
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("problemsummary"));
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("problemlist"));
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setHeaderLabels({QStringLiteral("Level"), QStringLiteral("Record"), QStringLiteral("Message")});
    list_->header()->setStretchLastSection(true);
    list_->setSortingEnabled(true);
    list_->sortByColumn(kRecordColumn, Qt::AscendingOrder);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addWidget(list_);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item, int) {
        emit recordChosen(item->data(kRecordColumn, Qt::DisplayRole).toInt());
    });
}

void ProblemsWindow::showFindings(const std::vector<Finding> &findings, std::size_t errors,
                                  std::size_t warnings, std::size_t infos)
{
    summary_->setText(
        QStringLiteral("Errors: %1   Warnings: %2   Notes: %3").arg(errors).arg(warnings).arg(infos));
    // The user's sorting is read before the rebuild and applied again at the end.
    const int sortColumn = list_->sortColumn();
    const Qt::SortOrder order = list_->header()->sortIndicatorOrder();
    // With sorting left on, the tree would sort while lines are being put in; off, it sorts once
    // they are all there.
    list_->setSortingEnabled(false);
    // Deletes the old items, so no pointer to a line may be kept across calls.
    list_->clear();
    QList<QTreeWidgetItem *> items;
    items.reserve(static_cast<qsizetype>(findings.size()));
    for (const Finding &f : findings) {
        auto *item = new FindingItem;
        item->setText(kLevelColumn, QString::fromLatin1(levelName(f.level)));
        // The sort by weight rests on the order of the level's enumerators: changing their values
        // changes the order of the lines.
        item->setData(kLevelColumn, kRankRole, static_cast<int>(f.level));
        // Stored as an int, not as text, for the numeric comparison and for recordChosen.
        item->setData(kRecordColumn, Qt::DisplayRole, f.record);
        item->setText(kMessageColumn, fromCp1252(f.message));
        item->setToolTip(kMessageColumn, item->text(kMessageColumn));
        items << item;
    }
    // The tree takes ownership of the items here.
    list_->addTopLevelItems(items);
    list_->setSortingEnabled(true);
    list_->sortByColumn(sortColumn, order);
}

} // namespace vandor
