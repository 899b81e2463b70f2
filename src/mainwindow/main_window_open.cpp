// "File" > "Open...": a landmark or brigade file read from anywhere as the set of a map, with
// that map's picture, as "Load this map" reads a template.

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include "editor/map_load.h"
#include "mainwindow/main_window.h"
#include "mainwindow/status_bar.h"
#include "platform/codepage.h"
#include "platform/controls.h"
#include "platform/prompter.h"

namespace vandor {

bool TForm1::openLandmarkFile(const std::filesystem::path &file, int map, LandmarkKind kind)
{
    takeTypedText();
    if (!offerToSaveChanges())
        return false;
    const Result<MapLandmarks> read = readMapLandmarks(document_.document(), file, comboItemIndex(gs));
    if (!read) {
        prompter_.message(QString::fromStdString(read.error().message()));
        return false;
    }
    {
        const QSignalBlocker b1(mapchoice), b2(mlfORmbf);
        mapchoice->setCurrentIndex(map);
        mlfORmbf->setCurrentIndex(kind == LandmarkKind::Landmarks ? 0 : 1);
    }
    writeChoice();
    document_.announce(read->report);
    showLoadedSet(read->elevationCaption, read->listLines);
    comment->setText(fromCp1252(read->comment));
    status_->reportFileAction(EditorStatusBar::FileAction::Opened, state_.lmSet.count(), file);
    const MapLoadPlan plan = planMapLoad(document_.document());
    if (const std::optional<std::filesystem::path> picture = chooseMapPicture(plan)) {
        showMapPicture(plan, *picture);
    } else {
        fillLotypeList();
        draw(-1);
        recheckProblems();
    }
    return true;
}

} // namespace vandor
