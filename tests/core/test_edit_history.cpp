// The undo history of the editing document: each kind of step undone and redone gives the set
// byte for byte as before and after it, the byte budget drops the oldest steps, and the modified
// state is the history's clean state.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/add_remove.h"
#include "editor/bulk_adjustments.h"
#include "editor/copy_paste.h"
#include "editor/edit_mode.h"
#include "editor/landmark_document.h"
#include "editor/map_click.h"
#include "test_editor_support.h"

namespace vandor {
namespace {

using namespace testing_support;

// What the document holds that undo and redo must give back: the file a save would write (with
// the document's comment), every record held (the spare included), and the edit state.
struct Held {
    Bytes file;
    std::vector<lmRec> recs;
    std::string comment;
    bool editMode;
    int editRec;
    lmRec editBackup;
    int selLM;
    bool operator==(const Held &) const = default;
};

Held held(const LandmarkDocument &d)
{
    lmT copy = d.state().lmSet;
    return {encodeLandmarkFile(copy, d.comment()),
            d.state().lmSet.recs,
            d.comment(),
            d.state().editMode,
            d.state().editRec,
            d.state().editBackup,
            d.state().selLM};
}

// The records an undo or redo must report: each one whose bytes differ, once, with its bytes
// before and after; one the set gained has no bytes before, one it lost is not named.
std::vector<RecordChange> differences(const std::vector<lmRec> &before, const std::vector<lmRec> &after)
{
    std::vector<RecordChange> changes;
    for (std::size_t n = 0; n < after.size(); ++n) {
        if (n >= before.size())
            changes.push_back({static_cast<int>(n), std::nullopt, recordBytes(after[n])});
        else if (recordBytes(before[n]) != recordBytes(after[n]))
            changes.push_back({static_cast<int>(n), recordBytes(before[n]), recordBytes(after[n])});
    }
    return changes;
}

struct StepCase {
    const char *name;
    std::function<void(LandmarkDocument &)> setup; // unrecorded or recorded steps before the one undone
    std::function<void(LandmarkDocument &)> step;
};

void editRecord(LandmarkDocument &d, int n)
{
    d.select(n);
    d.apply("Edit Landmark", [](EditorState &s) { return editLM(s); });
}

const StepCase kSteps[] = {
    {"FieldChange", [](LandmarkDocument &d) { editRecord(d, 3); },
     [](LandmarkDocument &d) { d.apply("Side", [](EditorState &s) { return chgSide(s, 0); }); }},
    {"Name", [](LandmarkDocument &d) { editRecord(d, 5); },
     [](LandmarkDocument &d) {
         d.apply("Name", [](EditorState &s) { return chgLndmrkName(s, "Reims trenches"); });
     }},
    {"MoveByMapClick", [](LandmarkDocument &d) { editRecord(d, 7); },
     [](LandmarkDocument &d) {
         d.apply("Move", [](EditorState &s) {
             return relocateLM(s, 7, 1500, 1200, s.calibration.map(0));
         });
     }},
    {"UndoChanges",
     [](LandmarkDocument &d) {
         editRecord(d, 6);
         d.apply("Type", [](EditorState &s) { return chgLotype(s, 1); });
         d.apply("Elevation", [](EditorState &s) { return chgLMelev(s, "1234"); });
     },
     [](LandmarkDocument &d) { d.apply("Undo Changes", [](EditorState &s) { return revertLM(s); }); }},
    {"Add", [](LandmarkDocument &d) { d.select(2); },
     [](LandmarkDocument &d) { d.apply("Add Landmark", [](EditorState &s) { return addLndMark(s, 0); }); }},
    {"Deactivate", [](LandmarkDocument &d) { d.select(4); },
     [](LandmarkDocument &d) { d.apply("De-activate", [](EditorState &s) { return delLM(s); }); }},
    {"Reactivate",
     [](LandmarkDocument &d) {
         d.select(4);
         d.apply("De-activate", [](EditorState &s) { return delLM(s); });
     },
     [](LandmarkDocument &d) { d.apply("Activate", [](EditorState &s) { return delLM(s); }); }},
    {"BulkElevation", [](LandmarkDocument &) {},
     [](LandmarkDocument &d) {
         d.apply("Lower", [](EditorState &s) { return LkeyClick(s, false, "5000"); });
     }},
    {"RandomAngle", [](LandmarkDocument &) {},
     [](LandmarkDocument &d) { d.apply("Random", [](EditorState &s) { return tweakClick(s, 3, "90"); }); }},
    {"Paste",
     [](LandmarkDocument &d) {
         d.select(2);
         d.apply([](EditorState &s) { return cpObj(s); });
         d.select(9);
     },
     [](LandmarkDocument &d) {
         d.apply("Paste", [](EditorState &s) { return pstObj(s, [](const std::string &) { return true; }); });
     }},
    {"Comment", [](LandmarkDocument &d) { d.setComment("Marne", false); },
     [](LandmarkDocument &d) { d.setComment("Marne, spring 1918", true); }},
};

class UndoRedo : public ::testing::TestWithParam<StepCase> {};

TEST_P(UndoRedo, GivesTheSetBackByteForByte)
{
    LandmarkDocument document(stateWith(activeRecords(12)));
    GetParam().setup(document);
    const std::size_t stepsBefore = document.history().index();
    const Held before = held(document);
    GetParam().step(document);
    const Held after = held(document);
    ASSERT_NE(before, after);
    ASSERT_EQ(document.history().index(), stepsBefore + 1);
    EXPECT_TRUE(document.state().modified || !document.history().step(stepsBefore).changesSavedSet());

    const ChangeReport undone = document.undo();
    EXPECT_EQ(held(document), before);
    EXPECT_EQ(undone.records, differences(after.recs, before.recs));
    EXPECT_EQ(document.history().index(), stepsBefore);
    EXPECT_TRUE(undone.setChanged());
    bool savedChangeBefore = false;
    for (std::size_t n = 0; n < stepsBefore; ++n)
        savedChangeBefore = savedChangeBefore || document.history().step(n).changesSavedSet();
    EXPECT_EQ(document.state().modified, savedChangeBefore);

    EXPECT_EQ(document.redo().records, differences(before.recs, after.recs));
    EXPECT_EQ(held(document), after);
    // Undone and redone once more: the same again.
    document.undo();
    EXPECT_EQ(held(document), before);
    document.redo();
    EXPECT_EQ(held(document), after);
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfStep, UndoRedo, ::testing::ValuesIn(kSteps),
                         [](const ::testing::TestParamInfo<StepCase> &info) { return info.param.name; });

// "Add Landmark" before any file was read creates the spare record too; its undo leaves no record.
TEST(UndoRedoEdges, AddToTheEmptySetAndUndoBackToNothing)
{
    LandmarkDocument document{EditorState{}};
    const Held before = held(document);
    document.apply("Add Landmark", [](EditorState &s) { return addLndMark(s, 0); });
    ASSERT_EQ(document.state().lmSet.recs.size(), 2u);
    const Held after = held(document);
    const ChangeReport undone = document.undo();
    EXPECT_EQ(held(document), before);
    EXPECT_TRUE(document.state().lmSet.recs.empty());
    EXPECT_EQ(undone.recordsAfter, 0u);
    EXPECT_TRUE(undone.records.empty()); // no record that the set no longer holds is named
    document.redo();
    EXPECT_EQ(held(document), after);
}

// Steps that change nothing to undo are not recorded; a new step drops the steps undone; the
// history window's moves go over several steps at once; nothing to undo or redo is no step.
TEST(UndoRedoEdges, WhatIsRecordedAndMovesOverSeveralSteps)
{
    LandmarkDocument document(stateWith(activeRecords(6)));
    document.select(3);
    document.apply([](EditorState &s) { return cpObj(s); });
    document.apply([](EditorState &s) { return LkeyClick(s, true, "0"); });
    EXPECT_EQ(document.history().size(), 0u);
    EXPECT_TRUE(document.undo().records.empty());

    const Held start = held(document);
    document.apply("De-activate", [](EditorState &s) { return delLM(s); });
    document.apply("Raise", [](EditorState &s) { return LkeyClick(s, true, "10"); });
    document.apply("Add Landmark", [](EditorState &s) { return addLndMark(s, 0); });
    const Held third = held(document);
    ASSERT_EQ(document.history().size(), 3u);
    EXPECT_EQ(document.history().step(1).name, "Raise");

    EXPECT_EQ(document.moveInHistory(0).records, differences(third.recs, start.recs));
    EXPECT_EQ(held(document), start);
    EXPECT_EQ(document.moveInHistory(3).records, differences(start.recs, third.recs));
    EXPECT_EQ(held(document), third);
    EXPECT_TRUE(document.redo().records.empty());

    document.moveInHistory(1);
    document.apply("Lower", [](EditorState &s) { return LkeyClick(s, false, "7"); });
    EXPECT_EQ(document.history().size(), 2u);
    EXPECT_FALSE(document.history().canRedo());
}

// Entering and leaving edit mode and choosing records are never steps: a name change in edit
// mode, its commit, a bulk elevation step and a de-activation are three steps, and three undos
// give the loaded file back byte for byte with edit mode left off; three redos the edited file.
TEST(UndoRedoEdges, OnlyChangesToTheDataAreSteps)
{
    LandmarkDocument document(stateWith(activeRecords(5)));
    const Bytes loaded = held(document).file;
    editRecord(document, 2);
    document.apply("Name", [](EditorState &s) { return chgLndmrkName(s, "Reims gare"); });
    document.apply("Commit changes", [](EditorState &s) { return editLM(s); });
    document.apply("Lower", [](EditorState &s) { return LkeyClick(s, false, "50"); });
    document.select(4);
    document.apply("De-activate", [](EditorState &s) { return delLM(s); });
    const Bytes edited = held(document).file;
    ASSERT_EQ(document.history().size(), 3u);
    EXPECT_EQ(document.history().step(0).name, "Name");
    EXPECT_EQ(document.history().step(1).name, "Lower");
    EXPECT_EQ(document.history().step(2).name, "De-activate");
    EXPECT_TRUE(document.state().modified);

    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(document.undo().setChanged());
        EXPECT_FALSE(document.state().editMode); // the undo of the name does not enter edit mode
    }
    EXPECT_EQ(held(document).file, loaded);
    EXPECT_FALSE(document.state().modified);
    EXPECT_EQ(document.state().selLM, 2); // the record the undone name change was made on
    for (int i = 0; i < 3; ++i)
        document.redo();
    EXPECT_EQ(held(document).file, edited);
    EXPECT_TRUE(document.state().modified);
    document.undo();
    document.redo();
    EXPECT_EQ(held(document).file, edited);
}

// In edit mode an undo takes back the last change and the record under edit stays under edit,
// with its backup; "Undo Changes" is a step when it changes bytes. A record under edit whose
// "Add Landmark" is undone ends edit mode.
TEST(UndoRedoEdges, EditModeStaysThroughUndo)
{
    LandmarkDocument document(stateWith(activeRecords(5)));
    const Bytes loaded = held(document).file;
    document.apply("Raise", [](EditorState &s) { return LkeyClick(s, true, "10"); });
    editRecord(document, 3);
    const lmRec backup = document.state().editBackup;
    document.apply("Elevation", [](EditorState &s) { return chgLMelev(s, "777"); });
    document.apply("Undo Changes", [](EditorState &s) { return revertLM(s); });
    ASSERT_EQ(document.history().size(), 3u);
    EXPECT_EQ(document.history().step(2).name, "Undo Changes");
    document.apply("Undo Changes", [](EditorState &s) { return revertLM(s); }); // nothing changes
    EXPECT_EQ(document.history().size(), 3u);

    for (int i = 0; i < 3; ++i) {
        document.undo();
        EXPECT_TRUE(document.state().editMode);
        EXPECT_EQ(document.state().editRec, 3);
        EXPECT_EQ(document.state().selLM, 3);
        EXPECT_EQ(document.state().editBackup, backup);
    }
    EXPECT_EQ(held(document).file, loaded);
    document.apply("Commit changes", [](EditorState &s) { return editLM(s); });
    EXPECT_EQ(document.history().index(), 0u);

    document.apply("Add Landmark", [](EditorState &s) { return addLndMark(s, 0); });
    editRecord(document, 6);
    ASSERT_TRUE(document.state().editMode);
    const ChangeReport undone = document.undo();
    EXPECT_FALSE(document.state().editMode);
    EXPECT_EQ(document.state().editRec, 0);
    EXPECT_TRUE(undone.editStateChanged);
    EXPECT_EQ(held(document).file, loaded);
}

// Typing in the comment box is one step however many keys it takes; another step ends it.
TEST(UndoRedoEdges, CommentTypingMergesIntoOneStep)
{
    LandmarkDocument document(stateWith(activeRecords(3)));
    for (const char *text : {"M", "Ma", "Mar", "Marne"})
        document.setComment(text, true);
    ASSERT_EQ(document.history().size(), 1u);
    document.select(1);
    document.apply("De-activate", [](EditorState &s) { return delLM(s); });
    document.setComment("Marne 2", true);
    EXPECT_EQ(document.history().size(), 3u);
    document.undo();
    document.undo();
    EXPECT_EQ(document.comment(), "Marne");
    document.undo();
    EXPECT_EQ(document.comment(), "");
    EXPECT_FALSE(document.state().modified);
    // Typed back to what it was: the step disappears.
    document.redo();
    document.apply("x", [](EditorState &s) { return LkeyClick(s, true, "0"); }); // no step
    document.setComment("Marn", true);
    document.setComment("", true);
    EXPECT_EQ(document.history().size(), 0u);
    EXPECT_FALSE(document.state().modified);
}

// The history keeps at most its budget of bytes: the oldest steps go, and a single step larger
// than the budget (a bulk step over the largest set) is kept alone.
TEST(HistoryBudget, DropsTheOldestAndKeepsOneStepLargerThanTheBudget)
{
    LandmarkDocument document(stateWith(activeRecords(1000)));
    const std::size_t oneStep = [&] {
        LandmarkDocument probe(stateWith(activeRecords(1000)));
        probe.apply("Raise", [](EditorState &s) { return LkeyClick(s, true, "1"); });
        return probe.history().storedBytes();
    }();
    document.setHistoryBudget(oneStep * 3 + oneStep / 2);
    std::vector<Held> states{held(document)};
    for (int i = 0; i < 5; ++i) {
        document.apply("Raise", [](EditorState &s) { return LkeyClick(s, true, "1"); });
        states.push_back(held(document));
        EXPECT_LE(document.history().storedBytes(), document.history().budget());
    }
    EXPECT_EQ(document.history().size(), 3u);
    EXPECT_FALSE(document.history().cleanIndex()); // the step after the load was dropped
    EXPECT_TRUE(document.state().modified);
    while (document.history().canUndo())
        document.undo();
    EXPECT_EQ(held(document), states[2]);
    EXPECT_TRUE(document.state().modified);

    std::vector<RecordFields> records(lmT::kMaxCount, activeRecord(1));
    LandmarkDocument large(stateWith(records));
    large.setHistoryBudget(std::size_t{1} << 20);
    large.select(1);
    large.apply("De-activate", [](EditorState &s) { return delLM(s); });
    const Held beforeBulk = held(large);
    large.apply("Lower elevations by 5000", [](EditorState &s) { return LkeyClick(s, false, "5000"); });
    ASSERT_EQ(large.history().size(), 1u);
    EXPECT_GT(large.history().storedBytes(), large.history().budget());
    EXPECT_EQ(large.history().step(0).records.size(), lmT::kMaxCount);
    large.undo();
    EXPECT_EQ(held(large), beforeBulk);
}

// The modified state is the history's clean state: after a save, undo and redo across it, a
// load and an import.
TEST(CleanState, FollowsSaveUndoRedoLoadAndImport)
{
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "history_clean";
    std::filesystem::create_directories(folder);
    LandmarkDocument document(stateWith(activeRecords(5)));
    EXPECT_FALSE(document.state().modified);
    document.select(2);
    document.apply("De-activate", [](EditorState &s) { return delLM(s); });
    EXPECT_TRUE(document.state().modified);
    EXPECT_FALSE(document.undo().records.empty());
    EXPECT_FALSE(document.state().modified);
    EXPECT_TRUE(document.redo().modifiedChanged);
    EXPECT_TRUE(document.state().modified);

    ASSERT_TRUE(document.save(folder / "lndmrks0.mlf", "c").result);
    EXPECT_FALSE(document.state().modified);
    EXPECT_EQ(document.history().cleanIndex(), 1u);
    document.undo();
    EXPECT_TRUE(document.state().modified);
    document.redo();
    EXPECT_FALSE(document.state().modified);

    // Edit mode is no step and changes nothing a save writes.
    document.apply("Edit Landmark", [](EditorState &s) { return editLM(s); });
    EXPECT_EQ(document.history().size(), 1u);
    EXPECT_FALSE(document.state().modified);
    document.apply("Side", [](EditorState &s) { return chgSide(s, 1 - s.lmSet.recs[2].side); });
    EXPECT_TRUE(document.state().modified);
    document.undo();
    EXPECT_FALSE(document.state().modified);

    // A new step after undoing past the save leaves no state that matches the file.
    document.moveInHistory(0);
    document.apply("Raise", [](EditorState &s) { return LkeyClick(s, true, "3"); });
    EXPECT_FALSE(document.history().cleanIndex());
    EXPECT_TRUE(document.state().modified);

    document.loadSet(stateWith(activeRecords(4)).lmSet, CountAsRead{4, 4}, -1);
    EXPECT_EQ(document.history().size(), 0u);
    EXPECT_FALSE(document.state().modified);
    EXPECT_EQ(document.history().cleanIndex(), 0u);

    document.importSet(stateWith(activeRecords(3)).lmSet, -1);
    EXPECT_EQ(document.history().size(), 0u);
    EXPECT_TRUE(document.state().modified);
    document.select(1);
    document.apply("De-activate", [](EditorState &s) { return delLM(s); });
    document.undo();
    EXPECT_TRUE(document.state().modified); // the imported set itself is unsaved
}

} // namespace
} // namespace vandor
