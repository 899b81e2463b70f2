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

// What the main window must do after an editing operation. The operations change the working
// state themselves; the window only carries the rest out, in this order: show `message` (when
// not empty), write the captions and the list, then redraw, then run the details display.
//
// Texts are Windows-1252 bytes like the record names they may contain (every fixed text is
// plain ASCII); the window turns them into Unicode with its code page conversion.
struct EditOutcome {
    std::string message; // a plain message box with an OK button; empty for none

    Redraw redraw = Redraw::None;
    int drawRecord = 0;     // the record for Redraw::OneRecord
    bool runDispLM = false; // the details display of the selected record (it ends with a full redraw)

    std::optional<std::string> edLMCaption;  // "Edit Landmark" / "Commit changes"
    std::optional<std::string> remLMCaption; // "De-activate Landmark" / "Activate Landmark"
    std::optional<std::string> LkeyCaption;  // "Elevation Up" / "Elevation Down"
    // Edit mode switched: true enables undoLM and the six field controls and disables the
    // navigation list; false the other way round.
    std::optional<bool> editControlsEnabled;

    std::optional<std::vector<std::string>> listLines; // every line of lmpicklist, replacing it
    std::optional<std::string> appendListLine;         // one line added at the end of lmpicklist
    std::optional<int> listRow; // the list entry to choose afterwards (-1: none), set from code

    std::optional<std::string> LMElevText; // the text LMElev shows again after a refused entry
    std::optional<std::string> nameText;   // the text lndmrkname shows again after a refused name
    // A field entry was refused: every field of the panel shows the record's stored values again,
    // so that no box shows a value the record does not hold.
    bool showStoredFields = false;
};

} // namespace vandor
