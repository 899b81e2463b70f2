/*
 * Lists the differences between two landmark sets as pairs of old and new text.
 * compareLandmarkSets compares the headers, pairs the records by slot number or by the id of
 * active records, and hands each unequal pair, or a lone record with null as its partner, to
 * compareRecords. Every step appends to one vector, so the order of the calls decides the order of
 * the result; only matching by id sorts afterwards. Record loops start at 1, so entry 0 of recs is
 * not compared.
 */
#include "compare/landmark_compare.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <unordered_map>

#include "common/text.h"
#include "geometry/conversions.h"

namespace vandor {

namespace {

// Reals are compared by their bits: a NaN, a negative zero or a hand-edited tail bit is a change a
// modder wants to see, and the file holds exactly those bits.
bool sameBits(float a, float b)
{
    // With ==, 0 and -0 would count as equal and a NaN would differ from itself; the bit patterns
    // give the opposite answer in both cases.
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// The shortest text that reads back as the same single.
std::string floatText(float v)
{
    // A shortest float text has at most 9 significant digits besides sign, point and exponent, so
    // 32 bytes suffice and the error code needs no check. to_chars writes no terminator; the text
    // ends at result.ptr.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

// Shows the coordinates as stored, so a de-activated record appears with its negated values
// although the move itself is measured between absolute ones.
std::string positionText(const lmRec &r)
{
    return floatText(r.ncord) + "," + floatText(r.ecord);
}

std::string hexBytes(const std::uint8_t *from, std::size_t n)
{
    std::string out;
    out.reserve(2 * n);
    for (std::size_t i = 0; i < n; ++i)
        out += hexByte(from[i]);
    return out;
}

// The bytes of the name after its terminator (empty when the name fills the field).
std::string nameTail(const lmRec &r)
{
    const auto end = std::find(r.name.begin(), r.name.end(), '\0');
    if (end == r.name.end())
        return {};
    // The hex starts at the terminator itself, so its 00 leads: a field ending in "AB", a zero
    // byte and "C" gives "0043".
    return hexBytes(reinterpret_cast<const std::uint8_t *>(&*end),
                    static_cast<std::size_t>(r.name.end() - end));
}

std::string activityText(const lmRec &r)
{
    return r.isActive() ? "active" : r.isDeactivated() ? "de-activated" : "inactive";
}

std::string recordSummary(const lmRec &r)
{
    return r.nameText();
}

void compareHeaders(const ComparedSet &first, const ComparedSet &second, std::vector<Difference> &out)
{
    const auto &a = first.set->header;
    const auto &b = second.set->header;
    // Compares n bytes at the same offset in both headers and reports them as hex, because these
    // fields may hold unprintable bytes.
    const auto bytesField = [&](const char *field, std::size_t from, std::size_t n) {
        if (!std::equal(a.begin() + from, a.begin() + from + n, b.begin() + from))
            out.push_back({0, 0, DifferenceKind::Header, field, hexBytes(a.data() + from, n),
                           hexBytes(b.data() + from, n)});
    };
    // Cuts the text at the first zero byte; a field without one is taken at its full length n,
    // never beyond.
    const auto textOf = [](const auto &h, std::size_t from, std::size_t n) {
        const auto first = h.begin() + from;
        return std::string(first, std::find(first, first + n, std::uint8_t{0}));
    };
    bytesField("head", 0, 20);
    // The count at 20 follows from the file's size; the added and removed records show it.
    if (first.set->recsize() != second.set->recsize())
        out.push_back({0, 0, DifferenceKind::Header, "recsize", decimal(first.set->recsize()),
                       decimal(second.set->recsize())});
    bytesField("head2", 24, 2);
    if (!std::equal(a.begin() + 26, a.begin() + 42, b.begin() + 26))
        out.push_back({0, 0, DifferenceKind::Header, "mark", std::string(a.begin() + 26, a.begin() + 42),
                       std::string(b.begin() + 26, b.begin() + 42)});
    bytesField("separator", 42, 1);
    const std::string commentA = textOf(a, 43, 57), commentB = textOf(b, 43, 57);
    if (commentA != commentB)
        out.push_back({0, 0, DifferenceKind::Header, "comment", commentA, commentB});
    else if (!std::equal(a.begin() + 43, a.end(), b.begin() + 43)) {
        // Reached only when both comment texts are equal, so one offset fits both headers. A
        // 5-character comment puts the tail at 48, which is its terminator.
        const std::size_t tail = 43 + commentA.size();
        bytesField("commenttail", tail, lmT::kHeaderSize - tail);
    }
    // Leftover bytes belong to no record, so they are reported with the header under record 0.
    if (!std::ranges::equal(first.trailing, second.trailing))
        out.push_back({0, 0, DifferenceKind::Header, "trailing",
                       hexBytes(first.trailing.data(), first.trailing.size()),
                       hexBytes(second.trailing.data(), second.trailing.size())});
}

// The record number of every active record by its id; an error for an id held twice.
Result<std::unordered_map<std::uint16_t, int>> activeIds(const ComparedSet &s)
{
    std::unordered_map<std::uint16_t, int> ids;
    ids.reserve(s.set->recordCount());
    for (std::size_t n = 1; n < s.set->recs.size(); ++n) {
        const lmRec &r = s.set->recs[n];
        // Inactive slots are skipped, so ids they share with other records raise no error.
        if (!r.isActive())
            continue;
        // emplace leaves an existing entry untouched, so on a duplicate at->second is still the
        // earlier record and the error can name both.
        const auto [at, inserted] = ids.emplace(r.id, static_cast<int>(n));
        if (!inserted)
            return Error{s.name, "id " + decimal(r.id) + " is held by records " + decimal(at->second) +
                                     " and " + decimal(static_cast<long long>(n)) +
                                     "; records cannot be matched by id"};
    }
    return ids;
}

} // namespace

const char *differenceKindName(DifferenceKind kind)
{
    // There is no default case, which lets a compiler warn when a new kind has no name here. "?"
    // is left for values outside the enum.
    switch (kind) {
    case DifferenceKind::Header:
        return "header";
    case DifferenceKind::Added:
        return "added";
    case DifferenceKind::Removed:
        return "removed";
    case DifferenceKind::Moved:
        return "moved";
    case DifferenceKind::Changed:
        return "changed";
    case DifferenceKind::Deactivated:
        return "deactivated";
    case DifferenceKind::Reactivated:
        return "reactivated";
    }
    return "?";
}

// Takes degrees and works in radians; y is the eastward and x the northward part of the direction
// at the start. From 0,0 to 0,10 y is positive and x is 0, which gives 90 when longitudes count
// positive to the east.
long double initialBearing(long double lat1, long double lon1, long double lat2, long double lon2)
{
    constexpr long double kRad = 0.0174532925199432957692L;
    const long double p1 = lat1 * kRad, p2 = lat2 * kRad, dl = lon2 * kRad - lon1 * kRad;
    const long double y = sinl(dl) * cosl(p2);
    const long double x = cosl(p1) * sinl(p2) - sinl(p1) * cosl(p2) * cosl(dl);
    // One position has no direction, and atan2l would return 0 or 180 in size depending on the
    // signs of the two zeros.
    if (y == 0 && x == 0)
        return 0;
    long double degrees = atan2l(y, x) / kRad;
    // atan2l covers -180 to 180; the negative half is shifted up, so due west turns from -90 into
    // 270.
    if (degrees < 0)
        degrees += 360;
    return degrees;
}

// At least one of the two pointers must be set. Mind the order of the numbers: the parameters take
// otherRecord first, while Difference starts with record.
void compareRecords(const lmRec *first, const lmRec *second, int otherRecord, int record, LandmarkKind kind,
                    std::vector<Difference> &out)
{
    if (!first) {
        out.push_back({record, 0, DifferenceKind::Added, "record", {}, recordSummary(*second)});
        return;
    }
    if (!second) {
        // The second set has no number for this record, so the first set's number fills both
        // members; the sort by record after matching by id relies on that.
        out.push_back(
            {otherRecord, otherRecord, DifferenceKind::Removed, "record", recordSummary(*first), {}});
        return;
    }
    const lmRec &a = *first;
    const lmRec &b = *second;
    // A de-activated landmark is saved as an empty slot (63 zero bytes): between files that is the
    // whole change, not a move to 0,0 and every field emptied.
    const bool emptyA = a == lmRec{}, emptyB = b == lmRec{};
    // Two empty slots fall through to the field comparisons, which find nothing to report.
    if (emptyA != emptyB) {
        if (emptyB)
            out.push_back({record, otherRecord, DifferenceKind::Deactivated, "record", recordSummary(a), {}});
        else
            out.push_back({record, otherRecord, DifferenceKind::Reactivated, "record", {}, recordSummary(b)});
        return;
    }
    const auto changed = [&](const char *field, std::string oldValue, std::string newValue) {
        out.push_back(
            {record, otherRecord, DifferenceKind::Changed, field, std::move(oldValue), std::move(newValue)});
    };
    // No return here: a record de-activated in memory can also have moved or changed other fields,
    // and those differences follow as separate entries.
    if (a.isActive() != b.isActive())
        out.push_back({record, otherRecord,
                       a.isActive() ? DifferenceKind::Deactivated : DifferenceKind::Reactivated, "active",
                       activityText(a), activityText(b)});
    // A de-activated record keeps its position negated: the move is measured between the
    // positions the records stand for.
    const float latA = std::fabs(a.ncord), lonA = std::fabs(a.ecord);
    const float latB = std::fabs(b.ncord), lonB = std::fabs(b.ecord);
    // A change in one coordinate is enough. 50,10 against its de-activated form -50,-10 has equal
    // absolute values and gives no move.
    if (!sameBits(latA, latB) || !sameBits(lonA, lonB)) {
        Difference d{record,     otherRecord,     DifferenceKind::Moved,
                     "position", positionText(a), positionText(b)};
        d.km = greatCircleKm(latA, lonA, latB, lonB);
        d.bearing = initialBearing(latA, lonA, latB, lonB);
        out.push_back(std::move(d));
    }
    // The bytes behind the terminator are reported only when the visible names agree; otherwise
    // the name entry alone stands for the whole field.
    if (a.nameText() != b.nameText())
        changed("name", a.nameText(), b.nameText());
    else if (a.name != b.name)
        changed("nametail", nameTail(a), nameTail(b));
    if (a.id != b.id)
        changed("id", decimal(a.id), decimal(b.id));
    if (a.lotype != b.lotype)
        changed("type", decimal(a.lotype), decimal(b.lotype));
    // lonum has no entry of its own and shows only through the file name. A changed lotype gives
    // two entries, "type" and "lofile"; a changed lonum alone gives just "lofile".
    if (a.lotype != b.lotype || a.lonum != b.lonum)
        changed("lofile", loFileName(kind, a.lotype, a.lonum), loFileName(kind, b.lotype, b.lonum));
    if (a.side != b.side)
        changed("side", decimal(a.side), decimal(b.side));
    if (!sameBits(a.elev, b.elev))
        changed("elev", floatText(a.elev), floatText(b.elev));
    if (!sameBits(a.rota, b.rota))
        changed("rota", floatText(a.rota), floatText(b.rota));
    if (a.unk1 != b.unk1)
        changed("unk1", decimal(a.unk1), decimal(b.unk1));
    if (a.unk2 != b.unk2)
        changed("unk2", decimal(a.unk2), decimal(b.unk2));
}

Result<std::vector<Difference>> compareLandmarkSets(const ComparedSet &first, const ComparedSet &second,
                                                    const CompareOptions &options)
{
    std::vector<Difference> out;
    compareHeaders(first, second, out);
    const std::vector<lmRec> &a = first.set->recs;
    const std::vector<lmRec> &b = second.set->recs;
    const int countA = static_cast<int>(first.set->recordCount());
    const int countB = static_cast<int>(second.set->recordCount());

    // With 5 records in the first set and 7 in the second, 1 to 5 are compared in pairs and 6 and
    // 7 are added. At most one of the two tail loops runs, and the result is already in record
    // order.
    if (options.by == MatchBy::Record) {
        const int common = std::min(countA, countB);
        for (int n = 1; n <= common; ++n)
            if (!(a[n] == b[n]))
                compareRecords(&a[n], &b[n], n, n, options.kind, out);
        for (int n = common + 1; n <= countB; ++n)
            compareRecords(nullptr, &b[n], 0, n, options.kind, out);
        for (int n = common + 1; n <= countA; ++n)
            compareRecords(&a[n], nullptr, n, 0, options.kind, out);
        return out;
    }

    Result<std::unordered_map<std::uint16_t, int>> idsA = activeIds(first);
    // An ambiguous id ends the whole comparison: the header differences already collected are
    // dropped and only the error is returned.
    if (!idsA)
        return idsA.error();
    Result<std::unordered_map<std::uint16_t, int>> idsB = activeIds(second);
    if (!idsB)
        return idsB.error();
    // Entries before this mark are the header's and stay in front. The sort behind it is stable,
    // so one record's differences keep their field order, and a removed record 3 comes after the
    // differences of the second set's record 3.
    const std::size_t headerEnd = out.size();
    for (int n = 1; n <= countB; ++n) {
        if (!b[n].isActive())
            continue;
        // The matched record may sit in another slot. A changed slot number alone is no
        // difference; it shows only in otherRecord of the entries that other changes cause.
        const auto match = idsA->find(b[n].id);
        if (match == idsA->end())
            compareRecords(nullptr, &b[n], 0, n, options.kind, out);
        else if (!(a[match->second] == b[n]))
            compareRecords(&a[match->second], &b[n], match->second, n, options.kind, out);
    }
    // idsB holds active records only, so a landmark that is inactive in the second set is reported
    // here as removed, not as de-activated. In the same way one newly active there counts as
    // added.
    for (int n = 1; n <= countA; ++n)
        if (a[n].isActive() && !idsB->contains(a[n].id))
            compareRecords(&a[n], nullptr, n, 0, options.kind, out);
    // Removed records carry the first set's numbers: sort them in among the others.
    std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(headerEnd), out.end(),
                     [](const Difference &x, const Difference &y) { return x.record < y.record; });
    return out;
}

} // namespace vandor
