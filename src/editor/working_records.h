#pragma once

#include <array>
#include <cstdint>

#include "editor/editor_state.h"
#include "landmarks/landmark_record.h"

namespace vandor {

// Access to the records of the working set for the editing operations. Record n is
// lmSet.recs[n]; element 0 is the spare that operations without a selection address. Before any
// file has been read there is no element at all, and an operation on a record then does nothing
// rather than writing outside the set.

// The record, or nullptr when the set has no element n.
lmRec *recordAt(EditorState &state, int n);
const lmRec *recordAt(const EditorState &state, int n);

// The 63 bytes of a record as they are saved.
std::array<std::uint8_t, lmRec::kSize> recordBytes(const lmRec &rec);

// Stores `rec` as record n and sets the modified flag when a saved record (n >= 1) changed in
// any byte (the spare element 0 is never saved). False when the set has no element n.
bool storeRecord(EditorState &state, int n, const lmRec &rec);

// The rotation the LO view and the detail viewer turn the objects by: that of record selLM (with
// no selection the spare record 0, as everywhere else in the editor), 0 when the set has no such
// element.
double selectedRotation(const EditorState &state);

// The number of records the loops over the set visit: 1 .. count, within the records held.
int recordLoopEnd(const EditorState &state);

} // namespace vandor
