#pragma once

#include <cstdint>
#include <string_view>

#include "editor/edit_outcome.h"
#include "editor/editor_state.h"

namespace vandor {

// The two operations that change every record 1 .. count at once, active or de-activated: the
// elevation step and the random turn of all landmarks of one type. Both end with the details
// display; neither needs edit mode.

inline constexpr std::string_view kElevationUpCaption = "Elevation Up";
inline constexpr std::string_view kElevationDownCaption = "Elevation Down";
inline constexpr std::string_view kSelectTypeFirstText = "Select a Landmark type first!!";

// The `updown` check box was clicked: elevRaise := its state and the Lkey caption follows.
EditOutcome updownClick(EditorState &state, bool raise);

// The Lkey button: elevRaise := `raise` (the check box now); every elevation moves by the whole
// number of `amountText` feet, up when raising and down otherwise (summed in extended precision,
// narrowed to a single). Text the integer conversion refuses shows its error and changes no
// record and no caption.
EditOutcome LkeyClick(EditorState &state, bool raise, std::string_view amountText);

// One draw of the angle generator, the classic 32-bit linear congruential one:
// seed := seed * 134775813 + 1 (mod 2^32), then the upper 32 bits of seed * n as unsigned 32-bit
// numbers: 0 .. n - 1 for n >= 1, 0 for n = 0 (the seed advances all the same).
std::uint32_t randomBelow(EditorState &state, std::uint32_t n);

// The tweak button: every record whose lotype equals `typePosition` (the objtype entry, -1 when
// none is chosen: "Select a Landmark type first!!") turns by randomBelow(n) - n div 2 degrees,
// n = the angle text's whole number modulo 360, taken as its magnitude (-5 behaves as 5). The
// rotation is not brought back into 0 .. 360. Records of other types draw nothing.
EditOutcome tweakClick(EditorState &state, int typePosition, std::string_view angleText);

} // namespace vandor
