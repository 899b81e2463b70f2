// Taking differences across from a compared file: each field, a move of a de-activated record,
// records only the other file holds, "Take all" as one step, and every step undone by the bytes a
// save writes.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "compare/landmark_compare.h"
#include "editor/edit_mode.h"
#include "editor/landmark_document.h"
#include "editor/take_other.h"
#include "test_editor_support.h"

namespace vandor {
namespace {

using namespace testing_support;

// Two results can be compared byte for byte because the comment text is fixed, so they differ only
// where the sets do. The encoder is handed a copy, which keeps the document's own set out of its
// reach.
Bytes saved(const LandmarkDocument &d)
{
    lmT copy = d.state().lmSet;
    return encodeLandmarkFile(copy, "comment");
}

// The argument order fixes the direction of the kinds: the other file comes first and the open set
// second, so a record only the other file holds is Removed and one only the open set holds is
// Added.
std::vector<Difference> differencesOf(const lmT &other, const LandmarkDocument &d)
{
    Result<std::vector<Difference>> r =
        compareLandmarkSets({&other, {}, "other"}, {&d.state().lmSet, {}, "open"});
    // A failed comparison is reported here, because the empty list returned for it would otherwise
    // look like two equal sets.
    EXPECT_TRUE(r.ok());
    return r.ok() ? *r : std::vector<Difference>{};
}

// Runs "Take other" on `d` as the window does: one named step.
EditOutcome take(LandmarkDocument &doc, const lmT &other, const Difference &d, bool wholeRecord = false)
{
    // The name is built before the step runs, from the record as it still stands. The EmptiedSlot
    // case relies on this: its step says "2 Place 2" although the step leaves record 2 all zero.
    const std::string name = takeOtherStepName(doc.state(), d, wholeRecord);
    return doc
        .apply(name,
               [&](EditorState &s) {
                   return wholeRecord ? takeOtherRecord(s, other, d) : takeOther(s, other, d);
               })
        .result;
}

struct TakeCase {
    const char *name;
    std::function<void(lmRec &)> change; // what the other file holds differently in record 2
    // Expected name of the first step in the history; a change that yields several differences has
    // only its first step checked by name.
    const char *stepName;
};

class TakeOther : public ::testing::TestWithParam<TakeCase> {};

TEST_P(TakeOther, GivesTheOtherFilesBytesAndUndoGivesThemBack)
{
    LandmarkDocument doc(stateWith(activeRecords(3)));
    // Both sides start equal, so every difference found comes from the change made to record 2.
    lmT other = doc.state().lmSet;
    GetParam().change(other.recs[2]);
    const Bytes before = saved(doc);
    // The list is computed once, before anything is taken, so a later difference is applied to a
    // record that earlier steps have already altered.
    const std::vector<Difference> found = differencesOf(other, doc);
    // An empty list would let the loops below pass without taking anything and leave no step 0 to
    // look up.
    ASSERT_FALSE(found.empty());

    // Each difference of the record taken in turn: the record becomes the other's, byte for byte.
    for (const Difference &d : found)
        EXPECT_EQ(take(doc, other, d).message, "") << d.field;
    EXPECT_TRUE(differencesOf(other, doc).empty());
    lmT otherCopy = other;
    EXPECT_EQ(saved(doc), encodeLandmarkFile(otherCopy, "comment"));
    EXPECT_TRUE(doc.state().modified);
    EXPECT_EQ(doc.history().step(0).name, GetParam().stepName);

    // Each take was its own step, so it needs one undo per difference to get back to the
    // unmodified start.
    for (std::size_t n = 0; n < found.size(); ++n)
        doc.undo();
    EXPECT_EQ(saved(doc), before);
    EXPECT_FALSE(doc.state().modified);
    EXPECT_EQ(differencesOf(other, doc), found);
}

// Step names carry the open record's name, so the Name case still reads "Place 2", not "place 2".
// NameTail changes byte 30, well past the end of that text. De-activating negates both
// coordinates; the last case also changes the latitude's size, so sign and position differ
// together.
INSTANTIATE_TEST_SUITE_P(
    EveryField, TakeOther,
    ::testing::Values(TakeCase{"Name", [](lmRec &r) { r.name[0] = 'p'; }, "Take other name of 2 Place 2"},
                      TakeCase{"NameTail", [](lmRec &r) { r.name[30] = 'x'; },
                               "Take other nametail of 2 Place 2"},
                      TakeCase{"Id", [](lmRec &r) { r.id = 9; }, "Take other id of 2 Place 2"},
                      TakeCase{"Type", [](lmRec &r) { r.lotype = 4; }, "Take other type of 2 Place 2"},
                      TakeCase{"LoFile", [](lmRec &r) { r.lonum = 0x1F; }, "Take other lofile of 2 Place 2"},
                      TakeCase{"Side", [](lmRec &r) { r.side = 1; }, "Take other side of 2 Place 2"},
                      TakeCase{"Elevation", [](lmRec &r) { r.elev = -3; }, "Take other elev of 2 Place 2"},
                      TakeCase{"Rotation", [](lmRec &r) { r.rota = 270; }, "Take other rota of 2 Place 2"},
                      TakeCase{"Unk1", [](lmRec &r) { r.unk1 = 200; }, "Take other unk1 of 2 Place 2"},
                      TakeCase{"Unk2", [](lmRec &r) { r.unk2 = 201; }, "Take other unk2 of 2 Place 2"},
                      TakeCase{"Position", [](lmRec &r) { r.ncord += 0.5f, r.ecord -= 0.25f; },
                               "Take other position of 2 Place 2"},
                      TakeCase{"Deactivated", [](lmRec &r) { r.ncord = -r.ncord, r.ecord = -r.ecord; },
                               "Take other active of 2 Place 2"},
                      TakeCase{"EmptiedSlot", [](lmRec &r) { r = lmRec{}; }, "Take other record 2 Place 2"},
                      TakeCase{"DeactivatedAndMoved", [](lmRec &r) { r.ncord = -50.0f, r.ecord = -r.ecord; },
                               "Take other active of 2 Place 2"}),
    [](const ::testing::TestParamInfo<TakeCase> &info) { return info.param.name; });

TEST(TakeOtherEdges, AMoveTakenByADeactivatedRecordKeepsItDeactivated)
{
    // The other file has record 1 active at latitude 49.9, while the open set holds it with both
    // signs negated. Taking the move must combine the other's size with the open record's sign,
    // giving -49.9.
    LandmarkDocument doc(stateWith(activeRecords(2)));
    lmT other = doc.state().lmSet;
    other.recs[1].ncord = 49.9f;
    lmRec mine = doc.state().lmSet.recs[1];
    mine.ncord = -mine.ncord, mine.ecord = -mine.ecord;
    doc.workingState().lmSet.recs[1] = mine;

    const std::vector<Difference> found = differencesOf(other, doc);
    ASSERT_EQ(found.size(), 2u); // de-activated, moved
    ASSERT_EQ(found[1].kind, DifferenceKind::Moved);
    take(doc, other, found[1]);
    EXPECT_EQ(doc.state().lmSet.recs[1].ncord, -49.9f);
    // Only the latitude was moved in the other file, so the longitude keeps both its size and its
    // negative sign.
    EXPECT_EQ(doc.state().lmSet.recs[1].ecord, mine.ecord);
    const std::vector<Difference> left = differencesOf(other, doc);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].kind, DifferenceKind::Deactivated);
}

TEST(TakeOtherEdges, ARecordOnlyTheOtherFileHoldsIsAppendedWithThoseBeforeIt)
{
    LandmarkDocument doc(stateWith(activeRecords(3)));
    const Bytes before = saved(doc);
    lmT other = stateWith(activeRecords(5)).lmSet;
    const std::vector<Difference> found = differencesOf(other, doc);
    ASSERT_EQ(found.size(), 2u);
    ASSERT_EQ(found[1].kind, DifferenceKind::Removed);

    // Records are known by their position, so 5 cannot be added without 4. The later difference is
    // taken first, on purpose, to show that the gap gets filled.
    const EditOutcome out = take(doc, other, found[1]); // record 5, and with it record 4
    EXPECT_EQ(out.message, "");
    ASSERT_TRUE(out.listLines);
    EXPECT_EQ(out.listLines->size(), 5u);
    EXPECT_EQ(out.listLines->back(), "5 Place 5");
    EXPECT_EQ(doc.state().lmSet.count(), 5);
    // No place name follows the number, unlike "record 2 Place 2": the open set had no record 5
    // when the name was built.
    EXPECT_EQ(doc.history().step(0).name, "Take other record 5");
    EXPECT_EQ(saved(doc), encodeLandmarkFile(other, "comment"));

    // One undo has to remove both appended records, and one redo has to bring both back.
    doc.undo();
    EXPECT_EQ(saved(doc), before);
    doc.redo();
    EXPECT_EQ(saved(doc), encodeLandmarkFile(other, "comment"));
}

TEST(TakeOtherEdges, ARecordOnlyTheOpenSetHoldsAndTheHeaderAreRefused)
{
    LandmarkDocument doc(stateWith(activeRecords(4)));
    lmT other = stateWith(activeRecords(3)).lmSet;
    other.header[0] = 7;
    const Bytes before = saved(doc);
    // The header difference is listed first, then record 4, which only the open set holds.
    const std::vector<Difference> found = differencesOf(other, doc);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(take(doc, other, found[0]).message, kTakeHeaderText);
    EXPECT_EQ(take(doc, other, found[1]).message,
              "Record 4 is not in the other file, and records never leave the set: de-activate it instead.");
    EXPECT_FALSE(doc.apply(takeAllStepName(DifferenceKind::Added),
                           [&](EditorState &s) { return takeAll(s, other, found, DifferenceKind::Added); })
                     .result.message.empty());
    EXPECT_EQ(saved(doc), before);
    // The refused attempts went through apply as well, yet none of them may leave a step to undo.
    EXPECT_EQ(doc.history().size(), 0u);
}

TEST(TakeOtherEdges, TakeAllTakesEveryDifferenceOfOneKindAsOneStep)
{
    LandmarkDocument doc(stateWith(activeRecords(6)));
    lmT other = doc.state().lmSet;
    for (int n : {1, 3, 6})
        other.recs[static_cast<std::size_t>(n)].ecord += 0.125f;
    // Flipping the bit makes the side differ whatever it was. Record 3 now has two differences,
    // which with the moves of 1 and 6 makes four.
    other.recs[3].side ^= 1;
    const Bytes before = saved(doc);
    const std::vector<Difference> found = differencesOf(other, doc);
    ASSERT_EQ(found.size(), 4u);

    doc.apply(takeAllStepName(DifferenceKind::Moved),
              [&](EditorState &s) { return takeAll(s, other, found, DifferenceKind::Moved); });
    // Three records moved, but the history holds a single step.
    ASSERT_EQ(doc.history().size(), 1u);
    EXPECT_EQ(doc.history().step(0).name, "Take all moved");
    const std::vector<Difference> left = differencesOf(other, doc);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].field, "side");

    // The whole record at once takes the rest.
    take(doc, other, left[0], true);
    EXPECT_EQ(doc.history().step(1).name, "Take other record 3 Place 3");
    EXPECT_EQ(saved(doc), encodeLandmarkFile(other, "comment"));
    // The first undo reverts the whole-record take, the second all three moves together.
    doc.undo();
    doc.undo();
    EXPECT_EQ(saved(doc), before);
}

TEST(TakeOtherEdges, RefusedInEditMode)
{
    LandmarkDocument doc(stateWith(activeRecords(2)));
    lmT other = doc.state().lmSet;
    other.recs[2].side = 1;
    // The selection must come first, since editLM puts the selected record under edit.
    doc.select(2);
    doc.apply("Edit", [](EditorState &s) { return editLM(s); });
    ASSERT_TRUE(doc.state().editMode);
    const std::vector<Difference> found = differencesOf(other, doc);
    EXPECT_EQ(take(doc, other, found[0]).message, kTakeNotInEditModeText);
    // The refusal must leave the set as it was, so the same differences are found again.
    EXPECT_EQ(differencesOf(other, doc), found);
}

} // namespace
} // namespace vandor
