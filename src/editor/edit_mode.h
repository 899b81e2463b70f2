#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "editor/edit_outcome.h"
#include "editor/editor_state.h"

namespace vandor {

// Edit mode and the field changes of the editing panel: one landmark at a time is changed in
// place in lmSet; "Undo Changes" puts the whole record back as it was when edit mode was
// entered. Each operation takes the working state and what its control supplies (a list
// position, an entry text, a typed text) and returns what the window must do.
//
// Records that the set does not hold are never written: with no landmark file read yet there
// is not even the spare element 0, and an operation on a record then changes nothing.

inline constexpr std::string_view kEditLandmarkCaption = "Edit Landmark";
inline constexpr std::string_view kCommitChangesCaption = "Commit changes";
inline constexpr std::string_view kNotANumberText = "Not a number, try again...";
inline constexpr std::string_view kElevationOutOfRangeText = "Elevation out of range, try again...";

// "Edit Landmark" / "Commit changes" (edLM). Entering: backs up the 63 bytes of record selLM,
// editRec := selLM. Leaving: the navigation list is rebuilt (refillLMList), editRec := 0. Both
// run the details display, so that the panel shows the record under edit (on entering) or as
// committed (on leaving), whatever it showed before.
EditOutcome editLM(EditorState &state);

// "Undo Changes" (undoLM, enabled only in edit mode): record editRec := the backup, all 63
// bytes, then the details display. Edit mode and the backup stay.
EditOutcome revertLM(EditorState &state);

// The lines of lmpicklist from the records ("<n> <name>", the name up to its zero byte) and the
// entry chosen again (selLM - 1, -1 when that line no longer exists).
EditOutcome refillLMList(const EditorState &state);

// The `side` / `Lotype` box: in edit mode, side / lotype of record editRec := the list position
// as a byte (-1, no entry chosen, gives 255). The whole map is redrawn in every case. A new type
// is also a new LO file, as lotype is its first byte.
EditOutcome chgSide(EditorState &state, int position);
EditOutcome chgLotype(EditorState &state, int position);

// The `Lofile` box: in edit mode, lotype := characters 5-6 and lonum := characters 7-8 of the
// entry (counted from 1), each read as "$" plus the two characters ("lo020a1f.dat" gives 10 and
// 31). Both pairs are checked before anything is stored: a bad one shows the conversion error
// and changes nothing. The map is redrawn BEFORE the change and not after it (it shows the
// record as it was), so the window draws the whole map first and then calls this.
EditOutcome chgLofile(EditorState &state, std::string_view entryText);

// The `LMrotation` box: rota of record selLM := the whole number of the entry text (a typed
// rotation leaves no entry text, which the conversion refuses). No edit mode test (the control
// is disabled outside it) and no redraw.
EditOutcome chgrota(EditorState &state, std::string_view entryText);

// The elevation typed into LMElev: blanks at the start are skipped; then an optional sign,
// digits with an optional "." and fraction digits (at least one digit in all), an optional
// exponent (E or e, optional sign, digits). The point is "." whatever the locale. The whole
// text must be consumed: empty text, blanks at the end and any other character fail.
struct TypedElevation {
    enum class Kind {
        Number,     // `value` holds it
        NotANumber, // the text is not a number as above
        OutOfRange, // a number, but too large for the record's single-precision field (it would
                    // become infinite), or beyond what an extended real can hold at all
    };
    Kind kind = Kind::NotANumber;
    long double value = 0;
};
TypedElevation parseElev(std::string_view text);

// Leaving LMElev: in edit mode, elev of record editRec := parseElev(text) narrowed to a single.
// Text that is not a number shows "Not a number, try again...", a number out of range "Elevation
// out of range, try again..."; either leaves the elevation as it was, and keptElevationText then holds
// the old value as the details display shows it.
EditOutcome chgLMelev(EditorState &state, std::string_view text);

// Leaving lndmrkname: name of record editRec := the Windows-1252 bytes of the typed text (at
// most 40 bytes, a zero byte after them when shorter; the rest of the field keeps its bytes). No
// edit mode test (the control is disabled outside it) and no redraw; the list shows the new name
// after the next refillLMList.
EditOutcome chgLndmrkName(EditorState &state, std::string_view cp1252Bytes);

// The same for a typed text in UTF-8: a character the code page cannot hold refuses the whole
// name with a message and changes nothing; keptName then holds the name as stored.
EditOutcome chgLndmrkNameUtf8(EditorState &state, std::string_view utf8);

} // namespace vandor
