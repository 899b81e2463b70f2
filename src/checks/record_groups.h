#pragma once

// How the full check finds the records that share a name or an id: a filter that lets through the
// records whose name may be another's, then the candidates grouped by their key.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vandor::checking {

// The names that more than one active record may have, found in one pass and a scan: a bit per
// slot of the hashes' top bits, set by the first name that reaches it, and a smaller bit table of
// the hashes' top 17 bits that a later name set when it reached a slot taken before (the slots
// "met"). Every record of a name that two active records have has a met prefix; so do the records
// of some other names, whose hashes met by chance (about a thirty-second of the slots are taken)
// or share a met slot's prefix, and the names are compared afterwards. The first table holds 32
// bits a record, small enough to stay near the processor (256 KB for 65 535 records): a table of
// the records themselves missed the caches on nearly every record. The table of met prefixes
// (16 KB) answers every record of the scan from the first-level cache; a table of the met slots
// themselves, as large as the first, missed the caches on each meeting and on each record the scan
// asked it about.
class NameFilter {
public:
    explicit NameFilter(std::size_t records)
    {
        int slotBits = 12;
        while (slotBits < 32 && (std::size_t{1} << slotBits) < 32 * (records + 1))
            ++slotBits;
        shift_ = 32 - slotBits;
        once_.assign((std::size_t{1} << slotBits) / 64, 0);
    }

    // Enters a name's hash; whether a name entered before reached its slot.
    bool enter(std::uint32_t hash)
    {
        const std::uint32_t slot = hash >> shift_;
        std::uint64_t &word = once_[slot / 64];
        const std::uint64_t bit = std::uint64_t{1} << (slot % 64);
        if ((word & bit) == 0) {
            word |= bit;
            return false;
        }
        const std::uint32_t p = hash >> (32 - kMetBits);
        met_[p / 64] |= std::uint64_t{1} << (p % 64);
        anyMet_ = true;
        return true;
    }

    // Whether a name of this hash may share its slot with another (only for hashes entered).
    bool met(std::uint32_t hash) const
    {
        const std::uint32_t p = hash >> (32 - kMetBits);
        return (met_[p / 64] >> (p % 64)) & 1u;
    }

    // Asks the processor for the slot of this hash, without waiting.
    void prefetch([[maybe_unused]] std::uint32_t hash) const
    {
#if defined(__GNUC__)
        __builtin_prefetch(&once_[(hash >> shift_) / 64], 1);
#endif
    }

    bool anyMet() const
    {
        return anyMet_;
    }

private:
    static constexpr int kMetBits = 17;
    std::vector<std::uint64_t> once_;
    std::uint64_t met_[(std::size_t{1} << kMetBits) / 64] = {};
    bool anyMet_ = false;
    int shift_ = 0;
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
