#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/record_journal.h"
#include "landmarks/landmark_record.h"

namespace vandor {

// The selection as a step found it and left it. Outside edit mode undo and redo choose that
// record again, so that the list and the details show the record the step changed. Edit mode
// and the selection are never steps of their own: undo and redo leave edit mode and the record
// under edit alone.
struct EditSpot {
    int selLM = 0;
    bool operator==(const EditSpot &) const = default;
};

// One recorded step: what it changed, enough to put the document back as it found it (undo) or
// as it left it (redo), and nothing more. Records are listed once with their bytes before and
// after; records the step added have no bytes before and are dropped again by its undo.
struct HistoryStep {
    std::string name; // the user's name of the step, Windows-1252 bytes ("Add Landmark", ...)
    std::vector<RecordChange> records;
    std::size_t recordsBefore = 0; // the records held (the spare element 0 included)
    std::size_t recordsAfter = 0;
    // The 100 header bytes before and after, only when the step changed them.
    std::optional<
        std::pair<std::array<std::uint8_t, lmT::kHeaderSize>, std::array<std::uint8_t, lmT::kHeaderSize>>>
        header;
    // The comment before and after, only when the step changed it.
    std::optional<std::pair<std::string, std::string>> comment;
    EditSpot before;
    EditSpot after;
    // Typing in the comment box: consecutive typing steps merge into one.
    bool typing = false;

    // Changes what a save writes: a saved record (1 and above), the number of records, the
    // header or the comment. Only such steps are recorded; the spare record 0 is undone with
    // them but never saved.
    bool changesSavedSet() const;
    // The bytes this step keeps, counted against the history's budget.
    std::size_t storedBytes() const;
};

// The undo and redo history of the open set: the recorded steps, the position between them (the
// number of steps done) and the position that matches the file last saved or loaded.
//
// Memory is bounded by bytes, not by the number of steps: the steps together keep at most
// `budget` bytes (64 MiB unless a test chooses less). When a new step goes over it, the oldest
// steps are dropped; a single step larger than the budget (a bulk step over many records) is
// still kept, alone.
class EditHistory {
public:
    static constexpr std::size_t kDefaultBudget = std::size_t{64} << 20;

    explicit EditHistory(std::size_t budget = kDefaultBudget) : budget_(budget) {}

    // A new step after the current position: the steps that could be redone are dropped, a typing
    // step merges into a typing step just before it (unless the set was saved in between), and
    // the oldest steps go when the budget is exceeded.
    void record(HistoryStep step);
    // A load (clean) or an import (nothing matches a file any more) starts the history anew.
    void clear(bool clean);
    // The set as it is now was saved.
    void markClean() { clean_ = index_; }
    // No position matches the saved file any more.
    void forgetClean() { clean_.reset(); }

    std::size_t size() const { return steps_.size(); }
    // The number of steps done: steps 0 .. index - 1 can be undone, index .. size - 1 redone.
    std::size_t index() const { return index_; }
    const HistoryStep &step(std::size_t n) const { return steps_[n]; }
    bool canUndo() const { return index_ > 0; }
    bool canRedo() const { return index_ < steps_.size(); }
    // Moves the position by one step; the document restores the step itself.
    void stepBack() { --index_; }
    void stepForward() { ++index_; }

    // The position that matches the saved file, none after an import or when the budget dropped it.
    std::optional<std::size_t> cleanIndex() const { return clean_; }
    // True when what a save would write is the same as at the clean position: every step between
    // the two changed only what a save does not write (the spare record).
    bool isClean() const;

    std::size_t storedBytes() const { return bytes_; }
    std::size_t budget() const { return budget_; }

private:
    void dropOldest();

    std::deque<HistoryStep> steps_;
    std::size_t index_ = 0;
    std::optional<std::size_t> clean_ = 0;
    std::size_t bytes_ = 0;
    std::size_t budget_;
};

} // namespace vandor
