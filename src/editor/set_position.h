#pragma once

#include <string>
#include <string_view>

#include "editor/edit_outcome.h"
#include "editor/editor_state.h"
#include "geometry/calibration.h"

namespace vandor {

// "Set position...": the record under edit moved to a latitude and longitude typed as numbers,
// where a click on the map can only reach the position of a pixel.

// What the question opens with: the record under edit's latitude and longitude (degrees north and
// east, ncord and ecord as the details show them) in their shortest form that reads back to the
// same single, so that accepting them unchanged stores the same bytes. Outside edit mode (or with
// no record under edit) `allowed` is false and `refusal` says why.
struct PositionPrompt {
    bool allowed = false;
    std::string refusal;
    std::string latitudeText;
    std::string longitudeText;
};
PositionPrompt positionPrompt(const EditorState &state);

// Stores the typed latitude and longitude (blanks around them ignored; a decimal number with a
// point, an optional sign and exponent) as ncord and ecord of record editRec, each the nearest
// single to the number typed, as a move by click stores them. Refused with a message, changing
// nothing: outside edit mode, text that is not such a number, and a position off the map of
// `mapIndex` (0..4, the calibration `cal`), by the bound of the position checks: its pixel in the
// 4000 x 3000 frame at zoom 1.00 (see framePlacement). After a move the details are shown again,
// which scrolls the map to the new place and redraws it.
EditOutcome setPosition(EditorState &state, std::string_view latitudeText, std::string_view longitudeText,
                        const MapCalibration &cal, int mapIndex);

} // namespace vandor
