/*
 * Runs the typed query over the landmark set and lists the matches through a model that holds only
 * their record numbers. A change of the text or a return to the window leads to refresh, which
 * updates the finder, replaces the numbers and picks the current line again; chooseCurrent turns
 * that line back into a record and emits it. The set is held by reference and must outlive the
 * window. Cells are read from it when drawn, so a line can name a record that has since gone.
 */
#include "mainwindow/finder_window.h"

#include <algorithm>

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeView>
#include <QVBoxLayout>

#include "common/text.h"
#include "editor/landmark_details.h"
#include "platform/codepage.h"

namespace vandor {

namespace {

// The values are the model's column numbers and also index kHeaders, so both must keep the same
// order, with kColumnCount last.
enum Column { kRecordColumn, kNameColumn, kSideColumn, kTypeColumn, kColumnCount };

} // namespace

// The matching records as a table model: the texts are made only for the lines on screen, so a
// query that matches all 65 535 records costs no more to show than one that matches ten.
class FinderResults : public QAbstractTableModel {
public:
    FinderResults(const lmT &set, std::function<LandmarkKind()> kind, QObject *parent)
        : QAbstractTableModel(parent), set_(set), kind_(std::move(kind))
    {
    }

    // The reset calls must enclose the swap, so that the view drops what it knew of the old rows.
    // It loses its current line too, which refresh therefore reads beforehand.
    void setRecords(std::vector<int> records)
    {
        beginResetModel();
        records_ = std::move(records);
        endResetModel();
    }
    const std::vector<int> &records() const { return records_; }

    int rowCount(const QModelIndex &parent) const override
    {
        // A valid parent is a cell, and cells have no children; this keeps the tree view flat.
        return parent.isValid() ? 0 : static_cast<int>(records_.size());
    }
    int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : kColumnCount; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        // Record numbers start at 1 and index recs directly, without subtracting 1.
        const int n = records_[static_cast<std::size_t>(index.row())];
        // The set may have shrunk since the query ran; the next query drops such lines.
        if (n < 1 || static_cast<std::size_t>(n) > set_.recordCount())
            return {};
        const lmRec &r = set_.recs[static_cast<std::size_t>(n)];
        switch (index.column()) {
        case kRecordColumn:
            return n;
        case kNameColumn:
            return fromCp1252(r.nameText());
        case kSideColumn:
            return QString::fromStdString(sideText(r.side));
        case kTypeColumn:
            // The kind is asked for at each drawing, so the column follows a change of kind
            // without a new query.
            return QString::fromStdString(finderTypeText(r, kind_()));
        }
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        static const char *const kHeaders[kColumnCount] = {"Record", "Name", "Side", "Type"};
        return section >= 0 && section < kColumnCount ? QString::fromLatin1(kHeaders[section]) : QVariant();
    }

private:
    const lmT &set_;
    std::function<LandmarkKind()> kind_;
    std::vector<int> records_;
};

FinderWindow::FinderWindow(const lmT &set, std::function<LandmarkKind()> kind, QWidget *parent)
    : QWidget(parent, Qt::Tool), set_(set), kind_(std::move(kind))
{
    setObjectName(QStringLiteral("finder"));
    setWindowTitle(QStringLiteral("Find"));
    resize(460, 420);
    query_ = new QLineEdit(this);
    query_->setObjectName(QStringLiteral("findtext"));
    query_->setPlaceholderText(QStringLiteral("Name, record number or id"));
    query_->setClearButtonEnabled(true);
    // The model gets the member kind_, because the constructor's parameter has already been moved
    // from.
    model_ = new FinderResults(set_, kind_, this);
    list_ = new QTreeView(this);
    list_->setObjectName(QStringLiteral("findresults"));
    list_->setModel(model_);
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setItemsExpandable(false);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The name column takes up the spare width, so the last column must not stretch as well.
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    list_->setColumnWidth(kRecordColumn, 60);
    list_->setColumnWidth(kSideColumn, 60);
    list_->setColumnWidth(kTypeColumn, 110);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(query_);
    layout->addWidget(list_);

    connect(query_, &QLineEdit::textChanged, this, &FinderWindow::refresh);
    connect(query_, &QLineEdit::returnPressed, this, &FinderWindow::chooseCurrent);
    connect(list_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        // chooseCurrent reads the current line, so the double-clicked one is made current first.
        list_->setCurrentIndex(index);
        chooseCurrent();
    });
    query_->installEventFilter(this); // Up / Down move in the results
    list_->installEventFilter(this);  // Enter chooses there too
}

FinderWindow::~FinderWindow() = default;

const std::vector<int> &FinderWindow::results() const
{
    return model_->records();
}

void FinderWindow::refresh()
{
    const QModelIndex current = list_->currentIndex();
    // Read before setRecords replaces the numbers this row refers to; 0 means that no line was
    // chosen.
    const int before = current.isValid() ? model_->records()[static_cast<std::size_t>(current.row())] : 0;
    finder_.update(set_);
    // A character the code page cannot hold is in no name.
    const std::optional<std::string> query = toCp1252(query_->text());
    // Text that cannot be converted empties the list instead of leaving the previous matches in
    // it.
    model_->setRecords(query ? finder_.find(*query) : std::vector<int>());
    const std::vector<int> &found = model_->records();
    // With no matches there is no current line, and Enter then does nothing.
    if (found.empty())
        return;
    // The chosen line stays chosen while it still matches; otherwise the first one is.
    const auto kept = std::find(found.begin(), found.end(), before);
    // With record 40 chosen before, new matches 7, 12, 40 give row 2, while 12, 51 give row 0 and
    // so choose record 12.
    const int row = kept == found.end() ? 0 : static_cast<int>(kept - found.begin());
    list_->setCurrentIndex(model_->index(row, 0));
}

void FinderWindow::chooseCurrent()
{
    const QModelIndex current = list_->currentIndex();
    if (!current.isValid())
        return;
    emit recordChosen(model_->records()[static_cast<std::size_t>(current.row())]);
}

bool FinderWindow::event(QEvent *event)
{
    // Coming back to the finder after an edit or a load in the main window shows the set as it
    // is now.
    if (event->type() == QEvent::WindowActivate)
        refresh();
    // The event still goes on to QWidget, as refreshing is only an addition to its normal
    // handling.
    return QWidget::event(event);
}

// Returning true ends the handling of a key here; whatever is not taken goes on to its widget as
// usual.
bool FinderWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (watched == query_ &&
        (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown)) {
        // The list gets a fresh key press without modifiers, so Shift+Down moves one line like
        // Down, and the focus stays in the text box. The copy passes through this filter again
        // with the list as watched, but matches neither case and reaches the list.
        QKeyEvent copy(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(list_, &copy);
        return true;
    }
    // Covers Return and the keypad's Enter while the list has the focus; in the text box
    // returnPressed does the same.
    if (watched == list_ && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        chooseCurrent();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vandor
