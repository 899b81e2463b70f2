#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "editor/landmark_document.h"

namespace vandor {

// "Load this map" as steps over the document. The window asks its questions (the picture
// dialog, saving unsaved changes) between them and decodes the picture itself.

inline constexpr std::string_view kChooseAMapText =
    "Choose one of the maps lndmrks0 ... lndmrks4 from the list.";

// What a map load will read, decided from the document's choice before anything is read.
struct MapLoadPlan {
    std::string refusal; // the message when the choice names no map; nothing else is set then
    int map = 0;
    std::string pictureName;           // the map's picture file ("Marne.bmp")
    std::filesystem::path autoPicture; // that picture in the program folder, letter case as on disk
    // The chosen folder's template for the map and kind; none when there is none, and the open
    // set then stays.
    std::optional<std::filesystem::path> landmarkFile;
};
MapLoadPlan planMapLoad(LandmarkDocument &document);

// The message when the map's picture is not there: its name and the folder it was looked for in
// ("The map picture Verdun.bmp was not found in /games/vandor.").
std::string missingPictureMessage(const std::filesystem::path &picture);

// The template read by a map load, now the open set.
struct MapLandmarks {
    ChangeReport report;
    std::string comment;                // the file's comment, Windows-1252 bytes
    std::vector<std::string> listLines; // every line of the navigation list
    std::string elevationCaption;       // the elevation button for the set's first record
};

// Reads `file` and, when that succeeded, puts the set in place of the open one (loadSet with
// the Island factor of `gsIndex`), which a save back then writes to `file`. On failure the open set
// stays and the error names the file.
Result<MapLandmarks> readMapLandmarks(LandmarkDocument &document, const std::filesystem::path &file,
                                      int gsIndex);

// The lines of the navigation list for a set: "<n> <name>" for records 1 .. n held.
std::vector<std::string> navigationLines(const lmT &set);

} // namespace vandor
