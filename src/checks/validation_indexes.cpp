// The indexes of the checks (ids, names and grid cells as lists in record order), the full check
// that builds them, and the re-check of one changed record against them.

#include "checks/validation.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "checks/validation_internal.h"

namespace vandor {

using namespace checking;

namespace {

// The records of a list (the next of record m in next[m]) in a vector.
std::vector<std::int32_t> listed(std::int32_t head, const std::vector<std::int32_t> &next)
{
    std::vector<std::int32_t> all;
    for (std::int32_t m = head; m != 0; m = next[static_cast<std::size_t>(m)])
        all.push_back(m);
    return all;
}

// Puts n into the list at `head`, in record order. Records come in descending order during a full
// check, so there the list only ever grows at its head.
void linkSorted(std::int32_t &head, std::vector<std::int32_t> &next, int n)
{
    if (head == 0 || head > n) {
        next[static_cast<std::size_t>(n)] = head;
        head = n;
        return;
    }
    std::int32_t at = head;
    while (next[static_cast<std::size_t>(at)] != 0 && next[static_cast<std::size_t>(at)] < n)
        at = next[static_cast<std::size_t>(at)];
    next[static_cast<std::size_t>(n)] = next[static_cast<std::size_t>(at)];
    next[static_cast<std::size_t>(at)] = n;
}

void unlink(std::int32_t &head, std::vector<std::int32_t> &next, int n)
{
    if (head == n) {
        head = next[static_cast<std::size_t>(n)];
    } else {
        std::int32_t at = head;
        while (at != 0 && next[static_cast<std::size_t>(at)] != n)
            at = next[static_cast<std::size_t>(at)];
        if (at != 0)
            next[static_cast<std::size_t>(at)] = next[static_cast<std::size_t>(n)];
    }
    next[static_cast<std::size_t>(n)] = 0;
}

// Whether the list at `head` (in record order) holds n.
bool listHolds(std::int32_t head, const std::vector<std::int32_t> &next, int n)
{
    std::int32_t m = head;
    while (m != 0 && m < n)
        m = next[static_cast<std::size_t>(m)];
    return m == n;
}

} // namespace

// The slot of record n's name as the set holds it, or the empty slot where it would go. The
// records in the indexes hold the names they were indexed with, but for n.
std::size_t Validator::nameSlotOf(const lmT &set, int n) const
{
    return nameSlotOf(set, n, records_[static_cast<std::size_t>(n)].nameHash);
}

std::size_t Validator::nameSlotOf(const lmT &set, int n, std::uint32_t hash) const
{
    const lmRec &rec = set.recs[static_cast<std::size_t>(n)];
    const std::size_t mask = nameSlots_.size() - 1;
    std::size_t i = hash & mask;
    // A slot headed by n itself holds n's name: no need to read another record.
    while (nameSlots_[i].head != 0 && nameSlots_[i].head != n &&
           (nameSlots_[i].hash != hash ||
            !sameName(set.recs[static_cast<std::size_t>(nameSlots_[i].head)], rec)))
        i = (i + 1) & mask;
    return i;
}

// The slot whose list holds record n, found by the hash the indexes hold for n: also when the set
// has changed n's name since.
std::size_t Validator::slotHolding(int n) const
{
    const std::uint32_t hash = records_[static_cast<std::size_t>(n)].nameHash;
    const std::size_t mask = nameSlots_.size() - 1;
    std::size_t i = hash & mask;
    while (nameSlots_[i].head != 0 &&
           (nameSlots_[i].hash != hash || !listHolds(nameSlots_[i].head, nameNext_, n)))
        i = (i + 1) & mask;
    return i;
}

// Empties a slot, moving back the slots after it that could not take their own place, so that every
// name stays reachable from its hash's slot without marks for removed names.
void Validator::dropNameSlot(std::size_t slot)
{
    const std::size_t mask = nameSlots_.size() - 1;
    std::size_t hole = slot;
    for (std::size_t j = (hole + 1) & mask; nameSlots_[j].head != 0; j = (j + 1) & mask) {
        const std::size_t home = static_cast<std::size_t>(nameSlots_[j].hash) & mask;
        // The entry at j may move to the hole when its home does not lie after the hole (cyclically
        // within hole+1..j).
        if (((j - home) & mask) >= ((j - hole) & mask)) {
            nameSlots_[hole] = nameSlots_[j];
            hole = j;
        }
    }
    nameSlots_[hole] = NameSlot{};
}

const std::int32_t *Validator::cellHead(std::int32_t cx, std::int32_t cy) const
{
    if (cx >= -1 && cx < kGridColumns - 1 && cy >= -1 && cy < kGridRows - 1)
        return &cellHeads_[static_cast<std::size_t>((cy + 1) * kGridColumns + (cx + 1))];
    if (farCells_.empty())
        return nullptr;
    const auto it = farCells_.find(cellKey(cx, cy));
    return it == farCells_.end() ? nullptr : &it->second;
}

std::int32_t &Validator::cellHeadFor(std::int32_t cx, std::int32_t cy)
{
    if (cx >= -1 && cx < kGridColumns - 1 && cy >= -1 && cy < kGridRows - 1)
        return cellHeads_[static_cast<std::size_t>((cy + 1) * kGridColumns + (cx + 1))];
    return farCells_[cellKey(cx, cy)];
}

void Validator::addToIndexes(const lmT &set, int n)
{
    const Indexed &ix = records_[static_cast<std::size_t>(n)];
    if (!ix.active)
        return;
    linkSorted(idHead_[ix.id], idNext_, n);
    ++idCount_[ix.id];
    const std::size_t slot = nameSlotOf(set, n);
    nameSlots_[slot].hash = ix.nameHash;
    linkSorted(nameSlots_[slot].head, nameNext_, n);
    ++nameSlots_[slot].count;
    if (ix.placed)
        linkSorted(cellHeadFor(cellOf(ix.x), cellOf(ix.y)), cellNext_, n);
}

void Validator::removeFromIndexes(int n)
{
    const Indexed &ix = records_[static_cast<std::size_t>(n)];
    if (!ix.active)
        return;
    unlink(idHead_[ix.id], idNext_, n);
    --idCount_[ix.id];
    const std::size_t slot = slotHolding(n);
    if (nameSlots_[slot].head != 0) {
        unlink(nameSlots_[slot].head, nameNext_, n);
        if (--nameSlots_[slot].count == 0)
            dropNameSlot(slot);
    }
    if (ix.placed) {
        const std::int32_t cx = cellOf(ix.x);
        const std::int32_t cy = cellOf(ix.y);
        std::int32_t &head = cellHeadFor(cx, cy);
        unlink(head, cellNext_, n);
        if (head == 0 && !(cx >= -1 && cx < kGridColumns - 1 && cy >= -1 && cy < kGridRows - 1))
            farCells_.erase(cellKey(cx, cy));
    }
}

// The records whose findings depend on record n as the indexes now hold it: those with its id or
// its name, and the later ones whose symbol it shadows.
void Validator::collectRelated(int n, std::vector<int> &into) const
{
    const Indexed &ix = records_[static_cast<std::size_t>(n)];
    if (!ix.active)
        return;
    for (std::int32_t m = idHead_[ix.id]; m != 0; m = idNext_[static_cast<std::size_t>(m)])
        into.push_back(m);
    const std::size_t slot = slotHolding(n);
    for (std::int32_t m = nameSlots_[slot].head; m != 0; m = nameNext_[static_cast<std::size_t>(m)])
        into.push_back(m);
    if (!ix.placed)
        return;
    const std::int32_t cx = cellOf(ix.x);
    const std::int32_t cy = cellOf(ix.y);
    for (std::int32_t dx = -1; dx <= 1; ++dx)
        for (std::int32_t dy = -1; dy <= 1; ++dy) {
            const std::int32_t *head = cellHead(cx + dx, cy + dy);
            if (head == nullptr)
                continue;
            for (std::int32_t m = *head; m != 0; m = cellNext_[static_cast<std::size_t>(m)]) {
                const Indexed &other = records_[static_cast<std::size_t>(m)];
                if (m > n && std::abs(static_cast<std::int64_t>(other.x) - ix.x) < kHitDistance &&
                    std::abs(static_cast<std::int64_t>(other.y) - ix.y) < kHitDistance)
                    into.push_back(m);
            }
        }
}

// The lowest record before placed record n whose hit square holds n's symbol: it wins a click on it.
// 0 when there is none.
int Validator::clickWinner(int n) const
{
    const Indexed &ix = records_[static_cast<std::size_t>(n)];
    const std::int32_t cx = cellOf(ix.x);
    const std::int32_t cy = cellOf(ix.y);
    int winner = 0;
    const auto visit = [&](std::int32_t head) {
        for (std::int32_t m = head; m != 0; m = cellNext_[static_cast<std::size_t>(m)]) {
            if (m >= n || (winner != 0 && m >= winner))
                return;
            const Indexed &other = records_[static_cast<std::size_t>(m)];
            if (std::abs(static_cast<std::int64_t>(other.x) - ix.x) < kHitDistance &&
                std::abs(static_cast<std::int64_t>(other.y) - ix.y) < kHitDistance) {
                winner = m;
                return;
            }
        }
    };
    for (std::int32_t dx = -1; dx <= 1; ++dx)
        for (std::int32_t dy = -1; dy <= 1; ++dy)
            if (const std::int32_t *head = cellHead(cx + dx, cy + dy))
                visit(*head);
    return winner;
}

// The slot of active record n's name when another active record has it too; -1 otherwise.
std::ptrdiff_t Validator::sharedNameSlot(const lmT &set, int n) const
{
    if (!records_[static_cast<std::size_t>(n)].active)
        return -1;
    const std::size_t slot = nameSlotOf(set, n);
    return nameSlots_[slot].count > 1 ? static_cast<std::ptrdiff_t>(slot) : -1;
}

// Checks record n against the indexes, `sharedNameSlot` as sharedNameSlot gives it.
void Validator::checkIndexed(const lmT &set, int n, std::ptrdiff_t sharedNameSlot)
{
    const Indexed &ix = records_[static_cast<std::size_t>(n)];
    Related related;
    std::vector<std::int32_t> sameId, sameName;
    if (ix.active && idCount_[ix.id] > 1)
        sameId = listed(idHead_[ix.id], idNext_);
    if (sharedNameSlot >= 0)
        sameName = listed(nameSlots_[static_cast<std::size_t>(sharedNameSlot)].head, nameNext_);
    related.sameId = sameId;
    related.sameName = sameName;
    related.winner = ix.placed ? clickWinner(n) : 0;
    checkRecord(set, n, ix, related);
}

// Grows the per-record arrays to `records`; new records start out empty (in no index).
void Validator::resizeRecords(std::size_t records)
{
    records_.resize(records + 1);
    idNext_.resize(records + 1, 0);
    nameNext_.resize(records + 1, 0);
    cellNext_.resize(records + 1, 0);
}

// The name table of a full check. Filled in record order, every record would probe a table larger
// than the caches at random; so the active records are first put in order of their hash's slot by
// its high bits (one counting pass), and the table fills from its start to its end, each probe near
// the last. Within a part the records keep falling order, so each name's list grows at its head.
// Each record's slot is kept when its name is shared, so that the check need not look it up again.
void Validator::indexNames(const lmT &set)
{
    const std::size_t records = records_.size() - 1;
    const std::size_t mask = nameSlots_.size() - 1;
    const int partShift = std::max(std::countr_zero(nameSlots_.size()) - 11, 0);
    std::vector<std::uint32_t> starts((nameSlots_.size() >> partShift) + 1, 0);
    for (std::size_t n = 1; n <= records; ++n)
        if (records_[n].active)
            ++starts[((records_[n].nameHash & mask) >> partShift) + 1];
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    nameOrder_.resize(starts.back());
    for (std::size_t n = records; n >= 1; --n)
        if (records_[n].active)
            nameOrder_[starts[(records_[n].nameHash & mask) >> partShift]++] = {static_cast<std::int32_t>(n),
                                                                                records_[n].nameHash};

    sharedName_.assign(records + 1, -1);
    for (const auto [n, hash] : nameOrder_) {
        const std::size_t slot = nameSlotOf(set, n, hash);
        NameSlot &names = nameSlots_[slot];
        names.hash = hash;
        const std::int32_t before = names.head;
        linkSorted(names.head, nameNext_, n);
        if (++names.count == 2)
            sharedName_[static_cast<std::size_t>(before)] = static_cast<std::int32_t>(slot);
        if (names.count >= 2)
            sharedName_[static_cast<std::size_t>(n)] = static_cast<std::int32_t>(slot);
    }
}

// Builds the indexes over the set and checks it whole with them.
void Validator::checkAll(const lmT &set)
{
    const std::size_t records = set.recordCount();
    checkedRecords_ = records;
    indexed_ = true;
    records_.assign(records + 1, Indexed{});
    idNext_.assign(records + 1, 0);
    nameNext_.assign(records + 1, 0);
    cellNext_.assign(records + 1, 0);
    idHead_.assign(1u << 16, 0);
    idCount_.assign(1u << 16, 0);
    std::size_t slots = 64;
    while (slots < 2 * (records + 1))
        slots *= 2;
    nameSlots_.assign(slots, NameSlot{});
    cellHeads_.assign(static_cast<std::size_t>(kGridColumns * kGridRows), 0);
    farCells_.clear();
    findings_.clear();
    counts_[0] = counts_[1] = counts_[2] = 0;
    for (std::size_t n = 1; n <= records; ++n)
        records_[n] = indexFor(set.recs[n]);
    // From the last record down, so that every list grows at its head.
    for (std::size_t n = records; n >= 1; --n) {
        const Indexed &ix = records_[n];
        if (!ix.active)
            continue;
        linkSorted(idHead_[ix.id], idNext_, static_cast<int>(n));
        ++idCount_[ix.id];
        if (ix.placed)
            linkSorted(cellHeadFor(cellOf(ix.x), cellOf(ix.y)), cellNext_,
                       static_cast<int>(n));
    }
    indexNames(set);
    checkHeader(set);
    for (std::size_t n = 1; n <= records; ++n)
        checkIndexed(set, static_cast<int>(n), sharedName_[n]);
}

void Validator::recheckRecord(const lmT &set, int n)
{
    const std::size_t records = set.recordCount();
    // The name table stays at most half full: a set grown past that gets a full check. So does a
    // set no check has indexed yet.
    if (!indexed_ || records < checkedRecords_ || n < 1 || static_cast<std::size_t>(n) > records ||
        2 * (records + 1) > nameSlots_.size()) {
        checkAll(set);
        return;
    }
    // Records added at the end since the last check start out empty and are checked below.
    const std::size_t known = checkedRecords_;
    checkedRecords_ = records;
    resizeRecords(records);
    std::vector<int> affected;
    for (std::size_t m = known + 1; m <= records; ++m)
        if (static_cast<int>(m) != n)
            affected.push_back(static_cast<int>(m));

    const auto recheck = [&](int r) {
        affected.push_back(r);
        collectRelated(r, affected);
        removeFromIndexes(r);
        records_[static_cast<std::size_t>(r)] = indexFor(set.recs[static_cast<std::size_t>(r)]);
        addToIndexes(set, r);
        collectRelated(r, affected);
    };
    for (std::size_t m = known + 1; m <= records; ++m)
        if (static_cast<int>(m) != n)
            recheck(static_cast<int>(m));
    recheck(n);

    std::sort(affected.begin(), affected.end());
    affected.erase(std::unique(affected.begin(), affected.end()), affected.end());
    checkHeader(set);
    for (int r : affected)
        checkIndexed(set, r, sharedNameSlot(set, r));
}
} // namespace vandor
