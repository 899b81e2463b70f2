/*
 * Reaches the working set's records by signed index, where an index without an element gives
 * nullptr, and stores records through that same lookup, so that the modified flag and the journal
 * follow the bytes that really changed.
 */
#include "editor/working_records.h"

#include <algorithm>

namespace vandor {

lmRec *recordAt(EditorState &state, int n)
{
    if (n < 0 || static_cast<std::size_t>(n) >= state.lmSet.recs.size())
        return nullptr;
    return &state.lmSet.recs[static_cast<std::size_t>(n)];
}

const lmRec *recordAt(const EditorState &state, int n)
{
    if (n < 0 || static_cast<std::size_t>(n) >= state.lmSet.recs.size())
        return nullptr;
    return &state.lmSet.recs[static_cast<std::size_t>(n)];
}

std::array<std::uint8_t, lmRec::kSize> recordBytes(const lmRec &rec)
{
    std::array<std::uint8_t, lmRec::kSize> bytes{};
    rec.encode(bytes.data());
    return bytes;
}

bool storeRecord(EditorState &state, int n, const lmRec &rec)
{
    lmRec *target = recordAt(state, n);
    if (!target)
        return false;
    // Compared as bytes: a NaN stored over the same NaN is no change, -0 over 0 is one.
    const RecordBytes before = recordBytes(*target);
    const RecordBytes after = recordBytes(rec);
    // Equal bytes leave both the flag and the journal untouched.
    if (before != after) {
        if (n >= 1)
            state.modified = true;
        // Element 0 is journaled as well, although changing it leaves the modified flag alone.
        if (state.journal)
            state.journal->changes.push_back({n, before, after});
    }
    *target = rec;
    return true;
}

int recordLoopEnd(const EditorState &state)
{
    // A count of 10 with 7 records held gives 7.
    return static_cast<int>(std::min<std::size_t>(state.lmSet.count(), state.lmSet.recordCount()));
}

double selectedRotation(const EditorState &state)
{
    const lmRec *rec = recordAt(state, state.selLM);
    return rec ? static_cast<double>(rec->rota) : 0.0;
}

} // namespace vandor
