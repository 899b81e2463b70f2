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
        // Records the step added, or dropped again (an undo of "Add Landmark"), are not listed.
        if (static_cast<std::size_t>(change.record) >= recordsBefore ||
            static_cast<std::size_t>(change.record) >= recs.size())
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
    history_.clear(!state_.modified);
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
    s.comment = comment_;
    return s;
}

LandmarkDocument::Step::Step(LandmarkDocument &document, Recording recording, std::string name)
    : document_(document), before_(document.snapshot()), recording_(recording), name_(std::move(name))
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
    Snapshot after = document_.snapshot();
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
    report.commentChanged = before_.comment != after.comment;
    if (recording_ == Recording::Record) {
        document_.record(std::move(name_), before_, after, report);
        after.modified = state.modified;
    }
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
    ChangeReport report = run(Recording::None, {}, [&](EditorState &state) {
        state.countAsRead = countAsRead;
        replaceSet(std::move(set), gsIndex);
        history_.clear(true);
    });
    report.setReplaced = true;
    return report;
}

ChangeReport LandmarkDocument::importSet(lmT set, int gsIndex)
{
    // The imported set matches no file: the history starts anew with no clean position, so the
    // set stays modified until it is saved.
    ChangeReport report = run(Recording::None, {}, [&](EditorState &state) {
        replaceSet(std::move(set), gsIndex);
        history_.clear(false);
        state.modified = true;
    });
    report.setReplaced = true;
    return report;
}

ChangeReport LandmarkDocument::setComment(std::string comment, bool byUser)
{
    // The user's typing is one "Comment" step however many keys it takes (the steps merge until
    // another step comes between); a change from code (a load) is no step.
    typingComment_ = byUser;
    ChangeReport report = run(byUser ? Recording::Record : Recording::None, "Comment",
                              [&](EditorState &) { comment_ = std::move(comment); });
    typingComment_ = false;
    return report;
}

Applied<Result<void>> LandmarkDocument::save(const std::filesystem::path &path,
                                             std::string_view cp1252Comment)
{
    return run(Recording::None, {}, [&](EditorState &state) {
        Result<void> saved = saveWorkingSet(state, path, cp1252Comment);
        if (saved)
            history_.markClean();
        return saved;
    });
}

void LandmarkDocument::record(std::string name, const Snapshot &before, const Snapshot &after,
                              const ChangeReport &report)
{
    // Only a change to what a save writes is a step: entering and leaving edit mode, choosing a
    // record or a copy are not, however they come along.
    HistoryStep step;
    if (report.setChanged()) {
        step.name = std::move(name);
        step.records = report.records;
        step.recordsBefore = report.recordsBefore;
        step.recordsAfter = report.recordsAfter;
        if (report.headerChanged)
            step.header.emplace(before.header, after.header);
        if (report.commentChanged)
            step.comment.emplace(before.comment, after.comment);
        step.before = EditSpot{before.selLM};
        step.after = EditSpot{after.selLM};
        step.typing = typingComment_;
    }
    if (step.changesSavedSet()) {
        history_.record(std::move(step));
        followHistory();
    } else if (!report.setChanged() && state_.modified && !before.modified) {
        // A step that changed a record and changed it back still counts as a change to save;
        // the history then knows no state that matches the file.
        history_.forgetClean();
    }
}

void LandmarkDocument::restore(const HistoryStep &step, bool forward)
{
    // The records are written straight into the set: the step's own list says what changed, and
    // the caller reports it (a bulk step over every record is undone without a journal).
    std::vector<lmRec> &recs = state_.lmSet.recs;
    if (forward) {
        if (recs.size() < step.recordsAfter)
            recs.resize(step.recordsAfter);
        for (const RecordChange &change : step.records)
            recs[static_cast<std::size_t>(change.record)] = lmRec::decode(change.after.data());
    } else {
        for (const RecordChange &change : step.records)
            if (change.before)
                recs[static_cast<std::size_t>(change.record)] = lmRec::decode(change.before->data());
        if (recs.size() > step.recordsBefore)
            recs.resize(step.recordsBefore);
    }
    if (step.header)
        state_.lmSet.header = forward ? step.header->second : step.header->first;
    if (step.comment)
        comment_ = forward ? step.comment->second : step.comment->first;
    // Edit mode stays as it is, and in it the record under edit and the selection; only a record
    // under edit that the set no longer holds (its "Add Landmark" undone) ends edit mode.
    const std::size_t held = recs.size();
    if (state_.editMode && static_cast<std::size_t>(state_.editRec) >= held) {
        state_.editMode = false;
        state_.editRec = 0;
    }
    const EditSpot &spot = forward ? step.after : step.before;
    if (!state_.editMode || static_cast<std::size_t>(state_.selLM) >= held)
        state_.selLM = spot.selLM;
}

ChangeReport LandmarkDocument::undo()
{
    return moveInHistory(history_.canUndo() ? history_.index() - 1 : history_.index());
}

ChangeReport LandmarkDocument::redo()
{
    return moveInHistory(history_.canRedo() ? history_.index() + 1 : history_.index());
}

ChangeReport LandmarkDocument::moveInHistory(std::size_t index)
{
    if (index == history_.index() || index > history_.size())
        return {};
    const std::size_t from = history_.index();
    ChangeReport report = run(Recording::None, {}, [&](EditorState &) {
        while (history_.index() > index) {
            restore(history_.step(history_.index() - 1), false);
            history_.stepBack();
        }
        while (history_.index() < index) {
            restore(history_.step(history_.index()), true);
            history_.stepForward();
        }
        followHistory();
    });
    // The records changed: those of the one step undone or redone, the other way round for an
    // undo; over several steps each record once, with its bytes before the first and after the
    // last, and none that the set no longer holds.
    std::vector<RecordChange> changes;
    const auto add = [&](const RecordChange &change, bool forward) {
        if (forward)
            changes.push_back(change);
        else if (change.before)
            changes.push_back({change.record, change.after, *change.before});
    };
    if (index + 1 == from || from + 1 == index) {
        const HistoryStep &step = history_.step(std::min(index, from));
        changes.reserve(step.records.size());
        for (const RecordChange &change : step.records)
            add(change, index > from);
    } else {
        for (std::size_t n = from; n > index; --n)
            for (const RecordChange &change : history_.step(n - 1).records)
                add(change, false);
        for (std::size_t n = from; n < index; ++n)
            for (const RecordChange &change : history_.step(n).records)
                add(change, true);
        std::stable_sort(changes.begin(), changes.end(),
                         [](const RecordChange &a, const RecordChange &b) { return a.record < b.record; });
        std::vector<RecordChange> folded;
        for (RecordChange &change : changes) {
            if (!folded.empty() && folded.back().record == change.record) {
                folded.back().after = change.after;
            } else {
                // A record added on the way has no bytes before the move.
                if (static_cast<std::size_t>(change.record) >= report.recordsBefore)
                    change.before.reset();
                folded.push_back(std::move(change));
            }
        }
        changes = std::move(folded);
    }
    const std::size_t held = state_.lmSet.recs.size();
    std::erase_if(changes, [&](const RecordChange &c) {
        return static_cast<std::size_t>(c.record) >= held || (c.before && *c.before == c.after);
    });
    report.records = std::move(changes);
    return report;
}

int LandmarkDocument::mapIndex()
{
    if (isMapIndex(choice_.mapPosition))
        state_.mapIndex = choice_.mapPosition;
    return state_.mapIndex;
}

} // namespace vandor
