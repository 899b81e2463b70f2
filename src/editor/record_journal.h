#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "landmarks/landmark_record.h"

namespace vandor {

// The 63 bytes of a record as they are saved.
using RecordBytes = std::array<std::uint8_t, lmRec::kSize>;

// One record that an editing step changed: its bytes before and after the step. A record the
// step added (the set grew) has no bytes before.
struct RecordChange {
    int record = 0;
    std::optional<RecordBytes> before;
    RecordBytes after{};
    bool operator==(const RecordChange &) const = default;
};

// The records stored while an editing step runs, in the order they were stored. storeRecord
// writes here when the working state carries a journal; the document gives it one for the
// length of each step and folds the entries into its change report. Only stores that change a
// byte are kept, so a step over every record costs what the records it changes cost.
struct RecordJournal {
    std::vector<RecordChange> changes;
};

} // namespace vandor
