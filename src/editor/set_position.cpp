/*
 * Moves the landmark under edit to a typed latitude and longitude. positionPrompt offers the
 * current coordinates as text or a refusal, and setPosition parses the two texts, places them on
 * the map's frame and stores the result. Every check comes before the single storeRecord, so
 * refused input leaves the record as it was and fills only the message. Both look up the record
 * for themselves, so setPosition does not rely on the prompt having been asked.
 */
#include "editor/set_position.h"

#include <charconv>
#include <optional>
#include <system_error>

#include "checks/validation.h"
#include "common/campaign_maps.h"
#include "common/text.h"
#include "editor/working_records.h"
#include "exchange/landmark_exchange.h"

namespace vandor {

namespace {

// Starts with a space because it is appended right after a full stop.
constexpr const char *kNotMoved = " The landmark was not moved.";

const lmRec *recordUnderEdit(const EditorState &state)
{
    // Null outside edit mode, for an editRec below 1, and when recordAt finds no record.
    return state.editMode && state.editRec >= 1 ? recordAt(state, state.editRec) : nullptr;
}

std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    // Blank text has to leave here, since substr throws for a start of npos. For two spaces,
    // "49.25" and a space, first is 2 and the last character is at 6, giving a length of 5.
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A typed number of degrees.
struct TypedDegrees {
    // NotANumber is the default, so a bare return {} in parseDegrees means a refusal. OutOfRange
    // is a well-formed number that a single cannot hold, such as 1e99.
    enum class Kind { Number, NotANumber, OutOfRange };
    Kind kind = Kind::NotANumber;
    float value = 0;
};

TypedDegrees parseDegrees(std::string_view text)
{
    // Decimal numbers only: from_chars alone would also take "inf", "nan" and hexadecimal forms.
    if (text.empty() || text.find_first_not_of("0123456789+-.eE") != std::string_view::npos)
        return {};
    // A leading '+' is not from_chars' form, but people type it.
    if (text.front() == '+') {
        text.remove_prefix(1);
        // A second sign is refused here because from_chars would read the rest of "+-5" as -5.
        if (text.empty() || text.front() == '+' || text.front() == '-')
            return {};
    }
    // from_chars rounds the decimal number once, to the nearest single: the value a click move
    // would store for the same degrees.
    float value = 0;
    const std::from_chars_result end = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "49.25-3" stops at the minus and is refused. This comes
    // before the range test, so an oversized number with leftovers also counts as not a number.
    if (end.ptr != text.data() + text.size())
        return {};
    if (end.ec == std::errc::result_out_of_range)
        return {TypedDegrees::Kind::OutOfRange, 0};
    if (end.ec != std::errc())
        return {};
    return {TypedDegrees::Kind::Number, value};
}

std::string notANumberText(const char *field, std::string_view text, const char *degrees, const char *example)
{
    return std::string(field) + " \"" + std::string(text) + "\" is not a number: type the " + degrees +
           " with a decimal point, such as " + example + "." + kNotMoved;
}

} // namespace

PositionPrompt positionPrompt(const EditorState &state)
{
    PositionPrompt prompt;
    const lmRec *rec = recordUnderEdit(state);
    if (!rec) {
        prompt.refusal = "Set position moves the landmark under edit: select a landmark and press \"Edit "
                         "Landmark\" first.";
        return prompt;
    }
    prompt.allowed = true;
    prompt.latitudeText = singleText(rec->ncord);
    prompt.longitudeText = singleText(rec->ecord);
    return prompt;
}

EditOutcome setPosition(EditorState &state, std::string_view latitudeText, std::string_view longitudeText,
                        const MapCalibration &cal, int mapIndex)
{
    EditOutcome out;
    const lmRec *current = recordUnderEdit(state);
    if (!current) {
        // The same lookup fails inside positionPrompt, so its refusal is filled and both give the
        // same wording.
        out.message = positionPrompt(state).refusal;
        return out;
    }
    latitudeText = trimmed(latitudeText);
    longitudeText = trimmed(longitudeText);
    const TypedDegrees lat = parseDegrees(latitudeText);
    const TypedDegrees lon = parseDegrees(longitudeText);
    // Latitude is judged first, so when both texts are bad only the latitude is reported.
    // OutOfRange passes these two tests and is dealt with at the placement.
    if (lat.kind == TypedDegrees::Kind::NotANumber) {
        out.message = notANumberText("Latitude", latitudeText, "degrees north", "49.25");
        return out;
    }
    if (lon.kind == TypedDegrees::Kind::NotANumber) {
        out.message = notANumberText("Longitude", longitudeText, "degrees east", "3.75");
        return out;
    }
    // The name table is indexed only for a valid map; otherwise the messages read "the chosen
    // map".
    const std::string mapName =
        isMapIndex(mapIndex) ? kMapNames[static_cast<std::size_t>(mapIndex)] : "chosen";
    const std::string typed =
        "Latitude " + std::string(latitudeText) + ", longitude " + std::string(longitudeText);
    // The stored singles are what is checked, as the position checks would see the saved record.
    const FramePlacement place =
        lat.kind == TypedDegrees::Kind::Number && lon.kind == TypedDegrees::Kind::Number
            ? framePlacement(lat.value, lon.value, cal)
            : FramePlacement{};
    // Tested before onMap because the message there prints x and y, which need pixels that could
    // be computed. A number out of range skips framePlacement and brings a default FramePlacement
    // to this test.
    if (!place.fits) {
        out.message =
            typed + " lies too far off the " + mapName + " map for its pixels to be computed." + kNotMoved;
        return out;
    }
    if (!place.onMap) {
        out.message = typed + " lies off the " + mapName + " map: at pixel " + decimal(place.x) + "," +
                      decimal(place.y) + " of its 4000 x 3000 picture at zoom 1.00." + kNotMoved;
        return out;
    }
    // Starting from a copy keeps the record's other fields. The singles written are the very ones
    // framePlacement has checked.
    lmRec moved = *current;
    moved.ncord = lat.value;
    moved.ecord = lon.value;
    storeRecord(state, state.editRec, moved);
    out.runDispLM = true;
    return out;
}

} // namespace vandor
