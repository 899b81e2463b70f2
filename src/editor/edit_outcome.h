#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vandor {

// What the map needs after an editing operation.
enum class Redraw {
    None,
    Whole,     // draw(-1): the clean map copied back and every symbol painted again
    OneRecord, // draw(record): only that record's symbol painted over the current bitmap
    Changed,   // the whole redraw's result, painting again only the rows where a symbol changed
               // since the last painting (after an undo or a redo); with runDispLM, the details
               // display ends with this one instead of its whole redraw
};

// What an editing operation changed beyond the set, and what it asks of whoever shows the set.
// The operations change the working state themselves; the main window carries the rest out, in
// this order: show `message` (when not empty), show the changed states and the navigation list,
// then redraw, then run the details display. The window decides which of its controls shows
// what: the outcome says what changed, not where it is shown.
//
// Texts are Windows-1252 bytes like the record names they may contain (every fixed text is
// plain ASCII); the window turns them into Unicode with its code page conversion.
struct EditOutcome {
    std::string message; // a plain message box with an OK button; empty for none

    Redraw redraw = Redraw::None;
    int drawRecord = 0;     // the record for Redraw::OneRecord
    bool runDispLM = false; // the details display of the selected record (it ends with a full redraw)

    std::optional<bool> editMode;       // edit mode was entered (true) or left (false)
    std::optional<bool> recordActive;   // the selected record is now active (true) or de-activated
    std::optional<bool> elevationRaise; // the bulk elevation step now raises (true) or lowers

    std::optional<std::vector<std::string>> listLines; // every line of the navigation list, replacing it
    std::optional<std::string> appendListLine;         // one line added at the end of the navigation list
    std::optional<int> listRow; // the list entry to choose afterwards (-1: none), set from code

    // After a refused entry, the value the record kept, to be shown again in place of the entry:
    std::optional<std::string> keptElevationText; // the elevation as the details display shows it
    std::optional<std::string> keptName;          // the name as stored
    // A field entry was refused: every field of the panel shows the record's stored values again,
    // so that no box shows a value the record does not hold.
    bool showStoredFields = false;
};

} // namespace vandor
