/*
 * Tests the editor operations that reach beyond a single field: adding, de-activating, stepping
 * elevations, turning by random angles, copying and pasting, and the modified flag they share. A
 * test starts from a fresh EditorState, often filled by stateWith, puts the record to work on in
 * selLM, calls the operation and checks both the returned EditOutcome and the state. Where the
 * saved form matters, records are compared as their 63 bytes, in memory or in an encoded file.
 * Records count from 1; index 0 of recs is a spare that has no slot in the file, and selLM 0 means
 * no selection.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/text.h"
#include "editor/add_remove.h"
#include "editor/bulk_adjustments.h"
#include "editor/copy_paste.h"
#include "editor/edit_mode.h"
#include "editor/working_set_files.h"
#include "test_editor_support.h"

namespace vandor {
namespace {

using namespace testing_support;

// The slot of record n (1-based) in a file image.
Bytes slot(const Bytes &file, int n)
{
    // A 100-byte header comes before the 63-byte records, so record 1 starts at 100, record 4 at
    // 289 and record 13 at 856. The record must exist in the file, as the iterators would
    // otherwise run past its end.
    const auto at = static_cast<std::ptrdiff_t>(100 + 63 * (n - 1));
    return Bytes(file.begin() + at, file.begin() + at + 63);
}

// ---------------------------------------------------------------------------------------------
// Adding landmarks.

TEST(AddLandmark, OnASetOfTwelveAppendsRecordThirteenAndSavesIt)
{
    // Record 4 is selected to show that the new record goes to the end of the set and takes over
    // the selection, rather than being placed beside the selected one.
    EditorState state = stateWith(activeRecords(12));
    state.selLM = 4;
    const EditOutcome out = addLndMark(state, 0);

    EXPECT_EQ(out.appendListLine, "13 New entry");
    // List rows count from 0 and records from 1, so record 13 is in row 12.
    EXPECT_EQ(out.listRow, 12);
    EXPECT_EQ(state.selLM, 13);
    EXPECT_EQ(state.lmSet.count(), 13);
    EXPECT_EQ(out.redraw, Redraw::OneRecord);
    EXPECT_EQ(out.drawRecord, 13);
    EXPECT_FALSE(out.runDispLM);
    EXPECT_EQ(out.message, "Click Edit and then on the map to re-locate..");

    // An active Airfield of side German at the map's extent in degrees, every other field 0.
    const MapCalibration &marne = state.calibration.map(0);
    // Only the name and the position are set here, and the defaults of RecordFields stand for the
    // rest, so the comparison covers all 63 bytes of the new record. The position is the height
    // and width of the map, each a difference between two edges, and not a point taken from the
    // map.
    RecordFields expected;
    expected.name = "New entry";
    expected.ncord = static_cast<float>(marne.topLat - marne.bottomLat);
    expected.ecord = static_cast<float>(marne.rightLon - marne.leftLon);
    EXPECT_EQ(bytesOfRecord(state, 13), recordBytes(expected));
    EXPECT_NEAR(expected.ncord, 1.44, 0.01);
    EXPECT_NEAR(expected.ecord, 2.93, 0.01);

    // The encoder has to see the grown set: 100 + 13 * 63 = 919 bytes, with the new record in the
    // last slot.
    const Bytes file = encodeLandmarkFile(state.lmSet, "c");
    EXPECT_EQ(file.size(), 100u + 13u * 63u);
    EXPECT_EQ(slot(file, 13), recordBytes(expected));

    // The second add continues from the count that the first one left, so the list line and the
    // record number both move on to 14.
    const EditOutcome again = addLndMark(state, 0);
    EXPECT_EQ(again.appendListLine, "14 New entry");
    EXPECT_EQ(rec(state, 14).nameText(), "New entry");
    EXPECT_EQ(state.lmSet.count(), 14);
}

TEST(AddLandmark, BeforeAnyFileCreatesTheSpareFirstSoTheNewOneIsRecordOne)
{
    // A default state holds no records, not even the spare. Were the new record appended straight
    // away it would land at index 0, which the list, the selection and the file do not use. With
    // the spare in front, recs has two entries while the count is 1.
    EditorState state;
    // stateWith does this for the other tests. The position of a new record is computed from the
    // calibrated map edges, so calibration has to come before the add.
    state.calibration.calibrateMaps(-1);
    const EditOutcome out = addLndMark(state, 2);
    EXPECT_EQ(out.appendListLine, "1 New entry");
    EXPECT_EQ(out.listRow, 0);
    EXPECT_EQ(state.selLM, 1);
    ASSERT_EQ(state.lmSet.recs.size(), 2u);
    EXPECT_EQ(state.lmSet.count(), 1);
    const MapCalibration &verdun = state.calibration.map(2);
    EXPECT_EQ(rec(state, 1).ncord, static_cast<float>(verdun.topLat - verdun.bottomLat));

    const Bytes file = encodeLandmarkFile(state.lmSet, "");
    ASSERT_EQ(file.size(), 100u + 63u);
    EXPECT_EQ(slot(file, 1), bytesOfRecord(state, 1));
    // The file has a single slot, yet the record comes back at index 1, so the decoder puts a
    // spare in front as well.
    const Result<LoadedLandmarks> back = decodeLandmarkFile(file, "new.dat");
    ASSERT_TRUE(back) << back.error().message();
    EXPECT_EQ(back->set.recs.at(1), rec(state, 1));
}

TEST(AddLandmark, ATypedMapTextFallsBackToTheLastValidMap)
{
    EditorState state = stateWith(activeRecords(1));
    // The -1 passed below stands for a text that names no map. The extent must then come from
    // mapIndex, here map 4, instead of -1 being used as an index.
    state.mapIndex = 4;
    addLndMark(state, -1);
    const MapCalibration &island = state.calibration.map(4);
    EXPECT_EQ(rec(state, 2).ecord, static_cast<float>(island.rightLon - island.leftLon));
}

TEST(AddLandmark, AFullSetIsRefused)
{
    EditorState state = stateWith({});
    // The vector needs one entry more than kMaxCount because of the spare. Resizing it does not
    // touch the count, so the count is set separately to keep the two in step.
    state.lmSet.recs.resize(lmT::kMaxCount + 1);
    state.lmSet.setCount(static_cast<std::uint16_t>(lmT::kMaxCount));
    const EditOutcome out = addLndMark(state, 0);
    EXPECT_FALSE(out.message.empty());
    EXPECT_FALSE(out.appendListLine);
    EXPECT_EQ(state.lmSet.recs.size(), lmT::kMaxCount + 1);
    EXPECT_EQ(state.lmSet.count(), lmT::kMaxCount);
}

// ---------------------------------------------------------------------------------------------
// De-activating.

TEST(Deactivate, RecordFourOfTwelveIsSavedAsZeroBytesAndTheOthersKeepTheirSlots)
{
    EditorState state = stateWith(activeRecords(12));
    state.selLM = 4;
    const EditOutcome out = delLM(state);
    EXPECT_EQ(out.recordActive, false);
    EXPECT_EQ(out.redraw, Redraw::Whole);
    EXPECT_FALSE(out.runDispLM);
    // In memory a de-activated record only has its two coordinates made negative. The zero bytes
    // appear when the set is encoded.
    EXPECT_LT(rec(state, 4).ncord, 0);
    EXPECT_LT(rec(state, 4).ecord, 0);

    const Bytes file = encodeLandmarkFile(state.lmSet, "c");
    // The slot is blanked rather than left out, so the size stays at 100 + 12 * 63 = 856 bytes and
    // the records after it keep their numbers.
    ASSERT_EQ(file.size(), 100u + 12u * 63u);
    EXPECT_EQ(slot(file, 4), Bytes(63, 0));
    for (int n : {1, 3, 5, 12})
        EXPECT_EQ(slot(file, n), recordBytes(activeRecord(n))) << "slot " << n;
}

// Negating a float changes just its sign, so two calls give back the same bytes without rounding.
// This works on the record in memory; the saved slot is all zeros and holds no coordinates to
// restore.
TEST(Deactivate, TwiceRestoresTheExactCoordinates)
{
    EditorState state = stateWith(activeRecords(3));
    state.selLM = 2;
    const Bytes before = bytesOfRecord(state, 2);
    delLM(state);
    EXPECT_EQ(delLM(state).recordActive, true);
    EXPECT_EQ(bytesOfRecord(state, 2), before);
}

TEST(Deactivate, MixedSignsFlipButLeaveTheCaption)
{
    // The coordinates are negated one by one, so 49.5 and -2.0 become -49.5 and 2.0. The signs are
    // still mixed afterwards, so the record has not gone from active to de-activated or back.
    std::vector<RecordFields> records = activeRecords(1);
    records[0].ncord = 49.5f;
    records[0].ecord = -2.0f;
    EditorState state = stateWith(records);
    state.selLM = 1;
    const EditOutcome out = delLM(state);
    EXPECT_EQ(rec(state, 1).ncord, -49.5f);
    EXPECT_EQ(rec(state, 1).ecord, 2.0f);
    EXPECT_FALSE(out.recordActive);
}

TEST(Deactivate, NoSelectionChangesNothing)
{
    // With nothing selected selLM is 0, which is also the index of the spare. Comparing record 0
    // with an empty lmRec shows that the call did not write there.
    EditorState state = stateWith(activeRecords(2));
    const EditOutcome out = delLM(state);
    EXPECT_EQ(out.message, "Select Landmark first...");
    EXPECT_EQ(out.redraw, Redraw::None);
    EXPECT_EQ(rec(state, 0), lmRec{});
    EXPECT_FALSE(state.modified);
}

// ---------------------------------------------------------------------------------------------
// The elevation step.

TEST(ElevationStep, LowerThenRaiseRestoresEveryElevation)
{
    std::vector<RecordFields> records = activeRecords(4);
    records[2].ncord = -records[2].ncord; // de-activated records are stepped too
    records[2].ecord = -records[2].ecord;
    // A negative elevation with a fraction: -123.25 - 5000 is -5123.25, which a float holds
    // exactly, so raising by 5000 gives -123.25 again and the test can ask for equality.
    records[3].elev = -123.25f;
    EditorState state = stateWith(records);

    // The argument gives the direction, false for down and true for up. The outcome and elevRaise
    // both report it, as false and 0 or as true and 1.
    const EditOutcome down = LkeyClick(state, false, "5000");
    EXPECT_EQ(down.elevationRaise, false);
    EXPECT_TRUE(down.runDispLM);
    EXPECT_EQ(state.elevRaise, 0);
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(rec(state, n).elev, records[static_cast<std::size_t>(n - 1)].elev - 5000.0f) << n;

    const EditOutcome checked = updownClick(state, true);
    EXPECT_EQ(checked.elevationRaise, true);
    EXPECT_EQ(state.elevRaise, 1);
    EXPECT_EQ(rec(state, 1).elev, records[0].elev - 5000.0f); // the box alone changes nothing

    LkeyClick(state, true, "5000");
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(rec(state, n).elev, records[static_cast<std::size_t>(n - 1)].elev) << n;
    EXPECT_EQ(updownClick(state, false).elevationRaise, false);
}

TEST(ElevationStep, AmountThatIsNotAWholeNumberChangesNothing)
{
    EditorState state = stateWith(activeRecords(2));
    // The amount has to be parsed before the first record is stepped, or a refused text could
    // leave part of the set changed.
    const Bytes before = bytesOfRecord(state, 1);
    const EditOutcome out = LkeyClick(state, false, "50.5");
    EXPECT_EQ(out.message, "'50.5' is not a valid integer value");
    EXPECT_FALSE(out.elevationRaise);
    EXPECT_FALSE(out.runDispLM);
    EXPECT_EQ(bytesOfRecord(state, 1), before);
}

// ---------------------------------------------------------------------------------------------
// The random angles.

TEST(RandomAngles, FreshStartTownRangeFiveFollowsTheGenerator)
{
    // Types 7 (Town) at records 1, 3, 4, 6 and 7; the others draw nothing.
    const std::vector<std::uint8_t> types = {7, 1, 7, 7, 0, 7, 7};
    const std::vector<float> angles = {0, 90, 359, 1, 45, 180, 270};
    std::vector<RecordFields> records;
    for (std::size_t i = 0; i < types.size(); ++i) {
        RecordFields r = activeRecord(static_cast<int>(i + 1));
        r.lotype = types[i];
        r.rota = angles[i];
        records.push_back(r);
    }
    records[5].ncord = -records[5].ncord; // de-activated: turned as well
    records[5].ecord = -records[5].ecord;
    EditorState state = stateWith(records);
    ASSERT_EQ(state.randomSeed, 0u);

    // Half of range 5 is 2 in whole numbers, so the draws 0, 0, 4, 1, 1 take records 1, 3, 4, 6
    // and 7 to -2, 357, 3, 179 and 269. Draws are taken in record order and for matching records
    // only; a draw spent on a skipped record would shift the angles of those after it.
    const EditOutcome out = tweakClick(state, 7, "5");
    EXPECT_TRUE(out.runDispLM);

    // seed := seed * 134775813 + 1 mod 2^32; draw := high 32 bits of seed * 5; turn := draw - 2.
    std::uint64_t seed = 0;
    std::vector<int> draws;
    for (std::size_t i = 0; i < types.size(); ++i) {
        const float old = angles[i];
        if (types[i] != 7) {
            EXPECT_EQ(rec(state, static_cast<int>(i + 1)).rota, old) << "record " << i + 1;
            continue;
        }
        // The seed is below 2^32 and the factor below 2^28, so the 64-bit product cannot overflow
        // before it is reduced.
        seed = (seed * 134775813u + 1u) % (std::uint64_t{1} << 32);
        const int draw = static_cast<int>((seed * 5u) >> 32);
        draws.push_back(draw);
        EXPECT_EQ(rec(state, static_cast<int>(i + 1)).rota, old + static_cast<float>(draw - 2))
            << "record " << i + 1;
    }
    EXPECT_EQ(draws, (std::vector<int>{0, 0, 4, 1, 1})); // the first draws from seed 0
    // Equal seeds show that the run made exactly these five draws and none for records 2 and 5.
    EXPECT_EQ(state.randomSeed, seed);
    EXPECT_EQ(rec(state, 1).rota, -2.0f); // not brought back into 0 .. 360

    // The seed is never reset: a second run continues the sequence.
    EditorState again = stateWith(records);
    tweakClick(again, 7, "5");
    EXPECT_EQ(rec(again, 1).rota, rec(state, 1).rota); // same file and steps, same angles
    tweakClick(again, 7, "5");
    EXPECT_NE(again.randomSeed, state.randomSeed);
}

// A typed range and what should follow from it. 725 and -725 both come down to 5 once whole turns
// and the sign are dropped, and 360 comes down to 0. With 1 the sole possible draw is 0, which
// turns nothing.
struct RangeCase {
    const char *text;
    bool changes;   // any rotation may change
    int expectSpan; // n: draws lie in 0 .. n-1
};

class RandomRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RandomRange, RangeIsTheRemainderModulo360)
{
    const RangeCase &c = GetParam();
    std::vector<RecordFields> records = activeRecords(40);
    for (RecordFields &r : records) {
        r.lotype = 7;
        r.rota = 100;
    }
    EditorState state = stateWith(records);
    tweakClick(state, 7, c.text);
    // Span 5 allows 98 to 102, span 4 the uneven 98 to 101, and spans 1 and 0 exactly 100. The
    // condition in the upper bound matters for span 0, where subtracting 1 would put it below the
    // lower bound.
    const float low = 100.0f - static_cast<float>(c.expectSpan / 2);
    const float high = low + static_cast<float>(c.expectSpan > 0 ? c.expectSpan - 1 : 0);
    bool changed = false;
    for (int n = 1; n <= 40; ++n) {
        EXPECT_GE(rec(state, n).rota, low) << c.text;
        EXPECT_LE(rec(state, n).rota, high) << c.text;
        // One turned record is enough. For spans 4 and 5 the first draw from seed 0 is 0, so
        // record 1 already turns by -2.
        changed = changed || rec(state, n).rota != 100.0f;
    }
    EXPECT_EQ(changed, c.changes) << c.text;
    EXPECT_EQ(state.modified, c.changes) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Table, RandomRange,
                         ::testing::Values(RangeCase{"5", true, 5}, RangeCase{"725", true, 5},
                                           RangeCase{"-5", true, 5}, RangeCase{"-725", true, 5},
                                           RangeCase{"4", true, 4}, RangeCase{"0", false, 0},
                                           RangeCase{"360", false, 0}, RangeCase{"1", false, 1}));

TEST(RandomAngles, NegativeRangeBehavesAsItsMagnitude)
{
    std::vector<RecordFields> records = activeRecords(6);
    for (RecordFields &r : records)
        r.lotype = 8;
    // Both states start from seed 0, so their draws match one for one and any difference would
    // come from the sign of the range.
    EditorState positive = stateWith(records);
    EditorState negative = stateWith(records);
    tweakClick(positive, 8, "5");
    tweakClick(negative, 8, "-5");
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(rec(negative, n).rota, rec(positive, n).rota);
}

TEST(RandomAngles, RefusedInputsChangeNothing)
{
    EditorState state = stateWith(activeRecords(9));
    // Here -1 means that no type is selected. Both refusals have to come before the first draw,
    // since an advanced seed would change the angles of the next valid run.
    const EditOutcome noType = tweakClick(state, -1, "5");
    EXPECT_EQ(noType.message, "Select a Landmark type first!!");
    EXPECT_FALSE(noType.runDispLM);
    const EditOutcome badText = tweakClick(state, 7, "five");
    EXPECT_EQ(badText.message, "'five' is not a valid integer value");
    EXPECT_FALSE(badText.runDispLM);
    EXPECT_EQ(state.randomSeed, 0u);
    EXPECT_FALSE(state.modified);
}

TEST(RandomAngles, GeneratorEdgeValues)
{
    EditorState state;
    EXPECT_EQ(randomBelow(state, 0), 0u); // the seed still advances
    EXPECT_EQ(state.randomSeed, 1u);
    // The largest seed and range together. The new seed wraps in 32 bits to 4160191484; its
    // product with 0xFFFFFFFF needs 64 bits, and the high half is 4160191483. A 32-bit
    // multiplication would lose that half.
    state.randomSeed = 0xFFFFFFFFu;
    EXPECT_EQ(randomBelow(state, 0xFFFFFFFFu),
              static_cast<std::uint32_t>((std::uint64_t{0xFFFFFFFFu * 134775813u + 1u} * 0xFFFFFFFFu) >> 32));
}

// ---------------------------------------------------------------------------------------------
// Copy and paste.

TEST(CopyPaste, PastesTheSourceAsItWasWhenCopied)
{
    std::vector<RecordFields> records = activeRecords(8);
    records[2].nameFill = 0x77; // bytes after the name's zero travel with the copy
    EditorState state = stateWith(records);
    state.selLM = 3;
    EXPECT_TRUE(cpObj(state).message.empty());
    const Bytes source = bytesOfRecord(state, 3);

    // The source changes after the copy.
    editLM(state);
    // The rename stands between two editLM calls, the first opening the record for editing and the
    // second committing it, so record 3 really differs from the copy by the time of the paste.
    chgLndmrkName(state, "Changed");
    editLM(state);

    state.selLM = 8;
    std::string asked;
    const EditOutcome out = pstObj(state, [&](const std::string &q) {
        asked = q;
        return true;
    });
    // The target's name is read from the set and the source's from the stored copy, so the
    // question still says Place 3 although record 3 is now called Changed.
    EXPECT_EQ(asked, "Change LM:Place 8 to Place 3 ? ");
    EXPECT_EQ(bytesOfRecord(state, 8), source); // id and position included
    EXPECT_EQ(rec(state, 3).nameText(), "Changed");
    EXPECT_TRUE(out.message.empty());
    EXPECT_EQ(out.redraw, Redraw::None);
    EXPECT_FALSE(out.runDispLM);
}

TEST(CopyPaste, AnswerNoChangesNothing)
{
    EditorState state = stateWith(activeRecords(8));
    state.selLM = 3;
    cpObj(state);
    state.selLM = 8;
    const Bytes before = bytesOfRecord(state, 8);
    pstObj(state, [](const std::string &) { return false; });
    EXPECT_EQ(bytesOfRecord(state, 8), before);
    // This also shows that copying by itself does not count as a change.
    EXPECT_FALSE(state.modified);
}

TEST(CopyPaste, DeactivatedCopyDeactivatesTheTarget)
{
    std::vector<RecordFields> records = activeRecords(3);
    // The negative coordinates are what marks a record as de-activated, so the paste carries that
    // state over with the other bytes.
    records[0].ncord = -records[0].ncord;
    records[0].ecord = -records[0].ecord;
    EditorState state = stateWith(records);
    state.selLM = 1;
    cpObj(state);
    state.selLM = 2;
    pstObj(state, [](const std::string &) { return true; });
    EXPECT_TRUE(rec(state, 2).isDeactivated());
}

TEST(CopyPaste, NoSelectionAndNoCopy)
{
    EditorState state = stateWith(activeRecords(2));
    EXPECT_EQ(cpObj(state).message, "No object selected....");
    bool asked = false;
    // The assignment yields true, so this callback would also have agreed to the paste had it been
    // called.
    pstObj(state, [&](const std::string &) { return asked = true; });
    EXPECT_FALSE(asked); // nothing selected: nothing asked

    // Before any copy the question names an empty copy and Yes zeroes the target.
    state.selLM = 2;
    std::string question;
    pstObj(state, [&](const std::string &q) {
        question = q;
        return true;
    });
    EXPECT_EQ(question, "Change LM:Place 2 to  ? ");
    EXPECT_EQ(bytesOfRecord(state, 2), Bytes(63, 0));
    EXPECT_EQ(slot(encodeLandmarkFile(state.lmSet, ""), 2), Bytes(63, 0));
}

// ---------------------------------------------------------------------------------------------
// The modified flag: set by every change to the saved records, cleared by a save or a load.

TEST(ModifiedFlag, SetByEachKindOfChange)
{
    // One operation that must set the flag, run with record 2 of three selected and open for
    // editing. The label names it when the check fails.
    struct Step {
        const char *label;
        std::function<void(EditorState &)> run;
    };
    const std::vector<Step> steps = {
        {"side", [](EditorState &s) { chgSide(s, 1 - rec(s, 2).side); }},
        {"type", [](EditorState &s) { chgLotype(s, 8); }},
        {"lofile", [](EditorState &s) { chgLofile(s, "lo020a1f.dat"); }},
        {"rotation", [](EditorState &s) { chgrota(s, "271"); }},
        {"elevation", [](EditorState &s) { chgLMelev(s, "-7"); }},
        {"name", [](EditorState &s) { chgLndmrkName(s, "Other"); }},
        {"undo",
         [](EditorState &s) {
             chgLndmrkName(s, "Other");
             // The rename has already set the flag. Clearing it here leaves revertLM as the one
             // call that can set it again.
             s.modified = false;
             revertLM(s);
         }},
        {"add", [](EditorState &s) { addLndMark(s, 0); }},
        {"de-activate", [](EditorState &s) { delLM(s); }},
        {"elevation step", [](EditorState &s) { LkeyClick(s, true, "1"); }},
        {"random angle", [](EditorState &s) { tweakClick(s, rec(s, 2).lotype, "5"); }},
        {"paste",
         [](EditorState &s) {
             s.selLM = 1;
             cpObj(s);
             s.selLM = 2;
             pstObj(s, [](const std::string &) { return true; });
         }},
    };
    for (const Step &step : steps) {
        // A new state for each step keeps a flag set by one operation from hiding its absence in
        // the next. The assertion before the run shows that opening a record for editing is not a
        // change.
        EditorState state = stateWith(activeRecords(3));
        state.selLM = 2;
        editLM(state);
        ASSERT_FALSE(state.modified);
        step.run(state);
        EXPECT_TRUE(state.modified) << step.label;
    }
}

// The flag follows the bytes and not the calls. Writing back the present value, stepping by 0, or
// turning with range 1, where the draw 0 gives a turn of 0, must leave it clear.
TEST(ModifiedFlag, UnchangedBytesCopyAndCommitLeaveItClear)
{
    EditorState state = stateWith(activeRecords(3));
    state.selLM = 2;
    editLM(state);
    chgSide(state, rec(state, 2).side);
    chgLndmrkName(state, rec(state, 2).nameText());
    chgLMelev(state, realToText(rec(state, 2).elev, 10, 0)); // whole feet already
    LkeyClick(state, false, "0");
    tweakClick(state, 7, "1");
    cpObj(state);
    revertLM(state);
    editLM(state);
    EXPECT_FALSE(state.modified);
}

TEST(ModifiedFlag, ClearedBySaveAndLoadKeptByAFailedSave)
{
    ScratchFolder dir;
    EditorState state = stateWith(activeRecords(3));
    state.selLM = 1;
    delLM(state);
    ASSERT_TRUE(state.modified);

    // The folder does not exist, so the save fails. If the flag were cleared here, changes that
    // reached no file would pass as saved.
    const Result<void> failed = saveWorkingSet(state, dir / "missing" / "lndmrks0.dat", "c");
    EXPECT_FALSE(failed);
    EXPECT_TRUE(state.modified);

    const Result<void> saved = saveWorkingSet(state, dir / "lndmrks0.dat", "c");
    ASSERT_TRUE(saved) << saved.error().message();
    EXPECT_FALSE(state.modified);
    EXPECT_EQ(slot(bytesOf(dir / "lndmrks0.dat"), 1), Bytes(63, 0));

    // This fourth record exists in memory only. Taking the loaded set replaces the records as a
    // whole, so the count falls back to the three in the file and nothing unsaved is left to flag.
    addLndMark(state, 0);
    ASSERT_TRUE(state.modified);
    Result<LoadedLandmarks> loaded = loadLandmarkFile(dir / "lndmrks0.dat");
    ASSERT_TRUE(loaded) << loaded.error().message();
    takeLoadedSet(state, std::move(loaded->set));
    EXPECT_FALSE(state.modified);
    EXPECT_EQ(state.lmSet.recordCount(), 3u);
}

} // namespace
} // namespace vandor
