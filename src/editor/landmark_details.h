#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "editor/editor_state.h"
#include "geometry/calibration.h"
#include "landmarks/landmark_record.h"

namespace vandor {

// The details display of the selected record (dispLM) as plain values: the texts of the details
// memo and of the diagnostics memo, the caption of the de-activation button, where the map should
// scroll to and what the field controls of the editing panel should show. The window only writes
// these into its controls (without running their change handlers) and redraws the map.

// The type text of a landmark-kind record in the details: "00 aero" ... "0f ?" for the sixteen
// known values; any higher value shows its two hexadecimal digits and "?" the same way ("10 ?").
std::string landmarkTypeText(std::uint8_t lotype);

// The side text of the details and the map tooltip: "German" (0), "Allied" (1), empty otherwise.
std::string sideText(std::uint8_t side);

// The last line of the details of a record whose position lies beyond the 32-bit integers of the
// pixel conversions (a coordinate millions of degrees off the map): its symbol is not drawn.
inline constexpr const char *kPositionOutOfRangeLine = "Pos. :out of range, not drawn";

struct LandmarkDetails {
    std::optional<bool> recordActive; // active or de-activated; nothing: mixed signs
    // The bitmap position with the signed coordinates; when it lies beyond the 32-bit integers
    // the details say so (positionInRange false) and these keep the previous record's.
    bool positionInRange = true;
    int selectedBitmapX = 0;
    int selectedBitmapY = 0;
    // Where the scroll box should scroll to, before it is limited to the scroll range: the
    // landmark then shows about 340 pixels from the left and 240 from the top, at any zoom. No
    // scrolling (scrolls false) for a position beyond the 32-bit integers.
    bool scrolls = true;
    int scrollX = 0;
    int scrollY = 0;
    std::string lmdata; // the details memo, lines separated by CR LF (Windows-1252 bytes)
    std::string debugd; // the diagnostics memo, lines separated by CR LF

    // The field controls.
    int sidePosition = -1;                    // -1: no entry (a side byte other than 0 and 1)
    int lotypePosition = 0;                   // the lotype byte; no entry when the list is shorter
    std::string loFile;                       // matched against the LO file list without regard to case
    std::optional<std::string> rotationEntry; // the rounded rotation; nothing for a non-finite one
    std::string elevText;                     // right-aligned in 10 characters, no decimals
    std::string name;                         // Windows-1252 bytes up to the first zero byte
};

// The details of record state.selLM (the spare element 0 with no selection), over the current
// map's calibration and the view size, zoom and bitmap size of `state`. Nothing when no landmark file has
// been read (recs holds no element at all) or the selection lies outside the records held. Stores
// selectedBitmapX / selectedBitmapY and the latest parallel ratio into `state`.
std::optional<LandmarkDetails> landmarkDetails(EditorState &state, const MapCalibration &cal,
                                               bool landmarkKind);

} // namespace vandor
