#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "compare/landmark_compare.h"
#include "editor/edit_outcome.h"
#include "editor/editor_state.h"

namespace vandor {

// Taking differences across from another landmark file that the open set is compared with
// (File > Compare with...): the open set is the comparison's second set, the other file its first,
// and a taken difference makes the open set's record, or only its field, the other file's. Each is
// one editing step, so it is undone and redone like any other. Records never leave the set: a
// record only the open set holds cannot be taken away (de-activate it instead).

inline constexpr std::string_view kTakeNotInEditModeText = "Commit or undo the landmark under edit first.";
inline constexpr std::string_view kTakeHeaderText =
    "The header is written by the save (the editor's mark and the comment box): it is not taken across.";

// "Take other" for one difference: a changed field gets the other file's value (a name with the
// bytes after its end; the type alone, or type and number for the LO file), a move the other's
// position (a de-activated record stays de-activated there), a de- or re-activation the other's
// state. A removed record (only in the other file) is appended, with the other's records before
// it that the open set lacks, so that it keeps its number. An added record and the header are
// refused with a message. The map is redrawn and the list rewritten.
EditOutcome takeOther(EditorState &state, const lmT &other, const Difference &difference);

// "Take other" for the whole record of a difference: the record becomes the other file's, all
// 63 bytes (appended as above when only the other file holds it).
EditOutcome takeOtherRecord(EditorState &state, const lmT &other, const Difference &difference);

// "Take all": every difference of `kind` in `differences` taken as takeOther takes it, as one step.
// Added records and the header are left (the message says so).
EditOutcome takeAll(EditorState &state, const lmT &other, const std::vector<Difference> &differences,
                    DifferenceKind kind);

// The names the steps are recorded under in the history (Windows-1252, as record names are):
// "Take other name of 3 Chalons", "Take other record 4", "Take all moved".
std::string takeOtherStepName(const EditorState &state, const Difference &difference, bool wholeRecord);
std::string takeAllStepName(DifferenceKind kind);

} // namespace vandor
