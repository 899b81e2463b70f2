// "Set position...": typed degrees stored as the record's singles, and the refusals (outside edit
// mode, text that is not a number, a position off the map) that leave every byte as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <string>

#include "checks/validation.h"
#include "editor/edit_mode.h"
#include "editor/set_position.h"
#include "test_editor_support.h"

namespace vandor {
namespace {

using testing_support::activeRecords;
using testing_support::bytesOfRecord;
using testing_support::rec;
using testing_support::stateWith;

// Three records, record 2 under edit; not modified.
EditorState editingRecord2()
{
    EditorState state = stateWith(activeRecords(3));
    state.selLM = 2;
    editLM(state);
    EXPECT_TRUE(state.editMode);
    EXPECT_EQ(state.editRec, 2);
    return state;
}

const MapCalibration &marne(const EditorState &state)
{
    return state.calibration.map(0);
}

// The shortest text of a single that reads back to it, as a user could copy it.
std::string textOf(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

struct Stored {
    const char *lat;
    const char *lon;
    float ncord; // the single of the number typed, as the compiler rounds the literal
    float ecord;
};

class SetPositionStores : public ::testing::TestWithParam<Stored> {};

TEST_P(SetPositionStores, TheTypedDegreesAsTheRecordsSingles)
{
    const Stored &row = GetParam();
    EditorState state = editingRecord2();
    const lmRec before = rec(state, 2);
    const Bytes others1 = bytesOfRecord(state, 1);
    const Bytes others3 = bytesOfRecord(state, 3);
    const EditOutcome out = setPosition(state, row.lat, row.lon, marne(state), 0);
    EXPECT_EQ(out.message, "");
    EXPECT_TRUE(out.runDispLM); // the details, the scrolling and the redraw follow the move
    EXPECT_EQ(std::bit_cast<std::uint32_t>(rec(state, 2).ncord), std::bit_cast<std::uint32_t>(row.ncord));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(rec(state, 2).ecord), std::bit_cast<std::uint32_t>(row.ecord));
    // Nothing else of the record, and no other record, changes.
    lmRec expected = before;
    expected.ncord = row.ncord;
    expected.ecord = row.ecord;
    EXPECT_EQ(vandor::recordBytes(rec(state, 2)), vandor::recordBytes(expected));
    EXPECT_EQ(bytesOfRecord(state, 1), others1);
    EXPECT_EQ(bytesOfRecord(state, 3), others3);
    EXPECT_TRUE(state.modified);
    EXPECT_TRUE(state.editMode); // still editing: Undo Changes puts the old position back
    revertLM(state);
    EXPECT_EQ(vandor::recordBytes(rec(state, 2)), vandor::recordBytes(before));
}

INSTANTIATE_TEST_SUITE_P(
    Typed, SetPositionStores,
    ::testing::Values(Stored{"49.25", "4.03", 49.25f, 4.03f},
                      // more digits than a single holds: rounded once to the nearest
                      Stored{"49.123456789012", "3.7654321098765", 49.123456789012f, 3.7654321098765f},
                      Stored{" +49.5 ", "\t3.2 ", 49.5f, 3.2f}, Stored{"4.91e1", "325e-2", 49.1f, 3.25f},
                      Stored{"49.", ".325e1", 49.0f, 3.25f}));

TEST(SetPosition, AcceptingTheQuestionsOwnTextsStoresTheSameBytes)
{
    EditorState state = editingRecord2();
    const Bytes before = bytesOfRecord(state, 2);
    const PositionPrompt prompt = positionPrompt(state);
    ASSERT_TRUE(prompt.allowed);
    EXPECT_EQ(prompt.latitudeText, "49"); // record 2: 48.5 + 0.5
    EXPECT_EQ(prompt.longitudeText, "3"); // 2.0 + 1.0
    EXPECT_EQ(setPosition(state, prompt.latitudeText, prompt.longitudeText, marne(state), 0).message, "");
    EXPECT_EQ(bytesOfRecord(state, 2), before);
    EXPECT_FALSE(state.modified);

    // A position that needs all nine digits comes back whole.
    ASSERT_EQ(setPosition(state, "49.1234567", "3.9876543", marne(state), 0).message, "");
    const PositionPrompt again = positionPrompt(state);
    EXPECT_EQ(again.latitudeText, textOf(49.1234567f));
    const Bytes moved = bytesOfRecord(state, 2);
    EXPECT_EQ(setPosition(state, again.latitudeText, again.longitudeText, marne(state), 0).message, "");
    EXPECT_EQ(bytesOfRecord(state, 2), moved);
}

struct Refused {
    const char *lat;
    const char *lon;
    const char *message;
};

class SetPositionRefuses : public ::testing::TestWithParam<Refused> {};

TEST_P(SetPositionRefuses, WithItsMessageAndChangesNothing)
{
    const Refused &row = GetParam();
    EditorState state = editingRecord2();
    const Bytes before = bytesOfRecord(state, 2);
    const EditOutcome out = setPosition(state, row.lat, row.lon, marne(state), 0);
    EXPECT_EQ(out.message, row.message);
    EXPECT_FALSE(out.runDispLM);
    EXPECT_EQ(out.redraw, Redraw::None);
    EXPECT_EQ(bytesOfRecord(state, 2), before);
    EXPECT_FALSE(state.modified);
}

#define NOT_MOVED " The landmark was not moved."
#define LAT_NAN(text)                                                                                        \
    "Latitude \"" text                                                                                       \
    "\" is not a number: type the degrees north with a decimal point, such as 49.25." NOT_MOVED
#define LON_NAN(text)                                                                                        \
    "Longitude \"" text                                                                                      \
    "\" is not a number: type the degrees east with a decimal point, such as 3.75." NOT_MOVED

INSTANTIATE_TEST_SUITE_P(
    NotNumbers, SetPositionRefuses,
    ::testing::Values(Refused{"", "3.2", LAT_NAN("")}, Refused{"   ", "3.2", LAT_NAN("")},
                      Refused{"49,25", "3.2", LAT_NAN("49,25")}, // the point is "." whatever the locale
                      Refused{"49.25N", "3.2", LAT_NAN("49.25N")}, Refused{"nan", "3.2", LAT_NAN("nan")},
                      Refused{"inf", "3.2", LAT_NAN("inf")}, Refused{"0x31", "3.2", LAT_NAN("0x31")},
                      Refused{"49 15", "3.2", LAT_NAN("49 15")}, Refused{"4e", "3.2", LAT_NAN("4e")},
                      Refused{"+-49", "3.2", LAT_NAN("+-49")}, Refused{"++49", "3.2", LAT_NAN("++49")},
                      Refused{"-", "3.2", LAT_NAN("-")}, Refused{"49.2.5", "3.2", LAT_NAN("49.2.5")},
                      Refused{"49.25", "", LON_NAN("")}, Refused{"49.25", "3\xB0", LON_NAN("3\xB0")},
                      Refused{"x", "y", LAT_NAN("x")})); // the latitude is named first

INSTANTIATE_TEST_SUITE_P(
    OffTheMap, SetPositionRefuses,
    ::testing::Values(
        Refused{"0", "0",
                "Latitude 0, longitude 0 lies off the Marne map: at pixel -4245,104133 of its 4000 x 3000 "
                "picture at zoom 1.00." NOT_MOVED},
        Refused{"-49.25", "-4.03",
                "Latitude -49.25, longitude -4.03 lies off the Marne map: at pixel -7908,206988 of its 4000 "
                "x 3000 "
                "picture at zoom 1.00." NOT_MOVED},
        Refused{"49.25", "12",
                "Latitude 49.25, longitude 12 lies off the Marne map: at pixel 13911,1278 of its "
                "4000 x 3000 picture at zoom 1.00." NOT_MOVED},
        Refused{"1e30", "3",
                "Latitude 1e30, longitude 3 lies too far off the Marne map for its pixels to be "
                "computed." NOT_MOVED},
        // beyond a single: a number, but no position
        Refused{"49.25", "1e39",
                "Latitude 49.25, longitude 1e39 lies too far off the Marne map for its pixels to "
                "be computed." NOT_MOVED}));

TEST(SetPosition, RefusedOutsideEditModeAndWithoutARecordUnderEdit)
{
    const std::string why =
        "Set position moves the landmark under edit: select a landmark and press \"Edit Landmark\" first.";
    EditorState state = stateWith(activeRecords(3));
    state.selLM = 2;
    EXPECT_FALSE(positionPrompt(state).allowed);
    EXPECT_EQ(positionPrompt(state).refusal, why);
    const Bytes before = bytesOfRecord(state, 2);
    EXPECT_EQ(setPosition(state, "49.25", "4.03", marne(state), 0).message, why);
    EXPECT_EQ(bytesOfRecord(state, 2), before);

    // Edit mode entered with nothing selected edits the spare record 0, which a move never reaches
    // (as a click on the map does not).
    state.selLM = 0;
    editLM(state);
    ASSERT_TRUE(state.editMode);
    EXPECT_FALSE(positionPrompt(state).allowed);
    const Bytes spare = bytesOfRecord(state, 0);
    EXPECT_EQ(setPosition(state, "49.25", "4.03", marne(state), 0).message, why);
    EXPECT_EQ(bytesOfRecord(state, 0), spare);
    EXPECT_FALSE(state.modified);
}

// The edges of the picture, where one pixel decides, and agreement with the "off-map" check.
TEST(SetPosition, TheBoundIsThePositionChecksFrame)
{
    EditorState state = editingRecord2();
    const MapCalibration &cal = marne(state);
    const long double rowStep = cal.latSpan / 3000;
    struct Edge {
        long double lat;
        bool onMap;
    } edges[] = {
        {cal.topLat - 0.4L * rowStep, true},  // row 0
        {cal.topLat + 0.6L * rowStep, false}, // row -1
        {cal.topLat - 2999.4L * rowStep, true},
        {cal.topLat - 2999.6L * rowStep, false}, // row 3000
    };
    for (const Edge &edge : edges) {
        const std::string lat = textOf(static_cast<float>(edge.lat));
        const FramePlacement place = framePlacement(std::stof(lat), 3.5f, cal);
        EXPECT_EQ(place.onMap, edge.onMap) << lat << " row " << place.y;
        EXPECT_EQ(setPosition(state, lat, "3.5", cal, 0).message.empty(), edge.onMap) << lat;
    }

    // The validator flags exactly the stored positions the question refuses.
    const float lats[] = {49.9f, 49.87f, 49.86f, 48.42f, 48.43f, 49.25f, 0.0f};
    const float lons[] = {1.78f, 1.70f, 4.72f, 4.9f, 3.0f, 0.0f};
    ValidationSettings settings;
    settings.calibration = cal;
    for (const float lat : lats)
        for (const float lon : lons) {
            EditorState s = stateWith(activeRecords(1));
            s.lmSet.recs[1].ncord = lat;
            s.lmSet.recs[1].ecord = lon;
            Validator validator(settings);
            validator.checkAll(s.lmSet);
            const std::vector<Finding> &found = validator.findingsOf(1);
            const bool offMap = std::any_of(found.begin(), found.end(), [](const Finding &f) {
                return f.check == "off-map" || f.check == "position-overflow";
            });
            if (lat > 0 && lon > 0) { // only active records are checked for their position
                EXPECT_EQ(offMap, !framePlacement(lat, lon, cal).onMap) << lat << " " << lon;
            }
        }
}

} // namespace
} // namespace vandor
