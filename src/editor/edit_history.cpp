/*
 * Keeps recorded steps in one queue, with a position between undoable and redoable ones and an
 * optional position matching the saved file. Recording cuts off the redoable steps, then merges or
 * appends, then trims the oldest. Throughout, bytes_ must equal the sum of storedBytes over the
 * queue.
 */
#include "editor/edit_history.h"

#include <algorithm>

namespace vandor {

bool HistoryStep::changesSavedSet() const
{
    return recordsBefore != recordsAfter || header || comment ||
           std::any_of(records.begin(), records.end(), [](const RecordChange &c) { return c.record >= 1; });
}

std::size_t HistoryStep::storedBytes() const
{
    std::size_t bytes = sizeof(HistoryStep) + name.capacity() + records.capacity() * sizeof(RecordChange);
    if (comment)
        bytes += comment->first.capacity() + comment->second.capacity();
    return bytes;
}

void EditHistory::record(HistoryStep step)
{
    while (steps_.size() > index_) {
        bytes_ -= steps_.back().storedBytes();
        steps_.pop_back();
    }
    // A saved position beyond the current one lay among the steps just dropped and can no longer
    // be reached.
    if (clean_ && *clean_ > index_)
        clean_.reset();

    // Merging is barred right at the saved position, since it would alter the step that leads to
    // the saved text.
    if (step.typing && index_ > 0 && steps_.back().typing && clean_ != index_ && step.comment &&
        steps_.back().comment && step.records.empty()) {
        HistoryStep &last = steps_.back();
        // Taken off before the text changes, because the size depends on the string capacities. It
        // is added back only if the step survives.
        bytes_ -= last.storedBytes();
        last.comment->second = std::move(step.comment->second);
        last.after = step.after;
        if (last.comment->first == last.comment->second && last.records.empty() && !last.header &&
            last.before == last.after && last.recordsBefore == last.recordsAfter) {
            // Typed back to what it was: the step changes nothing any more.
            steps_.pop_back();
            --index_;
        } else {
            bytes_ += last.storedBytes();
        }
        return;
    }

    step.records.shrink_to_fit();
    bytes_ += step.storedBytes();
    steps_.push_back(std::move(step));
    ++index_;
    // The newest step is never dropped, even when it alone exceeds the budget.
    while (steps_.size() > 1 && bytes_ > budget_)
        dropOldest();
}

void EditHistory::dropOldest()
{
    bytes_ -= steps_.front().storedBytes();
    steps_.pop_front();
    --index_;
    if (clean_) {
        // The saved state lay before the dropped step, so undo can no longer get there.
        if (*clean_ == 0)
            clean_.reset();
        else
            --*clean_;
    }
}

void EditHistory::clear(bool clean)
{
    steps_.clear();
    index_ = 0;
    bytes_ = 0;
    clean_ = clean ? std::optional<std::size_t>(0) : std::nullopt;
}

bool EditHistory::isClean() const
{
    if (!clean_)
        return false;
    // Step n leads from position n to n + 1. With the saved position at 2 and the current one at
    // 4, steps 2 and 3 are checked; the direction does not matter.
    const std::size_t from = std::min(*clean_, index_);
    const std::size_t to = std::max(*clean_, index_);
    for (std::size_t n = from; n < to; ++n)
        if (steps_[n].changesSavedSet())
            return false;
    return true;
}

} // namespace vandor
