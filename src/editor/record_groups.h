#pragma once

// How the full check finds the records that share a name or an id: a filter that lets through the
// records whose name may be another's, then the candidates grouped by their key.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vandor::checking {

// The names that more than one active record may have, found in one pass: a table of the records
// entered so far by their name's hash (open addressing, at most a quarter full), each slot holding
// a record and the high bits of its hash. A record whose hash agrees in those bits with a record
// entered before it on its way through the table "meets" that record; the first record of every
// name that two active records have meets some record, and so does each later one (it takes the
// same way and stops where the first stopped), so the records that meet none have a name of their
// own. Meeting says nothing for certain: the names are compared afterwards.
class NameFilter {
public:
    explicit NameFilter(std::size_t records)
    {
        int slotBits = 10;
        while ((std::size_t{1} << slotBits) < 4 * (records + 1))
            ++slotBits;
        int recordBits = 1;
        while ((std::size_t{1} << recordBits) <= records)
            ++recordBits;
        slots_.assign(std::size_t{1} << slotBits, 0);
        mask_ = slots_.size() - 1;
        recordMask_ = recordBits >= 32 ? ~std::uint32_t{0} : (std::uint32_t{1} << recordBits) - 1;
    }

    // Enters record n (> 0) with its name's hash; the record it meets, or 0.
    std::uint32_t enter(std::uint32_t hash, std::uint32_t n)
    {
        const std::uint32_t tag = hash & ~recordMask_;
        for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
            const std::uint32_t entry = slots_[at];
            if (entry == 0) {
                slots_[at] = tag | n;
                return 0;
            }
            if ((entry & ~recordMask_) == tag) {
                met_ = true;
                return entry & recordMask_;
            }
        }
    }

    // Asks the processor for the slot where the record of this hash enters, without waiting.
    void prefetch([[maybe_unused]] std::uint32_t hash) const
    {
#if defined(__GNUC__)
        __builtin_prefetch(&slots_[hash & mask_], 1);
#endif
    }

    bool anyMet() const
    {
        return met_;
    }

private:
    std::vector<std::uint32_t> slots_; // 0: empty
    std::size_t mask_ = 0;
    std::uint32_t recordMask_ = 0;
    bool met_ = false;
};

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
inline std::span<const std::int32_t> groupOf(const Groups &groups, std::size_t &at, int n)
{
    while (at < groups.members.size() && groups.members[at].record < n)
        ++at;
    if (at == groups.members.size() || groups.members[at].record != n)
        return {};
    const Groups::Member &m = groups.members[at];
    return std::span<const std::int32_t>(groups.records).subspan(m.start, m.size);
}

} // namespace vandor::checking
