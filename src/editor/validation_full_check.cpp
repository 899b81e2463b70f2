// The full check: one pass over the records with bit tables and a grid of click squares, then the
// records that may have findings.

#include "editor/validation.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "editor/validation_internal.h"

namespace vandor {

using namespace checking;

// What a full check keeps while it runs; nothing of it outlives the check. Bit tables say which
// ids and names more than one active record may share, and a grid of cells one hit square wide
// holds the symbols seen so far: a symbol's click square reaches only its own cell and the eight
// around it.
struct Validator::Scan {
    // Per grid cell of the frame and the ring around it: 0 when empty, else the lowest record in
    // the cell with its pixel within the cell, or kCrowded when more than one record lies there
    // (two symbols in one cell always share a click, so a clean set has none).
    static constexpr std::uint32_t kCrowded = 1u << 6;
    std::vector<std::uint32_t> cells =
        std::vector<std::uint32_t>(static_cast<std::size_t>(kGridColumns) * kGridRows, 0);
    // Every symbol of a crowded cell and of a cell beyond the ring, in record order.
    struct Spot {
        std::int32_t record;
        std::int32_t x;
        std::int32_t y;
    };
    std::unordered_map<std::uint64_t, std::vector<Spot>> spots;

    // Ids: a bit per id set by the first active record that has it, and a second one set by any
    // later one.
    std::vector<std::uint64_t> idOnce = std::vector<std::uint64_t>(65536 / 64, 0);
    std::vector<std::uint64_t> idTwice = std::vector<std::uint64_t>(65536 / 64, 0);
    bool anyIdTwice = false;
    // Names: how many active records have a hash of each part (its top eight bits).
    static constexpr int kNameParts = 256;
    std::uint32_t namesInPart[kNameParts] = {};

    static bool test(const std::vector<std::uint64_t> &bits, std::uint32_t i)
    {
        return (bits[i / 64] >> (i % 64)) & 1u;
    }
    // Sets bit i in `once`, or in `twice` when `once` had it already; whether it was there.
    static bool mark(std::vector<std::uint64_t> &once, std::vector<std::uint64_t> &twice, std::uint32_t i)
    {
        const std::uint64_t bit = std::uint64_t{1} << (i % 64);
        const bool seen = (once[i / 64] & bit) != 0;
        twice[i / 64] |= seen ? bit : 0;
        once[i / 64] |= bit;
        return seen;
    }
    static std::uint32_t namePart(std::uint32_t hash) { return hash >> 24; }

    static bool flat(std::int32_t cx, std::int32_t cy)
    {
        return cx >= -1 && cx < kGridColumns - 1 && cy >= -1 && cy < kGridRows - 1;
    }
    static std::size_t cellIndex(std::int32_t cx, std::int32_t cy)
    {
        return static_cast<std::size_t>(cy + 1) * kGridColumns + static_cast<std::size_t>(cx + 1);
    }

    // The lowest record among `list` (in record order) whose symbol shares a click with (x, y);
    // 0 when none does.
    static int firstWithin(const std::vector<Spot> &list, std::int32_t x, std::int32_t y)
    {
        for (const Spot &s : list)
            if (std::abs(static_cast<std::int64_t>(s.x) - x) < kHitDistance &&
                std::abs(static_cast<std::int64_t>(s.y) - y) < kHitDistance)
                return s.record;
        return 0;
    }

    // The lowest record of cell (cx, cy) whose symbol shares a click with (x, y), or 0.
    int winnerIn(std::int32_t cx, std::int32_t cy, std::int32_t x, std::int32_t y) const
    {
        if (flat(cx, cy)) {
            const std::uint32_t v = cells[cellIndex(cx, cy)];
            if (v == 0)
                return 0;
            if ((v & kCrowded) == 0) {
                const std::int64_t sx = static_cast<std::int64_t>(cx) * kHitDistance + (v & 7u);
                const std::int64_t sy = static_cast<std::int64_t>(cy) * kHitDistance + ((v >> 3) & 7u);
                return std::abs(sx - x) < kHitDistance && std::abs(sy - y) < kHitDistance
                           ? static_cast<int>(v >> 7)
                           : 0;
            }
        } else if (spots.empty()) {
            return 0;
        }
        const auto it = spots.find(cellKey(cx, cy));
        return it == spots.end() ? 0 : firstWithin(it->second, x, y);
    }

    // The lowest record seen so far whose symbol shares a click with the symbol at (x, y).
    int winner(std::int32_t x, std::int32_t y) const
    {
        const std::int32_t cx = floorDiv(x, kHitDistance);
        const std::int32_t cy = floorDiv(y, kHitDistance);
        int best = 0;
        const auto take = [&best](int m) {
            if (m != 0 && (best == 0 || m < best))
                best = m;
        };
        if (cx >= 0 && cx < kGridColumns - 2 && cy >= 0 && cy < kGridRows - 2) {
            // All nine cells lie in the flat array, in three runs of three; without a branch but
            // for a crowded cell, which a clean set does not have.
            const std::uint32_t *row = &cells[cellIndex(cx - 1, cy - 1)];
            std::uint32_t lowest = ~std::uint32_t{0};
            std::uint32_t crowded = 0;
            for (std::int32_t dy = -1; dy <= 1; ++dy, row += kGridColumns)
                for (std::int32_t dx = -1; dx <= 1; ++dx) {
                    const std::uint32_t v = row[dx + 1];
                    const std::int32_t sx = (cx + dx) * kHitDistance + static_cast<std::int32_t>(v & 7u);
                    const std::int32_t sy =
                        (cy + dy) * kHitDistance + static_cast<std::int32_t>((v >> 3) & 7u);
                    const bool within =
                        (v != 0) & (std::abs(sx - x) < kHitDistance) & (std::abs(sy - y) < kHitDistance);
                    lowest = std::min(lowest, within ? v >> 7 : ~std::uint32_t{0});
                    crowded |= v & kCrowded;
                }
            if (crowded == 0)
                return lowest == ~std::uint32_t{0} ? 0 : static_cast<int>(lowest);
        }
        for (std::int32_t dy = -1; dy <= 1; ++dy)
            for (std::int32_t dx = -1; dx <= 1; ++dx)
                take(winnerIn(cx + dx, cy + dy, x, y));
        return best;
    }

    // Adds record n's symbol at (x, y); records come in record order.
    void place(int n, std::int32_t x, std::int32_t y)
    {
        const std::int32_t cx = floorDiv(x, kHitDistance);
        const std::int32_t cy = floorDiv(y, kHitDistance);
        if (!flat(cx, cy)) {
            spots[cellKey(cx, cy)].push_back({n, x, y});
            return;
        }
        std::uint32_t &v = cells[cellIndex(cx, cy)];
        const auto ox = static_cast<std::uint32_t>(x - cx * kHitDistance);
        const auto oy = static_cast<std::uint32_t>(y - cy * kHitDistance);
        if (v == 0) {
            v = static_cast<std::uint32_t>(n) << 7 | oy << 3 | ox;
            return;
        }
        std::vector<Spot> &list = spots[cellKey(cx, cy)];
        if ((v & kCrowded) == 0) {
            list.push_back({static_cast<std::int32_t>(v >> 7),
                            cx * kHitDistance + static_cast<std::int32_t>(v & 7u),
                            cy * kHitDistance + static_cast<std::int32_t>((v >> 3) & 7u)});
            v |= kCrowded;
        }
        list.push_back({n, x, y});
    }
};

namespace {

// Groups the records of `members` by a key: the records of every key that more than one of them
// has, key after key, each group in the order `members` gives them (which keeps the records of one
// key in record order), and per member of such a group, in record order, where its group lies.
// `same(a, b)` tells whether records a and b of one hash have one key; the top bits of `hash`, the
// key's 32-bit hash, pick its slot in the table.
struct Groups {
    std::vector<std::int32_t> records;
    struct Member {
        std::int32_t record;
        std::uint32_t start;
        std::uint32_t size;
    };
    std::vector<Member> members;
};

template <class Hash, class Same>
Groups groupRecords(const std::vector<std::int32_t> &members, Hash hash, Same same)
{
    Groups out;
    if (members.size() < 2)
        return out;
    int slotBits = 4;
    while ((std::size_t{1} << slotBits) < 2 * members.size())
        ++slotBits;
    const std::size_t slots = std::size_t{1} << slotBits;
    struct Slot {
        std::uint32_t hash = 0;
        std::int32_t first = 0; // a record of the key, 0: empty
        std::uint32_t group = 0;
    };
    std::vector<Slot> table(slots);
    std::vector<std::uint32_t> groupOf(members.size());
    std::vector<std::uint32_t> sizes;
    sizes.reserve(members.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
        const std::int32_t n = members[i];
        const std::uint32_t h = hash(n);
        std::size_t at = h >> (32 - slotBits);
        while (table[at].first != 0 && (table[at].hash != h || !same(table[at].first, n)))
            at = (at + 1) & (slots - 1);
        if (table[at].first == 0) {
            table[at] = {h, n, static_cast<std::uint32_t>(sizes.size())};
            sizes.push_back(0);
        }
        groupOf[i] = table[at].group;
        ++sizes[table[at].group];
    }
    // Where each group of two or more starts; the members of the others are left out.
    std::vector<std::uint32_t> starts(sizes.size(), 0);
    std::uint32_t total = 0;
    for (std::size_t g = 0; g < sizes.size(); ++g) {
        starts[g] = total;
        if (sizes[g] > 1)
            total += sizes[g];
    }
    out.records.resize(total);
    std::vector<std::uint32_t> filled = starts;
    for (std::size_t i = 0; i < members.size(); ++i) {
        const std::uint32_t g = groupOf[i];
        if (sizes[g] < 2)
            continue;
        out.records[filled[g]++] = members[i];
        out.members.push_back({members[i], starts[g], sizes[g]});
    }
    std::sort(out.members.begin(), out.members.end(),
              [](const Groups::Member &a, const Groups::Member &b) { return a.record < b.record; });
    return out;
}

// The group of record n among `groups`' members, from `at` on (members in record order, asked in
// record order); empty when n is in none.
std::span<const std::int32_t> groupOf(const Groups &groups, std::size_t &at, int n)
{
    while (at < groups.members.size() && groups.members[at].record < n)
        ++at;
    if (at == groups.members.size() || groups.members[at].record != n)
        return {};
    const Groups::Member &m = groups.members[at];
    return std::span<const std::int32_t>(groups.records).subspan(m.start, m.size);
}

} // namespace

void Validator::checkAll(const lmT &set)
{
    const std::size_t records = set.recordCount();
    checkedRecords_ = records;
    // The indexes of the re-checks are built by the first re-check, from the set it is given.
    indexed_ = false;
    findings_.clear();
    counts_[0] = counts_[1] = counts_[2] = 0;
    checkHeader(set);

    // One pass over the records. An active record that is clean alone, whose symbol shares no click
    // with an earlier one and whose id and name no other active record has, has no findings; the
    // ids and names are known only at the end, so the pass keeps them.
    Scan scan;
    constexpr std::uint8_t kActive = 1, kVisit = 2; // kVisit: may have findings
    std::vector<std::uint8_t> state(records + 1, 0);
    std::vector<std::uint16_t> ids(records + 1, 0);
    std::vector<std::uint32_t> hashes(records + 1, 0);
    std::vector<std::pair<std::int32_t, std::int32_t>> winners; // (record, the record winning its clicks)
    // In blocks of records that stay in the first-level cache: the pixels and the hashes of a
    // block first, each a loop whose records the processor overlaps, then the rest record by record.
    constexpr std::size_t kBlock = 128;
    std::int32_t xs[kBlock], ys[kBlock];
    bool fast[kBlock];
    for (std::size_t first = 1; first <= records; first += kBlock) {
        const std::size_t size = std::min(kBlock, records + 1 - first);
        const lmRec *block = &set.recs[first];
        for (std::size_t i = 0; i < size; ++i)
            fast[i] = framePositions_.fast(block[i].ncord, block[i].ecord, xs[i], ys[i]);
        // The ids and the names of the active records into their bit tables; a loop of its own, so
        // that the reads of the tables at random overlap.
        for (std::size_t i = 0; i < size; ++i) {
            const lmRec &rec = block[i];
            if (!rec.isActive())
                continue;
            const std::uint32_t hash = nameHash(rec);
            hashes[first + i] = hash;
            ids[first + i] = rec.id;
            scan.anyIdTwice |= Scan::mark(scan.idOnce, scan.idTwice, rec.id);
            ++scan.namesInPart[Scan::namePart(hash)];
        }
        for (std::size_t i = 0; i < size; ++i) {
            const std::size_t n = first + i;
            const lmRec &rec = block[i];
            // A record that is not active always has a finding (de-activated, empty, half-active
            // or not finite).
            if (!rec.isActive()) {
                state[n] = kVisit;
                continue;
            }
            Indexed ix;
            ix.active = true;
            ix.id = rec.id;
            ix.nameHash = hashes[n];
            if (fast[i]) {
                ix.placed = true;
                ix.x = xs[i];
                ix.y = ys[i];
            } else if (const std::optional<PixelPosition> at = framePositions_(rec.ncord, rec.ecord)) {
                ix.placed = true;
                ix.x = at->x;
                ix.y = at->y;
            }
            bool clean = cleanAlone(rec, ix);
            if (ix.placed) {
                if (const int winner = scan.winner(ix.x, ix.y); winner != 0) {
                    winners.emplace_back(static_cast<std::int32_t>(n), winner);
                    clean = false;
                }
                scan.place(static_cast<int>(n), ix.x, ix.y);
            }
            state[n] = clean ? kActive : kActive | kVisit;
        }
    }

    // The active records whose id another active record has, grouped by id; the active records
    // grouped by name (byte by byte), put in order of their hash's part first so that the table of
    // names, taken by the top bits of the hash, fills from its start to its end, each look near the
    // last instead of a cache miss each.
    std::vector<std::int32_t> idCandidates;
    if (scan.anyIdTwice)
        for (std::size_t n = 1; n <= records; ++n)
            if ((state[n] & kActive) != 0 && Scan::test(scan.idTwice, ids[n]))
                idCandidates.push_back(static_cast<std::int32_t>(n));
    std::uint32_t partStart[Scan::kNameParts];
    std::uint32_t active = 0;
    for (int p = 0; p < Scan::kNameParts; ++p) {
        partStart[p] = active;
        active += scan.namesInPart[p];
    }
    std::vector<std::int32_t> nameCandidates(active);
    for (std::size_t n = 1; n <= records; ++n)
        if ((state[n] & kActive) != 0)
            nameCandidates[partStart[Scan::namePart(hashes[n])]++] = static_cast<std::int32_t>(n);
    const Groups sameIds = groupRecords(
        idCandidates,
        [&](std::int32_t n) { return std::uint32_t{ids[static_cast<std::size_t>(n)]} * 0x9E3779B1u; },
        [&](std::int32_t a, std::int32_t b) {
            return ids[static_cast<std::size_t>(a)] == ids[static_cast<std::size_t>(b)];
        });
    const Groups sameNames = groupRecords(
        nameCandidates, [&](std::int32_t n) { return hashes[static_cast<std::size_t>(n)]; },
        [&](std::int32_t a, std::int32_t b) {
            return sameName(set.recs[static_cast<std::size_t>(a)], set.recs[static_cast<std::size_t>(b)]);
        });
    for (const Groups::Member &m : sameIds.members)
        state[static_cast<std::size_t>(m.record)] |= kVisit;
    for (const Groups::Member &m : sameNames.members)
        state[static_cast<std::size_t>(m.record)] |= kVisit;

    // The records that may have findings, in record order.
    std::size_t idAt = 0, nameAt = 0, winnerAt = 0;
    for (std::size_t n = 1; n <= records; ++n) {
        if ((state[n] & kVisit) == 0)
            continue;
        const int r = static_cast<int>(n);
        Related related;
        related.sameId = groupOf(sameIds, idAt, r);
        related.sameName = groupOf(sameNames, nameAt, r);
        while (winnerAt < winners.size() && winners[winnerAt].first < r)
            ++winnerAt;
        if (winnerAt < winners.size() && winners[winnerAt].first == r)
            related.winner = winners[winnerAt].second;
        checkRecord(set, r, indexFor(set.recs[n]), related);
    }
}

} // namespace vandor
