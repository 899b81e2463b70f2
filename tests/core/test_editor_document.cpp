/*
 * Runs edit steps on a LandmarkDocument and checks the ChangeReport that comes back against the
 * state the document then holds. The table of StepCase entries feeds one parameterised test, which
 * sets up a bare EditorState, hands it to a document, runs the step and works out the expected
 * record changes itself by comparing bytes. The DocumentReport tests cover what that table leaves
 * out: selection, edit state, comment, loading, importing, saving and a set of the largest size.
 * The MapLoad tests first plan a map load from the choice stored in the document, then read
 * landmark files into it. Several tests are sequences in which a step relies on the state left by
 * the one before.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/add_remove.h"
#include "editor/bulk_adjustments.h"
#include "editor/copy_paste.h"
#include "editor/edit_mode.h"
#include "editor/landmark_document.h"
#include "editor/map_click.h"
#include "editor/map_load.h"
#include "test_editor_support.h"

namespace vandor {
namespace {

using namespace testing_support;

// Twelve records; record n has lotype n % 9 (so records 3 and 12 share type 3) and side n % 2.
EditorState twelve()
{
    return stateWith(activeRecords(12));
}

// The vector keeps the spare element 0 of recs, so an index here is also the record number: twelve
// records give 13 entries, and entry 5 is record 5. The bytes are copies and stay as they were
// when a later step changes the state.
std::vector<RecordBytes> bytesOfSet(const EditorState &state)
{
    std::vector<RecordBytes> all;
    for (const lmRec &r : state.lmSet.recs)
        all.push_back(recordBytes(r));
    return all;
}

// One row of the step table. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores.
struct StepCase {
    const char *name;
    std::function<void(EditorState &)> setup; // run on the bare state before the document takes it
    std::function<ChangeReport(LandmarkDocument &)> step;
    std::vector<int> changed; // the records the report must name, in order
    bool modified;            // the modified state afterwards
};

// editLM toggles edit mode and takes the record under edit from selLM, so the selection has to be
// set first and edit mode must be off on entry. A second call would leave edit mode instead.
void selectAndEdit(EditorState &s, int n)
{
    s.selLM = n;
    editLM(s);
}

// Expected results depend on the values that twelve() gives each record. For example, record 3 has
// side 3 % 2 = 1, so setting side 0 changes it, while record 4 already has side 0 and the same
// call changes nothing.
const StepCase kSteps[] = {
    {"FieldChangeInEditMode",
     [](EditorState &s) { selectAndEdit(s, 3); },
     [](LandmarkDocument &d) { return d.apply([](EditorState &s) { return chgSide(s, 0); }).report; },
     {3},
     true},
    {"FieldChangeToTheSameValue",
     [](EditorState &s) { selectAndEdit(s, 4); },
     [](LandmarkDocument &d) { return d.apply([](EditorState &s) { return chgSide(s, 0); }).report; },
     {},
     false},
    {"ChangedAndChangedBackInOneStep",
     [](EditorState &s) { selectAndEdit(s, 5); },
     [](LandmarkDocument &d) {
         return d
             .apply([](EditorState &s) {
                 // Record 5 starts with side 1, so it goes 1, 0, 1 within a single apply. The
                 // report compares only the two ends and names no record.
                 chgSide(s, 0);
                 return chgSide(s, 1);
             })
             .report;
     },
     {},
     true}, // the flag follows every store that changed a byte, as before

    {"UndoChangesPutsTheRecordBack",
     [](EditorState &s) {
         // Record 6 goes from type 6 to type 1 before the document exists. The flag is then
         // cleared, so the modified state expected after the step can only come from the undo
         // itself.
         selectAndEdit(s, 6);
         chgLotype(s, 1);
         s.modified = false;
     },
     [](LandmarkDocument &d) { return d.apply([](EditorState &s) { return revertLM(s); }).report; },
     {6},
     true},
    {"Deactivate",
     [](EditorState &s) { s.selLM = 4; },
     [](LandmarkDocument &d) { return d.apply([](EditorState &s) { return delLM(s); }).report; },
     {4},
     true},
    {"AddAppendsRecordThirteen",
     [](EditorState &) {},
     [](LandmarkDocument &d) { return d.apply([](EditorState &s) { return addLndMark(s, 0); }).report; },
     {13},
     true},
    {"ElevationStepChangesEveryRecord",
     [](EditorState &) {},
     [](LandmarkDocument &d) {
         return d.apply([](EditorState &s) { return LkeyClick(s, true, "5"); }).report;
     },
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
     true},
    {"ElevationStepOfZero",
     [](EditorState &) {},
     [](LandmarkDocument &d) {
         // A step of zero leaves the elevation bytes equal, so unlike the step of 5 above it must
         // neither name a record nor set the modified state.
         return d.apply([](EditorState &s) { return LkeyClick(s, true, "0"); }).report;
     },
     {},
     false},
    {"RandomAnglesTurnOneType",
     [](EditorState &) {},
     [](LandmarkDocument &d) {
         return d.apply([](EditorState &s) { return tweakClick(s, 3, "90"); }).report;
     },
     {3, 12},
     true},
    {"PasteOverTheSelection",
     [](EditorState &s) {
         // The copy is taken from record 2 before the selection moves to 9, because cpObj works on
         // the selected record. The paste must then name the target, 9, and not the source.
         s.selLM = 2;
         cpObj(s);
         s.selLM = 9;
     },
     [](LandmarkDocument &d) {
         // The callback answers true to whatever text it gets, so the step needs no user.
         return d.apply([](EditorState &s) { return pstObj(s, [](const std::string &) { return true; }); })
             .report;
     },
     {9},
     true},
    {"CopyChangesNoRecord",
     [](EditorState &s) { s.selLM = 2; },
     [](LandmarkDocument &d) { return d.apply([](EditorState &s) { return cpObj(s); }).report; },
     {},
     false},
    {"MoveByMapClick",
     [](EditorState &) {},
     [](LandmarkDocument &d) {
         return d.apply([](EditorState &s) {
                     // The record is given by number, so nothing has to be selected: selLM is
                     // still 0 when record 7 moves.
                     return relocateLM(s, 7, 1500, 1200, s.calibration.map(0));
                 })
             .report;
     },
     {7},
     true},
    {"SelectionOnly", [](EditorState &) {}, [](LandmarkDocument &d) { return d.select(8); }, {}, false},
};

class DocumentStep : public ::testing::TestWithParam<StepCase> {};

// The report names exactly the records whose bytes differ between before and after the step,
// with those bytes, and the modified state follows the step.
TEST_P(DocumentStep, ReportNamesExactlyTheChangedRecords)
{
    const StepCase &c = GetParam();
    EditorState start = twelve();
    c.setup(start);
    LandmarkDocument document(start);
    // Taken after the setup and before the step, so changes made by the setup do not count as
    // changes of the step.
    const std::vector<RecordBytes> before = bytesOfSet(document.state());
    const bool modifiedBefore = document.state().modified;

    const ChangeReport report = c.step(document);
    const std::vector<RecordBytes> after = bytesOfSet(document.state());

    // The expected list is built from the two snapshots and not from the report, in rising record
    // order. Comparing whole lists therefore catches a missing, extra, repeated or misplaced
    // record as well as wrong bytes.
    std::vector<RecordChange> expected;
    for (std::size_t n = 0; n < after.size(); ++n) {
        // An added record has no earlier bytes. With twelve records before.size() is 13, so the
        // appended record 13 is the first index to come here, and its old value is nullopt.
        if (n >= before.size())
            expected.push_back({static_cast<int>(n), std::nullopt, after[n]});
        else if (before[n] != after[n])
            expected.push_back({static_cast<int>(n), before[n], after[n]});
    }
    EXPECT_EQ(report.records, expected);
    std::vector<int> named;
    for (const RecordChange &change : report.records)
        named.push_back(change.record);
    EXPECT_EQ(named, c.changed);
    // Both sizes count the spare element 0: the add step goes from 13 to 14, which is records 12
    // to 13.
    EXPECT_EQ(report.recordsBefore, before.size());
    EXPECT_EQ(report.recordsAfter, after.size());
    EXPECT_EQ(document.state().modified, c.modified);
    // This flag tells of a switch, not of the state: a step that leaves an already modified
    // document modified must report false.
    EXPECT_EQ(report.modifiedChanged, modifiedBefore != c.modified);
    EXPECT_FALSE(report.setReplaced);
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfStep, DocumentStep, ::testing::ValuesIn(kSteps),
                         [](const ::testing::TestParamInfo<StepCase> &info) { return info.param.name; });

// The parts of the document besides the records, each reported by the step that changes it.
TEST(DocumentReport, SelectionEditStateHeaderAndCopyBuffer)
{
    // The steps below build on each other: record 5 is selected, put under edit, copied, and is
    // still the selection when the new record is added.
    LandmarkDocument document(twelve());
    ChangeReport selected = document.select(5);
    EXPECT_TRUE(selected.selectionChanged);
    EXPECT_EQ(selected.selectionBefore, 0);
    EXPECT_FALSE(selected.setChanged());
    // Selecting the record that is already selected is no change, so the report stays empty on
    // this point.
    EXPECT_FALSE(document.select(5).selectionChanged);

    ChangeReport entered = document.apply([](EditorState &s) { return editLM(s); }).report;
    EXPECT_TRUE(entered.editStateChanged);
    EXPECT_FALSE(entered.selectionChanged);
    EXPECT_FALSE(entered.setChanged());

    ChangeReport copied = document.apply([](EditorState &s) { return cpObj(s); }).report;
    EXPECT_TRUE(copied.copyBufferChanged);
    EXPECT_FALSE(copied.editStateChanged);

    // Adding a record raises the header's count and selects the new record.
    ChangeReport added = document.apply([](EditorState &s) { return addLndMark(s, 0); }).report;
    EXPECT_TRUE(added.headerChanged);
    EXPECT_TRUE(added.selectionChanged);
    EXPECT_EQ(added.selectionBefore, 5);
    EXPECT_EQ(document.state().lmSet.count(), 13);
    EXPECT_TRUE(added.setChanged());
}

TEST(DocumentReport, CommentByTheUserIsAChangeToSaveByCodeIsNot)
{
    LandmarkDocument document(twelve());
    // The second argument tells whether the user typed the comment. Both calls change the text,
    // but only the one passing true may mark the document as modified.
    ChangeReport shown = document.setComment("Marne", false);
    EXPECT_TRUE(shown.commentChanged);
    EXPECT_FALSE(document.state().modified);
    ChangeReport typed = document.setComment("Marne 2", true);
    EXPECT_TRUE(typed.commentChanged);
    EXPECT_TRUE(typed.modifiedChanged);
    EXPECT_TRUE(document.state().modified);
    EXPECT_EQ(document.comment(), "Marne 2");
}

TEST(DocumentReport, LoadAndImportReplaceTheSetWithoutListingIt)
{
    LandmarkDocument document(twelve());
    document.select(3);
    // Leaves the document modified, so that the load below has a state to clear. Without it the
    // later check for an unmodified document would pass even if loading never touched the flag.
    document.apply([](EditorState &s) { return delLM(s); });
    ASSERT_TRUE(document.state().modified);

    // The stored count 9 deliberately differs from the 4 records present, so the check on
    // countAsRead shows that the file's own figure is kept.
    ChangeReport loaded = document.loadSet(stateWith(activeRecords(4)).lmSet, CountAsRead{9, 4}, -1);
    EXPECT_TRUE(loaded.setReplaced);
    EXPECT_TRUE(loaded.records.empty());
    // Four records plus the spare element 0.
    EXPECT_EQ(loaded.recordsAfter, 5u);
    EXPECT_TRUE(loaded.selectionChanged);
    EXPECT_EQ(document.state().selLM, 0);
    EXPECT_FALSE(document.state().modified);
    ASSERT_TRUE(document.state().countAsRead);
    EXPECT_EQ(document.state().countAsRead->stored, 9);

    // An import replaces the set just as a load does, but leaves the document modified where the
    // load cleared that state.
    ChangeReport imported = document.importSet(stateWith(activeRecords(2)).lmSet, -1);
    EXPECT_TRUE(imported.setReplaced);
    EXPECT_TRUE(document.state().modified);
}

TEST(DocumentReport, SaveClearsTheModifiedStateAndAFailedSaveKeepsIt)
{
    LandmarkDocument document(twelve());
    document.select(2);
    document.apply([](EditorState &s) { return delLM(s); });
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "document_save";
    std::filesystem::create_directories(folder);

    // The folder "missing" is never created, so the file cannot be opened for writing. The failed
    // attempt comes first, while there are unsaved changes whose flag must survive it.
    Applied<Result<void>> failed = document.save(folder / "missing" / "lndmrks0.mlf", "c");
    EXPECT_FALSE(failed.result);
    EXPECT_FALSE(failed.report.modifiedChanged);
    EXPECT_TRUE(document.state().modified);

    Applied<Result<void>> saved = document.save(folder / "lndmrks0.mlf", "c");
    EXPECT_TRUE(saved.result);
    EXPECT_TRUE(saved.report.modifiedChanged);
    EXPECT_FALSE(document.state().modified);
    EXPECT_TRUE(saved.report.records.empty());
}

// A bulk step over the largest set is one report naming each record once, with no copy of the
// records that did not change.
TEST(DocumentReport, BulkStepOverTheLargestSetIsOneReport)
{
    std::vector<RecordFields> records(lmT::kMaxCount, activeRecord(1));
    // Index i holds record i + 1, so the even indexes 0, 2, 4 give type 7 to the odd records 1, 3,
    // 5. The last loop of this test relies on that.
    for (std::size_t i = 0; i < records.size(); i += 2)
        records[i].lotype = 7;
    LandmarkDocument document(stateWith(records));

    ChangeReport raised = document.apply([](EditorState &s) { return LkeyClick(s, true, "10"); }).report;
    ASSERT_EQ(raised.records.size(), lmT::kMaxCount);
    EXPECT_EQ(raised.records.front().record, 1);
    EXPECT_EQ(raised.records.back().record, static_cast<int>(lmT::kMaxCount));

    ChangeReport turned = document.apply([](EditorState &s) { return tweakClick(s, 7, "180"); }).report;
    // Only the records of type 7 can turn (a draw of the middle angle leaves one unchanged).
    EXPECT_LE(turned.records.size(), (lmT::kMaxCount + 1) / 2);
    // About half of the records have type 7, so this bound asks that roughly half of those really
    // turned. It leaves room for random draws that change nothing.
    EXPECT_GT(turned.records.size(), lmT::kMaxCount / 4);
    for (const RecordChange &change : turned.records)
        EXPECT_EQ(change.record % 2, 1) << change.record;
}

// ---------------------------------------------------------------------------------------------
// "Load this map" as steps over the document.

TEST(MapLoad, PlanFollowsTheDocumentsChoice)
{
    ScratchFolder exe;
    fs::create_directories(exe / "LMdefault");
    writeBytes(exe / "LMdefault" / "BRIGADE2.MBF", headerBytes(0, 63));
    writeBytes(exe / "verdun.bmp", Bytes(10, 0));
    LandmarkDocument document(exe.path());

    MapChoice choice;
    choice.mapPosition = -1; // a typed text that names no map
    document.setChoice(choice);
    EXPECT_EQ(planMapLoad(document).refusal, kChooseAMapText);

    // The position picks the file by its number: 2 together with the kind Brigades leads to
    // BRIGADE2.MBF in the template folder. The plan reads the choice held by the document, so each
    // change to the local variable is handed over with setChoice before planning again.
    choice.mapPosition = 2;
    choice.kind = LandmarkKind::Brigades;
    choice.templateEntry = "LMdefault";
    document.setChoice(choice);
    const MapLoadPlan plan = planMapLoad(document);
    EXPECT_EQ(plan.refusal, "");
    EXPECT_EQ(plan.map, 2);
    EXPECT_EQ(plan.pictureName, "Verdun.bmp");
    EXPECT_EQ(plan.autoPicture, exe / "verdun.bmp"); // the spelling on disk
    EXPECT_EQ(plan.landmarkFile, exe / "LMdefault" / "BRIGADE2.MBF");

    // No template of the other kind: the open set would stay.
    choice.kind = LandmarkKind::Landmarks;
    document.setChoice(choice);
    EXPECT_EQ(planMapLoad(document).landmarkFile, std::nullopt);
    EXPECT_EQ(planMapLoad(document).autoPicture, exe / "verdun.bmp");
}

TEST(MapLoad, ReadReplacesTheSetOnlyWhenItSucceeded)
{
    ScratchFolder exe;
    // The header's count disagrees with the file; the comment starts at byte 43.
    Bytes file = headerBytes(7, 63, std::string(17, ' ') + "Marne set" + std::string(1, '\0'));
    // Three records follow a header that says 7. The records actually present decide the size of
    // the set, and both figures end up in countAsRead as {7, 3}.
    for (int n = 1; n <= 3; ++n)
        append(file, recordBytes(activeRecord(n)));
    writeBytes(exe / "lndmrks0.mlf", file);
    writeBytes(exe / "broken.mlf", headerBytes(1, 0));

    LandmarkDocument document(twelve());
    document.select(4);
    document.apply([](EditorState &s) { return delLM(s); });
    // Snapshot of a set with an unsaved change. The failed read must leave both these bytes and
    // the modified state alone, or the user's work would be lost to an unreadable file.
    const std::vector<RecordBytes> open = bytesOfSet(document.state());

    const Result<MapLandmarks> broken = readMapLandmarks(document, exe / "broken.mlf", -1);
    ASSERT_FALSE(broken);
    EXPECT_NE(broken.error().message().find("broken.mlf"), std::string::npos);
    EXPECT_EQ(bytesOfSet(document.state()), open);
    EXPECT_TRUE(document.state().modified);

    const Result<MapLandmarks> read = readMapLandmarks(document, exe / "lndmrks0.mlf", -1);
    ASSERT_TRUE(read) << read.error().message();
    EXPECT_TRUE(read->report.setReplaced);
    // The document was modified by the deactivated record 4, so a successful read shows up as a
    // switch of that state.
    EXPECT_TRUE(read->report.modifiedChanged);
    EXPECT_EQ(read->listLines, (std::vector<std::string>{"1 Place 1", "2 Place 2", "3 Place 3"}));
    EXPECT_EQ(read->comment, "Marne set");
    EXPECT_EQ(read->elevationCaption, "set Elevation Down"); // record 1 lies above -100 feet
    EXPECT_EQ(document.state().lmSet.recordCount(), 3u);
    EXPECT_EQ(document.state().countAsRead, (CountAsRead{7, 3}));
    EXPECT_EQ(document.state().selLM, 0);
}

} // namespace
} // namespace vandor
