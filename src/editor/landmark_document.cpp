#include "editor/landmark_document.h"

#include <algorithm>
#include <cassert>

#include "editor/start_lists.h"
#include "editor/working_records.h"
#include "editor/working_set_files.h"
#include "geometry/calibration.h"

namespace vandor {

namespace {

// The journal's stores folded into one entry per record: the bytes before its first store and
// after its last, dropped when they agree. Records beyond `recordsBefore` were added by the step
// and are reported with no bytes before, whether or not it also stored them.
std::vector<RecordChange> foldJournal(std::vector<RecordChange> stored, std::size_t recordsBefore,
                                      const std::vector<lmRec> &recs)
{
    const auto byRecord = [](const RecordChange &a, const RecordChange &b) { return a.record < b.record; };
    // The loops over the set store in record order: sorting is only needed for other steps.
    if (!std::is_sorted(stored.begin(), stored.end(), byRecord))
        std::stable_sort(stored.begin(), stored.end(), byRecord);
    std::vector<RecordChange> folded;
    folded.reserve(stored.size());
    for (RecordChange &change : stored) {
        if (static_cast<std::size_t>(change.record) >= recordsBefore)
            continue;
        if (!folded.empty() && folded.back().record == change.record)
            folded.back().after = change.after;
        else
            folded.push_back(std::move(change));
    }
    std::erase_if(folded, [](const RecordChange &c) { return c.before == c.after; });
    for (std::size_t n = recordsBefore; n < recs.size(); ++n)
        folded.push_back({static_cast<int>(n), std::nullopt, recordBytes(recs[n])});
    return folded;
}

} // namespace

LandmarkDocument::LandmarkDocument(std::filesystem::path programFolder)
    : programFolder_(std::move(programFolder))
{
}

LandmarkDocument::LandmarkDocument(EditorState state, std::filesystem::path programFolder)
    : state_(std::move(state)), programFolder_(std::move(programFolder))
{
    state_.journal = nullptr;
}

LandmarkDocument::Snapshot LandmarkDocument::snapshot() const
{
    Snapshot s;
    s.records = state_.lmSet.recs.size();
    s.header = state_.lmSet.header;
    s.selLM = state_.selLM;
    s.editMode = state_.editMode;
    s.editRec = state_.editRec;
    s.editBackup = recordBytes(state_.editBackup);
    s.copied = recordBytes(state_.copiedLM);
    s.modified = state_.modified;
    return s;
}

LandmarkDocument::Step::Step(LandmarkDocument &document) : document_(document), before_(document.snapshot())
{
    assert(document_.state_.journal == nullptr && "editing steps do not nest");
    document_.state_.journal = &journal_;
}

LandmarkDocument::Step::~Step()
{
    document_.state_.journal = nullptr;
}

ChangeReport LandmarkDocument::Step::finish()
{
    const EditorState &state = document_.state_;
    const Snapshot after = document_.snapshot();
    ChangeReport report;
    report.records = foldJournal(std::move(journal_.changes), before_.records, state.lmSet.recs);
    journal_.changes.clear();
    report.recordsBefore = before_.records;
    report.recordsAfter = after.records;
    report.headerChanged = before_.header != after.header;
    report.selectionChanged = before_.selLM != after.selLM;
    report.selectionBefore = before_.selLM;
    report.editStateChanged = before_.editMode != after.editMode || before_.editRec != after.editRec ||
                              before_.editBackup != after.editBackup;
    report.copyBufferChanged = before_.copied != after.copied;
    report.modifiedChanged = before_.modified != after.modified;
    return report;
}

ChangeReport LandmarkDocument::select(int selLM)
{
    return apply([selLM](EditorState &state) { state.selLM = selLM; });
}

void LandmarkDocument::replaceSet(lmT set, int gsIndex)
{
    takeLoadedSet(state_, std::move(set));
    sourceFile_.reset();
    state_.elevRaise = elevRaiseAfterLoad(state_.lmSet);
    state_.selLM = 0;
    state_.calibration.calibrateMaps(gsIndex);
}

ChangeReport LandmarkDocument::loadSet(lmT set, CountAsRead countAsRead, int gsIndex)
{
    ChangeReport report = apply([&](EditorState &state) {
        state.countAsRead = countAsRead;
        replaceSet(std::move(set), gsIndex);
    });
    report.setReplaced = true;
    return report;
}

ChangeReport LandmarkDocument::importSet(lmT set, int gsIndex)
{
    ChangeReport report = apply([&](EditorState &state) {
        replaceSet(std::move(set), gsIndex);
        state.modified = true;
    });
    report.setReplaced = true;
    return report;
}

ChangeReport LandmarkDocument::setComment(std::string comment, bool byUser)
{
    ChangeReport report = apply([&](EditorState &state) {
        if (byUser)
            state.modified = true;
    });
    report.commentChanged = comment != comment_;
    comment_ = std::move(comment);
    return report;
}

Applied<Result<void>> LandmarkDocument::save(const std::filesystem::path &path,
                                             std::string_view cp1252Comment)
{
    return apply([&](EditorState &state) { return saveWorkingSet(state, path, cp1252Comment); });
}

int LandmarkDocument::mapIndex()
{
    if (isMapIndex(choice_.mapPosition))
        state_.mapIndex = choice_.mapPosition;
    return state_.mapIndex;
}

} // namespace vandor
