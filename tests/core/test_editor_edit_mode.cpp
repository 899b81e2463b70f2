#include <gtest/gtest.h>

#include <string>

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

// ---------------------------------------------------------------------------------------------
// Entering and leaving edit mode.

TEST(EditMode, EnteringAndLeavingSwitchCaptionsControlsAndList)
{
    EditorState state = stateWith(activeRecords(6));
    state.selLM = 5;

    const EditOutcome entered = editLM(state);
    EXPECT_TRUE(state.editMode);
    EXPECT_EQ(state.editRec, 5);
    EXPECT_EQ(state.editBackup, rec(state, 5));
    EXPECT_EQ(entered.editMode, true);
    EXPECT_FALSE(entered.listLines);
    EXPECT_EQ(entered.redraw, Redraw::None);
    EXPECT_TRUE(entered.runDispLM); // the panel shows the record under edit

    chgLndmrkName(state, "Renamed");
    const EditOutcome left = editLM(state);
    EXPECT_FALSE(state.editMode);
    EXPECT_EQ(state.editRec, 0);
    EXPECT_EQ(left.editMode, false);
    ASSERT_TRUE(left.listLines);
    ASSERT_EQ(left.listLines->size(), 6u);
    EXPECT_EQ((*left.listLines)[0], "1 Place 1");
    EXPECT_EQ((*left.listLines)[4], "5 Renamed");
    EXPECT_EQ(left.listRow, 4); // the selection is kept
    EXPECT_EQ(left.redraw, Redraw::None);
    EXPECT_TRUE(left.runDispLM); // and the record as committed
}

// Enter edit mode on record 5, change side, name and position, paste another record over it,
// then "Undo Changes": record 5 is byte for byte as before, edit mode stays, and Undo again gives
// the same.
TEST(EditMode, UndoRestoresEveryByteAfterSideNameRelocationAndPaste)
{
    std::vector<RecordFields> records = activeRecords(8);
    records[4].name = "Saint-Quentin";
    records[4].nameFill = 0x5A; // bytes after the zero that only a byte-exact undo keeps
    EditorState state = stateWith(records);
    const Bytes before = bytesOfRecord(state, 5);
    const Bytes neighbour = bytesOfRecord(state, 6);

    state.selLM = 2;
    cpObj(state);
    state.selLM = 5;
    editLM(state);

    chgSide(state, 1 - rec(state, 5).side);
    chgLndmrkName(state, "Ham");
    lmRec moved = rec(state, 5); // a map click moves the record the way relocateLM does
    moved.ncord = 49.875f;
    moved.ecord = 3.125f;
    storeRecord(state, 5, moved);
    ASSERT_NE(bytesOfRecord(state, 5), before);
    const EditOutcome undone = revertLM(state);
    EXPECT_EQ(bytesOfRecord(state, 5), before);
    EXPECT_TRUE(undone.runDispLM);
    EXPECT_TRUE(state.editMode);
    EXPECT_EQ(state.editRec, 5);

    pstObj(state, [](const std::string &) { return true; });
    ASSERT_EQ(bytesOfRecord(state, 5), bytesOfRecord(state, 2));
    revertLM(state);
    revertLM(state);
    EXPECT_EQ(bytesOfRecord(state, 5), before);
    EXPECT_EQ(bytesOfRecord(state, 6), neighbour);
}

// A file read while edit mode is on replaces the set: Undo then restores the record as that file
// holds it, never the record of the file read before (nor anything, when the new set is shorter).
TEST(EditMode, UndoAfterAnotherFileIsReadRestoresTheRecordOfThatFile)
{
    EditorState state = stateWith(activeRecords(3));
    state.selLM = 2;
    editLM(state);
    chgSide(state, 1 - rec(state, 2).side);

    EditorState other = stateWith({activeRecord(11), activeRecord(12), activeRecord(13)});
    const Bytes asRead = bytesOfRecord(other, 2);
    takeLoadedSet(state, std::move(other.lmSet));
    chgLndmrkName(state, "Ham");
    revertLM(state);
    EXPECT_EQ(bytesOfRecord(state, 2), asRead);

    EditorState shorter = stateWith({activeRecord(21)});
    const Bytes onlyRecord = bytesOfRecord(shorter, 1);
    takeLoadedSet(state, std::move(shorter.lmSet));
    revertLM(state);
    EXPECT_EQ(state.lmSet.recordCount(), 1u);
    EXPECT_EQ(bytesOfRecord(state, 1), onlyRecord);
    EXPECT_FALSE(state.modified);
}

TEST(EditMode, WithoutASelectionFieldChangesReachNoLandmark)
{
    EditorState state = stateWith(activeRecords(4));
    std::vector<Bytes> before;
    for (int n = 1; n <= 4; ++n)
        before.push_back(bytesOfRecord(state, n));

    editLM(state); // selLM 0: editRec 0, the spare element
    EXPECT_TRUE(state.editMode);
    EXPECT_EQ(state.editRec, 0);
    chgSide(state, 1);
    chgLotype(state, 7);
    chgLofile(state, "lo020a1f.dat");
    chgLMelev(state, "999");
    chgLndmrkName(state, "Nowhere");

    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(bytesOfRecord(state, n), before[static_cast<std::size_t>(n - 1)]) << "record " << n;
    EXPECT_FALSE(state.modified);
}

TEST(EditMode, OutsideEditModeTheGuardedFieldsChangeNothingButStillRedraw)
{
    EditorState state = stateWith(activeRecords(3));
    state.selLM = 2;
    const Bytes before = bytesOfRecord(state, 2);

    EXPECT_EQ(chgSide(state, 1).redraw, Redraw::Whole);
    EXPECT_EQ(chgLotype(state, 7).redraw, Redraw::Whole);
    EXPECT_TRUE(chgLofile(state, "lo02zz1f.dat").message.empty()); // not even read
    EXPECT_TRUE(chgLMelev(state, "abc").message.empty());
    EXPECT_EQ(bytesOfRecord(state, 2), before);
}

TEST(EditMode, BeforeAnyFileIsReadNothingIsWrittenOutsideTheSet)
{
    EditorState state; // no records, not even the spare element 0
    EXPECT_EQ(editLM(state).editMode, true);
    chgSide(state, 1);
    chgLofile(state, "lo020a1f.dat");
    chgrota(state, "45");
    chgLMelev(state, "12");
    chgLndmrkName(state, "x");
    revertLM(state);
    EXPECT_TRUE(state.lmSet.recs.empty());
    const EditOutcome left = editLM(state);
    ASSERT_TRUE(left.listLines);
    EXPECT_TRUE(left.listLines->empty());
    EXPECT_EQ(left.listRow, -1);
}

// ---------------------------------------------------------------------------------------------
// Field changes.

TEST(FieldChanges, SideAndTypeTakeTheListPositionAsAByte)
{
    EditorState state = stateWith(activeRecords(2));
    state.selLM = 1;
    editLM(state);
    chgSide(state, 1);
    EXPECT_EQ(rec(state, 1).side, 1);
    chgSide(state, -1); // typed text, no entry chosen
    EXPECT_EQ(rec(state, 1).side, 255);
    chgLotype(state, 8);
    EXPECT_EQ(rec(state, 1).lotype, 8);
}

TEST(FieldChanges, TownOnLo020A1FGivesLo02071F)
{
    std::vector<RecordFields> records = activeRecords(2);
    records[1].lotype = 10;
    records[1].lonum = 31;
    EditorState state = stateWith(records);
    state.selLM = 2;
    editLM(state);
    ASSERT_EQ(loFileName(LandmarkKind::Landmarks, rec(state, 2).lotype, rec(state, 2).lonum), "lo020A1F.dat");
    chgLotype(state, 7);
    EXPECT_EQ(loFileName(LandmarkKind::Landmarks, rec(state, 2).lotype, rec(state, 2).lonum), "lo02071F.dat");
}

struct LofileCase {
    const char *entry;
    int lotype; // -1: refused, record unchanged
    int lonum;
    const char *message;
};

class LofileChange : public ::testing::TestWithParam<LofileCase> {};

TEST_P(LofileChange, BothPairsAreCheckedBeforeAnythingIsStored)
{
    const LofileCase &c = GetParam();
    std::vector<RecordFields> records = activeRecords(1);
    records[0].lotype = 3;
    records[0].lonum = 4;
    EditorState state = stateWith(records);
    state.selLM = 1;
    editLM(state);
    const Bytes before = bytesOfRecord(state, 1);

    const EditOutcome out = chgLofile(state, c.entry);
    EXPECT_EQ(out.message, c.message);
    EXPECT_EQ(out.redraw, Redraw::None); // the window draws before the change
    EXPECT_EQ(out.showStoredFields, c.lotype < 0); // a refused entry shows the stored file again
    if (c.lotype < 0) {
        EXPECT_EQ(bytesOfRecord(state, 1), before);
        EXPECT_FALSE(state.modified);
    } else {
        EXPECT_EQ(rec(state, 1).lotype, c.lotype);
        EXPECT_EQ(rec(state, 1).lonum, c.lonum);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LofileChange,
    ::testing::Values(LofileCase{"lo020a1f.dat", 10, 31, ""}, LofileCase{"LO02071F.DAT", 7, 31, ""},
                      LofileCase{"xxxxFF00", 255, 0, ""}, // the prefix is not looked at
                      LofileCase{"lo02zz1f.dat", -1, 0, "'$zz' is not a valid integer value"},
                      LofileCase{"lo020azz.dat", -1, 0, "'$zz' is not a valid integer value"},
                      LofileCase{"lo020a 1.dat", -1, 0, "'$ 1' is not a valid integer value"},
                      LofileCase{"lo020a", -1, 0, "'$' is not a valid integer value"},
                      LofileCase{"", -1, 0, "'$' is not a valid integer value"}));

TEST(FieldChanges, RotationActsOnTheSelectionAndRefusesATypedText)
{
    EditorState state = stateWith(activeRecords(7));
    state.selLM = 3;
    editLM(state);
    state.selLM = 7; // a map click moved the selection; the rotation box follows selLM
    EXPECT_TRUE(chgrota(state, "135").message.empty());
    EXPECT_EQ(rec(state, 7).rota, 135.0f);
    EXPECT_EQ(rec(state, 3).rota, 30.0f);

    // A typed rotation leaves no entry text.
    const EditOutcome typed = chgrota(state, "");
    EXPECT_EQ(typed.message, "'' is not a valid integer value");
    EXPECT_EQ(rec(state, 7).rota, 135.0f);
}

TEST(FieldChanges, ElevationAcceptedAndRefused)
{
    std::vector<RecordFields> records = activeRecords(2);
    records[1].elev = 123.7f;
    EditorState state = stateWith(records);
    state.selLM = 2;
    editLM(state);

    EXPECT_TRUE(chgLMelev(state, " 250").message.empty());
    EXPECT_EQ(rec(state, 2).elev, 250.0f);

    // Not a number: the message once, the elevation as it was, the box shows it again.
    const EditOutcome refused = chgLMelev(state, "abc");
    EXPECT_EQ(refused.message, "Not a number, try again...");
    EXPECT_EQ(rec(state, 2).elev, 250.0f);
    EXPECT_EQ(refused.keptElevationText, "       250");
    EXPECT_EQ(chgLMelev(state, "250 ").message, "Not a number, try again...");
    // A number the record cannot hold is said to be out of range, not to be no number.
    for (const char *huge : {"1e39", "-1e39", "1e5000"}) {
        const EditOutcome tooLarge = chgLMelev(state, huge);
        EXPECT_EQ(tooLarge.message, "Elevation out of range, try again...") << huge;
        EXPECT_EQ(tooLarge.keptElevationText, "       250") << huge;
        EXPECT_EQ(rec(state, 2).elev, 250.0f) << huge;
    }

    // Leaving the box without typing stores the shown text: whole feet.
    state.editRec = 2;
    lmRec r = rec(state, 2);
    r.elev = 123.7f;
    storeRecord(state, 2, r);
    chgLMelev(state, realToText(rec(state, 2).elev, 10, 0));
    EXPECT_EQ(rec(state, 2).elev, 124.0f);
}

// ---------------------------------------------------------------------------------------------
// Names.

TEST(Names, ShorterNameKeepsTheOldBytesAfterItsZero)
{
    std::vector<RecordFields> records = activeRecords(2);
    records[0].name = "Saint-Quentin";
    EditorState state = stateWith(records);
    state.selLM = 1;
    editLM(state);
    chgLndmrkName(state, "Ham");

    std::string expected("Ham\0t-Quentin", 13);
    expected.append(27, '\0');
    const std::array<char, 40> &name = rec(state, 1).name;
    EXPECT_EQ(std::string(name.begin(), name.end()), expected);
    EXPECT_EQ(rec(state, 1).nameText(), "Ham");
    EXPECT_EQ((*editLM(state).listLines)[0], "1 Ham");
}

TEST(Names, FortyCharacterNameWrittenBackUnchanged)
{
    std::vector<RecordFields> records = activeRecords(3);
    records[1].name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd"; // 40 bytes, no zero byte
    ASSERT_EQ(records[1].name.size(), 40u);
    EditorState state = stateWith(records);
    const Bytes fileBefore = encodeLandmarkFile(state.lmSet, "comment");
    state.selLM = 2;
    editLM(state);
    chgLndmrkName(state, rec(state, 2).nameText()); // shown whole, left unchanged
    EXPECT_EQ(encodeLandmarkFile(state.lmSet, "comment"), fileBefore);
    EXPECT_FALSE(state.modified);
}

TEST(Names, LongerThanTheFieldIsCutAtFortyBytes)
{
    EditorState state = stateWith(activeRecords(2));
    const Bytes neighbour = bytesOfRecord(state, 2);
    state.selLM = 1;
    editLM(state);
    chgLndmrkName(state, std::string(45, 'x'));
    EXPECT_EQ(rec(state, 1).nameText(), std::string(40, 'x'));
    EXPECT_EQ(bytesOfRecord(state, 2), neighbour);
}

TEST(Names, TypedUnicodeIsStoredAsCodePageBytesOrRefusedWhole)
{
    EditorState state = stateWith(activeRecords(1));
    state.selLM = 1;
    editLM(state);
    EXPECT_TRUE(chgLndmrkNameUtf8(state, "Ch\xC3\xA2teau-Thierry").message.empty());
    EXPECT_EQ(rec(state, 1).nameText(), "Ch\xE2teau-Thierry");

    const Bytes before = bytesOfRecord(state, 1);
    const EditOutcome refused = chgLndmrkNameUtf8(state, "Ypres \xE4\xB8\xAD");
    EXPECT_NE(refused.message.find("U+4E2D"), std::string::npos);
    EXPECT_EQ(refused.keptName, "Ch\xE2teau-Thierry");
    EXPECT_EQ(bytesOfRecord(state, 1), before);
}

} // namespace
} // namespace vandor
