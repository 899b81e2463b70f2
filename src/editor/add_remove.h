#pragma once

#include <string_view>

#include "editor/edit_outcome.h"
#include "editor/editor_state.h"

namespace vandor {

// Adding landmarks and switching them between active and de-activated. Records never leave the
// set and never change their numbers; a de-activated record carries both coordinates negated and
// is saved as 63 zero bytes in its slot.

inline constexpr std::string_view kRelocateHintText = "Click Edit and then on the map to re-locate..";
inline constexpr std::string_view kSelectLandmarkFirstText = "Select Landmark first...";
inline constexpr std::string_view kDeactivateCaption = "De-activate Landmark";
inline constexpr std::string_view kActivateCaption = "Activate Landmark";

// "Add Landmark" (addLM): appends record k = the new highest number, named "New entry", type 0,
// side 0, every other field 0 except the position, which is the map's extent in degrees
// (topLat - bottomLat, rightLon - leftLon of `mapIndex`, or of state.mapIndex when that is not a
// map), far outside the picture. count := k, selLM := k; the list gets "<k> New entry", which is
// chosen; only record k is drawn; then the hint to relocate it. Before any file was read the
// spare element 0 is created first, so the new landmark is record 1 and is saved. A set already
// holding the 65535 records its 16-bit count can number is refused with a message.
EditOutcome addLndMark(EditorState &state, int mapIndex);

// "De-activate Landmark" / "Activate Landmark" (remLM) on record selLM: negates both
// coordinates, sets the caption by the new signs (unchanged when they are mixed or zero) and
// redraws the whole map. With no selection: "Select Landmark first..." and nothing changes.
EditOutcome delLM(EditorState &state);

} // namespace vandor
