/*
 * Shows a list of differences in a sortable tree and turns double-clicks and button presses into
 * signals that carry a record, a difference or a kind. Each line stores its position in
 * differences_ under kIndexRole, so the line leads back to its difference however the list is
 * sorted. showDifferences replaces the vector and the lines together, because chosen() only makes
 * sense while the two match. The buttons and their signals go through chosen(); nothing here
 * changes the landmarks themselves.
 */
#include "mainwindow/differences_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/text.h"
#include "platform/codepage.h"

namespace vandor {

namespace {

constexpr int kRecordColumn = 0;
constexpr int kKindColumn = 1;
constexpr int kFieldColumn = 2;
constexpr int kOldColumn = 3;
constexpr int kNewColumn = 4;
constexpr int kDistanceColumn = 5;
constexpr int kSortRole = Qt::UserRole + 1;  // the number a column sorts by
constexpr int kIndexRole = Qt::UserRole + 2; // the line's difference, in column 0

// Records and distances sort by number; ties keep the record order.
class DifferenceItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Compares the two number columns by the value under kSortRole, since as text a distance of
    // 10.000 would come before 9.000. On equal numbers the stored index decides: two lines of
    // record 7 with indexes 3 and 4 come out 3, then 4 when ascending.
    bool operator<(const QTreeWidgetItem &other) const override
    {
        // An item that is not in a tree yet has no treeWidget(), so it compares by record.
        const int column = treeWidget() ? treeWidget()->sortColumn() : kRecordColumn;
        if (column == kRecordColumn || column == kDistanceColumn) {
            const double a = data(column, kSortRole).toDouble();
            const double b = other.data(column, kSortRole).toDouble();
            if (a != b)
                return a < b;
            return data(kRecordColumn, kIndexRole).toInt() < other.data(kRecordColumn, kIndexRole).toInt();
        }
        return QTreeWidgetItem::operator<(other);
    }
};

} // namespace

// Qt::Window makes this a window of its own even with a parent, which still owns and deletes it.
DifferencesWindow::DifferencesWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("differences"));
    setWindowTitle(QStringLiteral("Differences"));
    resize(760, 380);
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("differencesummary"));
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("differencelist"));
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setHeaderLabels({QStringLiteral("Record"), QStringLiteral("Kind"), QStringLiteral("Field"),
                            QStringLiteral("Other file"), QStringLiteral("Open set"), QStringLiteral("km")});
    list_->setSortingEnabled(true);
    // showDifferences reads this column and order back from the list, so the first fill comes out
    // by ascending record.
    list_->sortByColumn(kRecordColumn, Qt::AscendingOrder);
    takeOther_ = new QPushButton(QStringLiteral("Take other"), this);
    takeOther_->setObjectName(QStringLiteral("takeother"));
    takeOther_->setToolTip(QStringLiteral("The chosen field (or record) becomes the other file's"));
    takeRecord_ = new QPushButton(QStringLiteral("Take other record"), this);
    takeRecord_->setObjectName(QStringLiteral("takeotherrecord"));
    takeRecord_->setToolTip(QStringLiteral("The chosen line's whole record becomes the other file's"));
    takeAll_ = new QPushButton(QStringLiteral("Take all"), this);
    takeAll_->setObjectName(QStringLiteral("takeall"));
    takeAll_->setToolTip(QStringLiteral("Every difference of the chosen line's kind is taken"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(takeOther_);
    buttons->addWidget(takeRecord_);
    buttons->addWidget(takeAll_);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addWidget(list_);
    layout->addLayout(buttons);

    // The record is read from the double-clicked line itself, where it is stored as a number and
    // not as text, so this does not depend on chosen().
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item, int) {
        emit recordChosen(item->data(kRecordColumn, Qt::DisplayRole).toInt());
    });
    connect(list_, &QTreeWidget::currentItemChanged, this, [this] { enableButtons(); });
    connect(takeOther_, &QPushButton::clicked, this, [this] {
        if (const Difference *d = chosen())
            emit takeOther(Difference(*d), false); // a copy: taking it changes the lines
    });
    connect(takeRecord_, &QPushButton::clicked, this, [this] {
        if (const Difference *d = chosen())
            emit takeOther(Difference(*d), true);
    });
    connect(takeAll_, &QPushButton::clicked, this, [this] {
        if (const Difference *d = chosen())
            emit takeAll(d->kind);
    });
    // No line is chosen yet, so all three buttons start disabled.
    enableButtons();
}

// The pointer leads into differences_ and holds only until the next showDifferences; whoever needs
// the difference longer must copy it.
const Difference *DifferencesWindow::chosen() const
{
    const QTreeWidgetItem *item = list_->currentItem();
    if (!item)
        return nullptr;
    const int index = item->data(kRecordColumn, kIndexRole).toInt();
    // The sign is tested before the cast, because a negative index would turn into a huge unsigned
    // one.
    return index >= 0 && static_cast<std::size_t>(index) < differences_.size()
               ? &differences_[static_cast<std::size_t>(index)]
               : nullptr;
}

void DifferencesWindow::enableButtons()
{
    const Difference *d = chosen();
    // Header and Added differences cannot be taken, and with no line chosen there is nothing to
    // take. All three buttons follow this one test, "Take all" included, as it works on the chosen
    // line's kind.
    const bool takeable = d && d->kind != DifferenceKind::Header && d->kind != DifferenceKind::Added;
    takeOther_->setEnabled(takeable);
    takeRecord_->setEnabled(takeable);
    takeAll_->setEnabled(takeable);
}

void DifferencesWindow::showDifferences(const QString &otherName, const std::vector<Difference> &differences)
{
    // Record and field are copied out now, since the pointer from chosen() no longer holds once
    // differences_ is assigned.
    std::optional<std::pair<int, std::string>> was;
    if (const Difference *d = chosen())
        was.emplace(d->record, d->field);
    // From here until the list is cleared, the old lines' indexes refer to the new vector, so
    // chosen() must not be asked in between.
    differences_ = differences;
    summary_->setText(differences.empty()
                          ? QStringLiteral("No differences from %1").arg(otherName)
                          : QStringLiteral("%1 differences from %2").arg(differences.size()).arg(otherName));
    const int sortColumn = list_->sortColumn();
    const Qt::SortOrder order = list_->header()->sortIndicatorOrder();
    // Sorting is off during the fill, so the lines go in as one batch and are sorted once at the
    // end.
    list_->setSortingEnabled(false);
    list_->clear();
    QList<QTreeWidgetItem *> items;
    items.reserve(static_cast<qsizetype>(differences.size()));
    QTreeWidgetItem *again = nullptr;
    for (std::size_t i = 0; i < differences.size(); ++i) {
        const Difference &d = differences[i];
        auto *item = new DifferenceItem;
        // The position in the vector, not the row: it stays right when the user sorts by another
        // column.
        item->setData(kRecordColumn, kIndexRole, static_cast<int>(i));
        item->setData(kRecordColumn, Qt::DisplayRole, d.record);
        item->setData(kRecordColumn, kSortRole, d.record);
        item->setText(kKindColumn, QString::fromLatin1(differenceKindName(d.kind)));
        item->setText(kFieldColumn, QString::fromLatin1(d.field));
        item->setText(kOldColumn, fromCp1252(d.oldValue));
        item->setText(kNewColumn, fromCp1252(d.newValue));
        if (d.kind == DifferenceKind::Moved)
            item->setText(kDistanceColumn, QString::fromStdString(realToText(d.km, 0, 3)));
        // Each line gets a number to sort by, also those whose distance cell stays empty because
        // they are not moves.
        item->setData(kDistanceColumn, kSortRole, static_cast<double>(d.km));
        // Record and field together identify a line across two fills; should several lines match,
        // the last one is chosen.
        if (was && was->first == d.record && was->second == d.field)
            again = item;
        items << item;
    }
    list_->addTopLevelItems(items);
    list_->setSortingEnabled(true);
    list_->sortByColumn(sortColumn, order);
    // Sorting moves the items without recreating them, so the pointer kept during the fill still
    // names the right line.
    if (again)
        list_->setCurrentItem(again);
    // Called outright because the list may have ended up without a current line, and the buttons
    // must match that too.
    enableButtons();
}

} // namespace vandor
