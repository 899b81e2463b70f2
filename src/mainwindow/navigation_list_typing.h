#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include "editor/landmark_finder.h"
#include "landmarks/landmark_record.h"

class QListWidget;

namespace vandor {

// What the navigation list does beyond its stated behaviour, as list boxes do: typed letters
// jump to the next line whose name (after the record number) starts with them, compared without
// regard to case and accents; a line the list's width cuts shows whole as a tooltip. The list's
// own type-ahead would compare the record number, which no one types.
class NavigationListTyping : public QObject {
    Q_OBJECT
public:
    // Watches `list`, whose line k shows record k + 1 of `set`.
    NavigationListTyping(QListWidget *list, const lmT &set, QObject *parent = nullptr);

signals:
    // The typed letters lead to this record; the main window selects it as a click on its line.
    void recordChosen(int record);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool typed(const QString &text);
    bool showWholeLine(QEvent *event);

    QListWidget *list_;
    QWidget *viewport_; // the list's viewport: clicks and tooltips are watched there
    const lmT &set_;
    LandmarkFinder finder_;
    QString search_; // the letters typed so far, while they come in quick succession
    QElapsedTimer sinceKey_;
};

} // namespace vandor
