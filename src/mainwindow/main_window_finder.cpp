// The finder in the main window: "Find..." in the "Edit" menu (Ctrl+F) shows the finder window,
// whose chosen record is selected as a click on its line in the navigation list selects it.

#include <QAction>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include "mainwindow/finder_window.h"
#include "mainwindow/main_window.h"

namespace vandor {

void TForm1::buildFinderMenu(QMenuBar *menu)
{
    auto *edit = menu->findChild<QMenu *>(QStringLiteral("EditMenu"));
    if (!edit) {
        edit = menu->addMenu(QStringLiteral("Edit"));
        edit->setObjectName(QStringLiteral("EditMenu"));
    }
    QAction *find = edit->addAction(QStringLiteral("Find..."));
    find->setObjectName(QStringLiteral("Find1"));
    find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(find, &QAction::triggered, this, &TForm1::findClick);
}

void TForm1::findClick()
{
    if (!finder_) {
        finder_ = new FinderWindow(
            state_.lmSet,
            [this] { return isLandmarkKind() ? LandmarkKind::Landmarks : LandmarkKind::Brigades; }, this);
        connect(finder_, &FinderWindow::recordChosen, this, &TForm1::selectProblemRecord);
        // The results follow the set: a rename, an undo, a load.
        connect(&document_, &DocumentSignals::changed, finder_, [this] {
            if (finder_->isVisible())
                finder_->refresh();
        });
    }
    finder_->refresh();
    finder_->show();
    finder_->raise();
    finder_->activateWindow();
    if (auto *text = finder_->findChild<QLineEdit *>(QStringLiteral("findtext"))) {
        text->setFocus();
        text->selectAll();
    }
}

} // namespace vandor
