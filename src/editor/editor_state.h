#pragma once

#include <cstdint>
#include <optional>

#include "editor/record_journal.h"
#include "geometry/calibration.h"
#include "landmarks/landmark_file.h"
#include "landmarks/landmark_record.h"

namespace vandor {

// The working state of one run of the editor, owned by the editing document (LandmarkDocument).
// Plain data: the editing operations are plain functions over it, which the document runs as
// steps and reports on; the window's handlers read their controls, run a step and write the
// results back.
// The map pictures themselves are Qt images and live beside it (MapPictures).
struct EditorState {
    lmT lmSet;                    // the landmark set; recs[0] is the never-drawn spare
    int selLM = 0;                // selected record: navigation list position + 1, 0 when none
    bool editMode = false;        // between "Edit Landmark" and "Commit changes"
    int editRec = 0;              // the record under edit, 0 outside edit mode
    CalibrationTable calibration; // the five maps and the Island factor (gsFactor)
    int zoomLevel = 1024;         // 1024 means 1.00
    std::uint8_t elevRaise = 0;   // direction of the next bulk elevation step: 1 raise, 0 lower
    int recsz = 256;              // side of the map square of the LO view, in bitmap pixels
    int drawnSelectedX = 0;       // bitmap position of the selected landmark as last drawn
    int drawnSelectedY = 0;
    int selectedBitmapX = 0; // the same as computed by the details display
    int selectedBitmapY = 0;
    long double lastParallelRatio = 0; // ratio of the latest meridian shift
    int viewWidth = 545;               // size of the displayed map (Image1): the view
    int viewHeight = 545;
    int bitmapWidth = 0; // size of the loaded bitmap, 0 x 0 before the first load
    int bitmapHeight = 0;
    // The map index last read from a valid choice: a typed text that matches no map leaves the
    // drawing and the read-outs on this one.
    int mapIndex = 0;

    // Editing (src/editor).
    lmRec editBackup;             // the record under edit as it was when edit mode was entered
    lmRec copiedLM;               // the copy buffer of "Copy Object", all zero bytes at start
    std::uint32_t randomSeed = 0; // the angle generator's seed: 0 at start, never re-seeded
    // Set by every change to the saved records or their number, cleared by a successful save or
    // load: closing the window with it set asks whether to save first.
    bool modified = false;
    // The record count the loaded file's header held (the reader replaces it with the count of
    // the records) and the records it held; the checks report a file whose count disagrees.
    // Nothing once a save has written the set, whose header then holds the right count.
    std::optional<CountAsRead> countAsRead;

    // While the document runs an editing step, the journal it collects the stored records in
    // (storeRecord); nothing between steps and for operations run on a bare state.
    RecordJournal *journal = nullptr;
};

} // namespace vandor
