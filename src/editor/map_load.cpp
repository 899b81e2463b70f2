/*
 * Carries out a map load in two steps over the document. planMapLoad turns the current choice into
 * a picture path and an optional template file, and readMapLandmarks later reads such a file and
 * makes it the open set. The texts for the window are built from the state after that change.
 */
#include "editor/map_load.h"

#include <utility>

#include "common/campaign_maps.h"
#include "common/file_io.h"
#include "editor/start_lists.h"
#include "landmarks/landmark_file.h"
#include "landmarks/template_folders.h"

namespace vandor {

MapLoadPlan planMapLoad(LandmarkDocument &document)
{
    MapLoadPlan plan;
    const MapChoice &choice = document.choice();
    if (!isMapIndex(choice.mapPosition)) {
        plan.refusal = std::string(kChooseAMapText);
        return plan;
    }
    plan.map = document.mapIndex();
    plan.pictureName = mapPictureName(plan.map);
    const std::filesystem::path &folder = document.programFolder();
    // When no file matches, the path is still built from the expected name, so autoPicture may
    // name a file that does not exist.
    plan.autoPicture = findNoCase(folder, plan.pictureName).value_or(folder / plan.pictureName);
    plan.landmarkFile = findLandmarkFile(folder, choice.templateEntry, choice.kind, plan.map);
    return plan;
}

std::string missingPictureMessage(const std::filesystem::path &picture)
{
    return "The map picture " + picture.filename().string() + " was not found in " +
           picture.parent_path().string() + ".";
}

Result<MapLandmarks> readMapLandmarks(LandmarkDocument &document, const std::filesystem::path &file,
                                      int gsIndex)
{
    Result<LoadedLandmarks> loaded = loadLandmarkFile(file);
    if (!loaded)
        return loaded.error();
    MapLandmarks out;
    // The counts must be taken before the set is moved into loadSet two lines below.
    const CountAsRead countAsRead{loaded->storedCount, loaded->set.recordCount()};
    out.comment = std::move(loaded->comment);
    out.report = document.loadSet(std::move(loaded->set), countAsRead, gsIndex);
    document.setSourceFile(file);
    out.listLines = navigationLines(document.state().lmSet);
    out.elevationCaption = elevationButtonCaption(document.state().elevRaise);
    return out;
}

std::vector<std::string> navigationLines(const lmT &set)
{
    std::vector<std::string> lines;
    lines.reserve(set.recordCount());
    // Slot 0 is skipped, so a record's index in recs is also its number.
    for (std::size_t n = 1; n < set.recs.size(); ++n)
        lines.push_back(navigationLine(static_cast<int>(n), set.recs[n]));
    return lines;
}

} // namespace vandor
