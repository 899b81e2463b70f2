#include "editor/validation.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>

#include "common/text.h"
#include "editor/start_lists.h"
#include "geometry/conversions.h"
#include "objects/lo_file_list.h"

namespace vandor {

namespace {

// Positions are checked in the frame the map is shown in after a load: zoom 1.00.
constexpr int kFrameWidth = 4000;
constexpr int kFrameHeight = 3000;
// The largest view the zoom reaches (8.00); a bitmap is never larger than it.
constexpr int kLargestViewWidth = 8 * kFrameWidth;
constexpr int kLargestViewHeight = 8 * kFrameHeight;
// A click hits a symbol within 7 pixels on both axes; the grid's cells are one hit square wide, so
// two symbols close enough to share a click sit in the same or in neighbouring cells.
constexpr int kHitDistance = 8;
// Duplicates name at most this many other records.
constexpr std::size_t kListedOthers = 3;

// The highest landmark type the details display has a name for (lmTypeNames: 0..15), and the last
// one the type list offers (0..8).
constexpr int kLastNamedType = 15;
constexpr int kLastListedType = 8;

// 1 / cos baseLat of the map: its magnitude is the largest parallel ratio the map has.
long double inverseCosBaseLat(const MapCalibration &cal)
{
    return 1.0L / cal.cosBaseLat;
}

// Whether the position converts to view and bitmap pixels without leaving the 32-bit integers the
// conversions return: the checked view conversion at the largest view, which bounds every view and
// bitmap the editor shows. The plain conversions keep only the low 32 bits of a result, so a
// hostile coordinate would otherwise wrap around to some pixel inside the picture. A coordinate
// that is not a number does not fit either (the checked conversions read it as 0). `column` and
// `row` are the linear column and the row of the frame at zoom 1.00.
bool positionFitsConversions(long double lat, long double lon, long double column, long double row,
                             const MapCalibration &cal)
{
    if (!std::isfinite(lat) || !std::isfinite(lon))
        return false;
    // At the largest view the checked column is nearest(r * 8 * column) plus a shift of at most
    // 1000 * |r| + 1001 pixels, and |r| <= 1 / |cos baseLat|: a position well inside these bounds
    // fits without the 80-bit cosine the checked conversion takes. The margin covers the rounding
    // of the bound and the last bits in which 8 * column may differ from the larger view's column.
    constexpr long double kInside = 2147483647.0L - 4096.0L;
    constexpr long double kZoom = static_cast<long double>(kLargestViewWidth / kFrameWidth);
    if (fabsl(kZoom * row) < kInside &&
        (fabsl(kZoom * column) + 1000.0L) * fabsl(inverseCosBaseLat(cal)) + 1002.0L < kInside)
        return true;
    return checkedViewPosition(lon, lat, cal, kLargestViewWidth, kLargestViewHeight).has_value();
}

// Within this distance of a half, a column computed with a 64-bit cosine might round the other
// way than the 80-bit one; the cosine's error moves the column by less than 1e-11 pixels.
constexpr long double kRoundingMargin = 1e-6L;

bool nearHalf(long double v)
{
    return fabsl(v - floorl(v) - 0.5L) < kRoundingMargin;
}

bool isFinite(float v)
{
    return std::isfinite(v);
}

// A real as the messages show it: up to six decimals, trailing zeros dropped ("49.25"); NaN and
// the infinities as the report spells them ("Nan", "+Inf").
std::string realText(float v)
{
    std::string t = realToText(v, 0, 6);
    if (t.find('.') == std::string::npos)
        return t;
    while (t.back() == '0')
        t.pop_back();
    if (t.back() == '.')
        t.pop_back();
    return t;
}

std::string recordLine(const lmT &set, int n)
{
    return navigationLine(n, set.recs[static_cast<std::size_t>(n)]);
}

// "record 4 Foo", "records 4 Foo, 23 Bar and 2 more": the records of a list of `size` records
// starting at `head` (the next of record m in next[m]), but `self`.
std::string otherRecords(const lmT &set, std::int32_t head, const std::vector<std::int32_t> &next,
                         std::size_t size, int self)
{
    std::string text;
    std::size_t listed = 0;
    for (std::int32_t other = head; other != 0; other = next[static_cast<std::size_t>(other)]) {
        if (other == self)
            continue;
        if (listed == kListedOthers)
            return "records " + text + " and " + decimal(static_cast<long long>(size - 1 - listed)) + " more";
        text += (listed == 0 ? "" : ", ") + recordLine(set, other);
        ++listed;
    }
    return (listed == 1 ? "record " : "records ") + text;
}

std::int32_t floorDiv(std::int32_t v, std::int32_t d)
{
    return v >= 0 ? v / d : -((-static_cast<std::int64_t>(v) + d - 1) / d);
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

std::uint64_t cellKey(std::int32_t cx, std::int32_t cy)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(cx)) << 32) |
           static_cast<std::uint32_t>(cy);
}

// The grid's cells in a flat array: the frame's, and a ring of one cell around them, so that the
// neighbours of a symbol on the map never leave the array.
constexpr std::int32_t kGridColumns = kFrameWidth / kHitDistance + 2;
constexpr std::int32_t kGridRows = (kFrameHeight + kHitDistance - 1) / kHitDistance + 2;

// The length of a record's name up to its first zero byte.
std::size_t nameLength(const lmRec &rec)
{
    const void *zero = std::memchr(rec.name.data(), 0, rec.name.size());
    return zero ? static_cast<std::size_t>(static_cast<const char *>(zero) - rec.name.data())
                : rec.name.size();
}

// Whether two records have one name (as nameText gives it).
bool sameName(const lmRec &a, const lmRec &b)
{
    const std::size_t length = nameLength(a);
    return length == nameLength(b) && std::memcmp(a.name.data(), b.name.data(), length) == 0;
}

// A hash of a record's name up to its first zero byte: its five words, the bytes after the name
// cleared, mixed.
std::uint32_t nameHash(const lmRec &rec)
{
    std::array<char, 40> key{};
    std::memcpy(key.data(), rec.name.data(), nameLength(rec));
    std::uint64_t h = 0x9E3779B97F4A7C15u;
    for (std::size_t i = 0; i < key.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, key.data() + i, 8);
        h = (h ^ w) * 0xBF58476D1CE4E5B9u;
        h ^= h >> 31;
    }
    h ^= h >> 29;
    h *= 0x94D049BB133111EBu;
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

// Whether the list at `head` (in record order) holds n.
bool listHolds(std::int32_t head, const std::vector<std::int32_t> &next, int n)
{
    std::int32_t m = head;
    while (m != 0 && m < n)
        m = next[static_cast<std::size_t>(m)];
    return m == n;
}

// The digit of a lower-case hexadecimal digit, -1 for anything else.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

// viewX's 80-bit cosine costs more than all the other checks of a record together; the 64-bit
// cosine gives the same two rounded terms wherever neither lies near a half, and viewX itself
// decides the rest.
// viewX at the frame from its linear column q = (lon - leftLon) / (lonSpan / 4000).
std::int32_t frameColumnOf(long double lat, long double lon, long double q, const MapCalibration &cal)
{
    const long double ratio =
        static_cast<long double>(std::cos(static_cast<double>(lat * kRadiansPerDegree))) *
        inverseCosBaseLat(cal);
    const long double linear = ratio * q;
    const long double shift = (ratio * 1000.0L) * (-1.0L) + 1000.0L;
    if (nearHalf(linear) || nearHalf(shift))
        return viewX(lon, lat, cal, kFrameWidth);
    return static_cast<std::int32_t>(llrintl(linear) + llrintl(shift));
}

std::int32_t frameColumn(long double lat, long double lon, const MapCalibration &cal)
{
    return frameColumnOf(lat, lon,
                         (lon - cal.leftLon) / (cal.lonSpan / static_cast<long double>(kFrameWidth)), cal);
}

namespace {

// Up to this magnitude a column, a shift or a row computed in 64-bit reals lies within 1e-8 pixels
// of the 80-bit one (a few units in the last place of each step), far inside kFastMargin; beyond
// it the position is far off the map and goes the 80-bit way.
constexpr double kFastLimit = 4194304.0; // 2^22
constexpr double kFastMargin = 1e-6;

// The nearest integer to v (|v| < 2^22) when v lies at least kFastMargin from a half, so that the
// 80-bit value, which differs from v by far less, rounds to the same integer; false near a half.
bool roundedClearOfHalf(double v, std::int32_t &out)
{
    // Shifted into [2^22, 2^24), where the conversion to an integer is the floor and the sum is
    // exact to 2^-30.
    constexpr double kShift = 8388608.0; // 2^23
    const double t = v + (kShift + 0.5);
    const auto whole = static_cast<std::int64_t>(t);
    const double fraction = t - static_cast<double>(whole);
    if (fraction < kFastMargin || fraction > 1.0 - kFastMargin)
        return false;
    out = static_cast<std::int32_t>(whole - static_cast<std::int64_t>(kShift));
    return true;
}

} // namespace

FramePositions::FramePositions(const MapCalibration &cal)
    : cal_(cal), stepX_(cal.lonSpan / static_cast<long double>(kFrameWidth)),
      stepY_(cal.latSpan / static_cast<long double>(kFrameHeight)),
      leftLon_(static_cast<double>(cal.leftLon)), topLat_(static_cast<double>(cal.topLat)),
      columnsPerDegree_(static_cast<double>(1.0L / stepX_)),
      rowsPerDegree_(static_cast<double>(1.0L / stepY_)),
      inverseCosBaseLat_(static_cast<double>(inverseCosBaseLat(cal)))
{
}

std::optional<PixelPosition> FramePositions::operator()(float lat, float lon) const
{
    // viewX = nearest(ratio * column) + nearest(1000 - ratio * 1000) and viewY = nearest(row), each
    // term here within a few units in the last place of 64 bits. A position not finite gives a
    // column or row that is not a number and goes the exact way.
    const double latitude = lat;
    const double column = (static_cast<double>(lon) - leftLon_) * columnsPerDegree_;
    const double row = (topLat_ - latitude) * rowsPerDegree_;
    const double ratio = std::cos(latitude * static_cast<double>(kRadiansPerDegree)) * inverseCosBaseLat_;
    const double linear = ratio * column;
    const double shift = 1000.0 - ratio * 1000.0;
    std::int32_t x = 0, meridian = 0, y = 0;
    // Within the limits every term fits, and so does the checked conversion at the largest view:
    // eight times the column and the row, well inside 32 bits.
    if (std::fabs(linear) < kFastLimit && std::fabs(shift) < kFastLimit && std::fabs(row) < kFastLimit &&
        roundedClearOfHalf(linear, x) && roundedClearOfHalf(shift, meridian) && roundedClearOfHalf(row, y))
        return PixelPosition{x + meridian, y};
    return exact(lat, lon);
}

std::optional<PixelPosition> FramePositions::exact(long double lat, long double lon) const
{
    // The linear column and the row as viewX and viewY form them (the same steps, divided by).
    const long double column = (lon - cal_.leftLon) / stepX_;
    const long double row = (cal_.topLat - lat) / stepY_;
    if (!positionFitsConversions(lat, lon, column, row, cal_))
        return std::nullopt;
    // viewY: the row to the nearest integer, which fits since the position does.
    return PixelPosition{frameColumnOf(lat, lon, column, cal_), static_cast<std::int32_t>(llrintl(row))};
}

FramePlacement framePlacement(long double lat, long double lon, const MapCalibration &cal)
{
    // The steps as the validator keeps them: the frame's degrees per pixel.
    const long double column = (lon - cal.leftLon) / (cal.lonSpan / static_cast<long double>(kFrameWidth));
    const long double row = (cal.topLat - lat) / (cal.latSpan / static_cast<long double>(kFrameHeight));
    FramePlacement p;
    if (!positionFitsConversions(lat, lon, column, row, cal))
        return p;
    p.fits = true;
    p.x = frameColumnOf(lat, lon, column, cal);
    p.y = static_cast<std::int32_t>(llrintl(row));
    p.onMap = p.x >= 0 && p.x < kFrameWidth && p.y >= 0 && p.y < kFrameHeight;
    return p;
}

const char *levelName(FindingLevel level)
{
    switch (level) {
    case FindingLevel::Error:
        return "error";
    case FindingLevel::Warning:
        return "warning";
    case FindingLevel::Info:
        return "info";
    }
    return "error";
}

Validator::Validator(ValidationSettings settings)
    : settings_(std::move(settings)), framePositions_(settings_.calibration), loPresent_(1u << 16, false)
{
    // One listing of the folder, matched as the LO view matches a name: the files' names lowered
    // against the lowered name the record gives (lowerAscii of loFileName, whose type and number
    // are two hexadecimal digits each). Asking the file system once per record would list the
    // folder once per record; a table by type and number answers a record without a string.
    if (!settings_.loFolder)
        return;
    const std::string prefix = lowerAscii(loFileName(settings_.kind, 0, 0)).substr(0, 4);
    for (const std::string &name : matchingFileNames(*settings_.loFolder, kAnyLoPattern)) {
        if (name.compare(0, 4, prefix) != 0)
            continue;
        int value = 0;
        for (std::size_t i = 4; i < 8 && value >= 0; ++i)
            value = hexDigit(name[i]) < 0 ? -1 : value * 16 + hexDigit(name[i]);
        if (value >= 0)
            loPresent_[static_cast<std::size_t>(value)] = true;
    }
}

Validator::Indexed Validator::indexFor(const lmRec &rec) const
{
    Indexed ix;
    ix.active = rec.isActive();
    if (!ix.active)
        return ix;
    ix.id = rec.id;
    ix.nameHash = nameHash(rec);
    if (const std::optional<PixelPosition> at = framePositions_(rec.ncord, rec.ecord)) {
        ix.placed = true;
        ix.x = at->x;
        ix.y = at->y;
    }
    return ix;
}

// The slot of record n's name as the set holds it, or the empty slot where it would go. The
// records in the indexes hold the names they were indexed with, but for n.
std::size_t Validator::nameSlotOf(const lmT &set, int n) const
{
    return nameSlotOf(set, n, indexed_[static_cast<std::size_t>(n)].nameHash);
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
    const std::uint32_t hash = indexed_[static_cast<std::size_t>(n)].nameHash;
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
    const Indexed &ix = indexed_[static_cast<std::size_t>(n)];
    if (!ix.active)
        return;
    linkSorted(idHead_[ix.id], idNext_, n);
    ++idCount_[ix.id];
    const std::size_t slot = nameSlotOf(set, n);
    nameSlots_[slot].hash = ix.nameHash;
    linkSorted(nameSlots_[slot].head, nameNext_, n);
    ++nameSlots_[slot].count;
    if (ix.placed)
        linkSorted(cellHeadFor(floorDiv(ix.x, kHitDistance), floorDiv(ix.y, kHitDistance)), cellNext_, n);
}

void Validator::removeFromIndexes(int n)
{
    const Indexed &ix = indexed_[static_cast<std::size_t>(n)];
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
        const std::int32_t cx = floorDiv(ix.x, kHitDistance);
        const std::int32_t cy = floorDiv(ix.y, kHitDistance);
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
    const Indexed &ix = indexed_[static_cast<std::size_t>(n)];
    if (!ix.active)
        return;
    for (std::int32_t m = idHead_[ix.id]; m != 0; m = idNext_[static_cast<std::size_t>(m)])
        into.push_back(m);
    const std::size_t slot = slotHolding(n);
    for (std::int32_t m = nameSlots_[slot].head; m != 0; m = nameNext_[static_cast<std::size_t>(m)])
        into.push_back(m);
    if (!ix.placed)
        return;
    const std::int32_t cx = floorDiv(ix.x, kHitDistance);
    const std::int32_t cy = floorDiv(ix.y, kHitDistance);
    for (std::int32_t dx = -1; dx <= 1; ++dx)
        for (std::int32_t dy = -1; dy <= 1; ++dy) {
            const std::int32_t *head = cellHead(cx + dx, cy + dy);
            if (head == nullptr)
                continue;
            for (std::int32_t m = *head; m != 0; m = cellNext_[static_cast<std::size_t>(m)]) {
                const Indexed &other = indexed_[static_cast<std::size_t>(m)];
                if (m > n && std::abs(static_cast<std::int64_t>(other.x) - ix.x) < kHitDistance &&
                    std::abs(static_cast<std::int64_t>(other.y) - ix.y) < kHitDistance)
                    into.push_back(m);
            }
        }
}

void Validator::checkHeader(const lmT &set)
{
    std::vector<Finding> &out = findings_[0];
    out.clear();
    const std::size_t records = set.recordCount();
    if (const std::optional<CountAsRead> &read = settings_.countAsRead; read && read->stored != read->records)
        out.push_back({0, FindingLevel::Warning, "count-mismatch",
                       "the header's record count is " + decimal(read->stored) + " but the file holds " +
                           decimal(static_cast<long long>(read->records)) +
                           " records (the game goes by the file size; a save writes the right count)"});
    if (records > 0 && set.recsize() != lmRec::kSize)
        out.push_back({0, FindingLevel::Warning, "record-size",
                       "the header's record size is " + decimal(set.recsize()) +
                           ", not 63: the record count was taken from it (a save writes 63)"});
}

// The lowest record before placed record n whose hit square holds n's symbol: it wins a click on it.
// 0 when there is none.
int Validator::clickWinner(int n) const
{
    const Indexed &ix = indexed_[static_cast<std::size_t>(n)];
    const std::int32_t cx = floorDiv(ix.x, kHitDistance);
    const std::int32_t cy = floorDiv(ix.y, kHitDistance);
    int winner = 0;
    const auto visit = [&](std::int32_t head) {
        for (std::int32_t m = head; m != 0; m = cellNext_[static_cast<std::size_t>(m)]) {
            if (m >= n || (winner != 0 && m >= winner))
                return;
            const Indexed &other = indexed_[static_cast<std::size_t>(m)];
            if (std::abs(static_cast<std::int64_t>(other.x) - ix.x) < kHitDistance &&
                std::abs(static_cast<std::int64_t>(other.y) - ix.y) < kHitDistance) {
                winner = m;
                return;
            }
        }
    };
    if (cx >= 0 && cx < kGridColumns - 2 && cy >= 0 && cy < kGridRows - 2) {
        // All nine cells lie in the flat array, in three runs of three.
        const std::int32_t *row = &cellHeads_[static_cast<std::size_t>(cy * kGridColumns + cx)];
        for (int dy = 0; dy < 3; ++dy, row += kGridColumns)
            for (int dx = 0; dx < 3; ++dx)
                if (row[dx] != 0)
                    visit(row[dx]);
        return winner;
    }
    for (std::int32_t dx = -1; dx <= 1; ++dx)
        for (std::int32_t dy = -1; dy <= 1; ++dy)
            if (const std::int32_t *head = cellHead(cx + dx, cy + dy))
                visit(*head);
    return winner;
}

// Whether an active record has nothing that the checks of the record alone would report (the
// checks that look at other records aside). Mirrors checkRecord.
bool Validator::cleanAlone(const lmRec &rec, const Indexed &ix) const
{
    return ix.active && ix.placed && ix.x >= 0 && ix.x < kFrameWidth && ix.y >= 0 && ix.y < kFrameHeight &&
           (!settings_.loFolder || loPresent_[static_cast<std::size_t>(rec.lotype << 8 | rec.lonum)]) &&
           (settings_.kind != LandmarkKind::Landmarks || rec.lotype <= kLastListedType) &&
           isFinite(rec.ncord) && isFinite(rec.ecord) && isFinite(rec.elev) && rec.rota >= 0 &&
           rec.rota <= 360;
}

const Validator::NameSlot *Validator::nameSlotFor(const lmT &set, int n) const
{
    return indexed_[static_cast<std::size_t>(n)].active ? &nameSlots_[nameSlotOf(set, n)] : nullptr;
}

void Validator::checkRecord(const lmT &set, int n, const NameSlot *names)
{
    std::vector<Finding> &out = findings_[static_cast<std::size_t>(n)];
    out.clear();
    const lmRec &rec = set.recs[static_cast<std::size_t>(n)];
    const Indexed &ix = indexed_[static_cast<std::size_t>(n)];
    const auto add = [&](FindingLevel level, const char *check, const std::string &what) {
        out.push_back({n, level, check, recordLine(set, n) + ": " + what});
    };

    if (ix.active && settings_.loFolder && !loPresent_[static_cast<std::size_t>(rec.lotype << 8 | rec.lonum)])
        add(FindingLevel::Error, "lo-file-missing",
            "LO file " + loFileName(settings_.kind, rec.lotype, rec.lonum) + " not found in " +
                settings_.loFolderName);
    if (settings_.kind == LandmarkKind::Landmarks && rec.lotype > kLastNamedType)
        add(FindingLevel::Error, "type-out-of-range",
            "type " + decimal(rec.lotype) + " is outside the landmark types 0..15 (no symbol, no name)");
    else if (settings_.kind == LandmarkKind::Landmarks && rec.lotype > kLastListedType)
        add(FindingLevel::Warning, "type-not-listed",
            "type " + decimal(rec.lotype) + " is not in the type list 0..8" +
                (rec.lotype >= 10 ? " (no symbol is drawn for it)" : ""));

    if (ix.active) {
        if (const std::int32_t sameId = idCount_[ix.id]; sameId > 1)
            add(FindingLevel::Error, "duplicate-id",
                "id " + decimal(ix.id) + " is also the id of " +
                    otherRecords(set, idHead_[ix.id], idNext_, static_cast<std::size_t>(sameId), n));
        if (names != nullptr && names->count > 1)
            add(FindingLevel::Warning, "duplicate-name",
                "the name is also the name of " +
                    otherRecords(set, names->head, nameNext_, static_cast<std::size_t>(names->count), n) +
                    " (the server's target list goes by name)");
        if (!ix.placed)
            add(FindingLevel::Error, "position-overflow",
                "latitude " + realText(rec.ncord) + " longitude " + realText(rec.ecord) +
                    " is too far off the map for the pixel conversions");
        else if (ix.x < 0 || ix.x >= kFrameWidth || ix.y < 0 || ix.y >= kFrameHeight)
            add(FindingLevel::Warning, "off-map",
                "lies outside the map's picture, at pixel " + decimal(ix.x) + "," + decimal(ix.y) +
                    " of the 4000 x 3000 frame at zoom 1.00");
    }

    if (!isFinite(rec.ncord) || !isFinite(rec.ecord) || !isFinite(rec.elev) || !isFinite(rec.rota)) {
        const float values[] = {rec.ncord, rec.ecord, rec.elev, rec.rota};
        const char *const names[] = {"latitude", "longitude", "elevation", "rotation"};
        std::string bad;
        for (std::size_t i = 0; i < 4; ++i)
            if (!isFinite(values[i]))
                bad += (bad.empty() ? "" : ", ") + std::string(names[i]) + " " + realText(values[i]);
        add(FindingLevel::Error, "not-finite", bad + " is not a finite number");
    }
    if (isFinite(rec.rota) && (rec.rota < 0 || rec.rota > 360))
        add(FindingLevel::Warning, "rotation-range", "rotation " + realText(rec.rota) + " is outside 0..360");

    if (!ix.active && isFinite(rec.ncord) && isFinite(rec.ecord)) {
        if (rec.isDeactivated())
            add(FindingLevel::Info, "deactivated", "is de-activated (saved as an empty slot)");
        else if (rec.ncord == 0 && rec.ecord == 0)
            add(FindingLevel::Info, "deactivated", "is an empty slot");
        else
            add(FindingLevel::Warning, "half-active",
                "latitude " + realText(rec.ncord) + " longitude " + realText(rec.ecord) +
                    " is neither active nor de-activated: a save writes an empty slot");
    }

    if (ix.placed) {
        if (const int winner = clickWinner(n); winner != 0)
            add(FindingLevel::Warning, "symbols-overlap",
                "symbol within 7 pixels of record " + recordLine(set, winner) +
                    " at zoom 1.00: a click there selects record " + decimal(winner));
    }
}

// Grows the per-record arrays to `records`; new records start out empty (in no index).
void Validator::resizeRecords(std::size_t records)
{
    indexed_.resize(records + 1);
    idNext_.resize(records + 1, 0);
    nameNext_.resize(records + 1, 0);
    cellNext_.resize(records + 1, 0);
    findings_.resize(records + 1);
}

// The name table of a full check. Filled in record order, every record would probe the table at
// random, a cache miss each; so the active records are first put in order of their hash's slot by
// its high bits (one counting pass), and the table fills from its start to its end, each probe near
// the last. Within a part the records keep falling order, so each name's list grows at its head.
void Validator::indexNames(const lmT &set)
{
    const std::size_t records = indexed_.size() - 1;
    const std::size_t mask = nameSlots_.size() - 1;
    const int partShift = std::max(std::countr_zero(nameSlots_.size()) - 11, 0);
    std::vector<std::uint32_t> starts((nameSlots_.size() >> partShift) + 1, 0);
    for (std::size_t n = 1; n <= records; ++n)
        if (indexed_[n].active)
            ++starts[((indexed_[n].nameHash & mask) >> partShift) + 1];
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    nameOrder_.resize(starts.back());
    for (std::size_t n = records; n >= 1; --n)
        if (indexed_[n].active)
            nameOrder_[starts[(indexed_[n].nameHash & mask) >> partShift]++] = {static_cast<std::int32_t>(n),
                                                                                indexed_[n].nameHash};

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

void Validator::checkAll(const lmT &set)
{
    const std::size_t records = set.recordCount();
    indexed_.assign(records + 1, Indexed{});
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
    findings_.assign(records + 1, {});
    // One pass over the records; the rest reads the indexes. A record that is clean alone and
    // shares nothing with another record has no findings, and is not visited again.
    clean_.assign(records + 1, false);
    for (std::size_t n = 1; n <= records; ++n) {
        const lmRec &rec = set.recs[n];
        indexed_[n] = indexFor(rec);
        clean_[n] = cleanAlone(rec, indexed_[n]);
    }
    // From the last record down, so that every list grows at its head.
    for (std::size_t n = records; n >= 1; --n) {
        const Indexed &ix = indexed_[n];
        if (!ix.active)
            continue;
        linkSorted(idHead_[ix.id], idNext_, static_cast<int>(n));
        ++idCount_[ix.id];
        if (ix.placed)
            linkSorted(cellHeadFor(floorDiv(ix.x, kHitDistance), floorDiv(ix.y, kHitDistance)), cellNext_,
                       static_cast<int>(n));
    }
    indexNames(set);
    checkHeader(set);
    counts_[0] = counts_[1] = counts_[2] = 0;
    for (const Finding &f : findings_[0])
        ++counts_[static_cast<int>(f.level)];
    for (std::size_t n = 1; n <= records; ++n) {
        const int r = static_cast<int>(n);
        if (clean_[n] && idCount_[indexed_[n].id] == 1 && sharedName_[n] < 0 && clickWinner(r) == 0)
            continue;
        checkRecord(set, r,
                    sharedName_[n] < 0 ? nullptr : &nameSlots_[static_cast<std::size_t>(sharedName_[n])]);
        for (const Finding &f : findings_[n])
            ++counts_[static_cast<int>(f.level)];
    }
}

void Validator::recheckRecord(const lmT &set, int n)
{
    const std::size_t records = set.recordCount();
    // The name table stays at most half full: a set grown past that gets a full check.
    if (indexed_.empty() || records < indexed_.size() - 1 || n < 1 || static_cast<std::size_t>(n) > records ||
        2 * (records + 1) > nameSlots_.size()) {
        checkAll(set);
        return;
    }
    // Records added at the end since the last check start out empty and are checked below.
    const std::size_t known = indexed_.size() - 1;
    resizeRecords(records);
    std::vector<int> affected;
    for (std::size_t m = known + 1; m <= records; ++m)
        if (static_cast<int>(m) != n)
            affected.push_back(static_cast<int>(m));

    const auto recheck = [&](int r) {
        affected.push_back(r);
        collectRelated(r, affected);
        removeFromIndexes(r);
        indexed_[static_cast<std::size_t>(r)] = indexFor(set.recs[static_cast<std::size_t>(r)]);
        addToIndexes(set, r);
        collectRelated(r, affected);
    };
    for (std::size_t m = known + 1; m <= records; ++m)
        if (static_cast<int>(m) != n)
            recheck(static_cast<int>(m));
    recheck(n);

    std::sort(affected.begin(), affected.end());
    affected.erase(std::unique(affected.begin(), affected.end()), affected.end());
    const auto uncount = [&](const std::vector<Finding> &list, int sign) {
        for (const Finding &f : list)
            counts_[static_cast<int>(f.level)] += static_cast<std::size_t>(sign);
    };
    uncount(findings_[0], -1);
    checkHeader(set);
    uncount(findings_[0], 1);
    for (int r : affected) {
        uncount(findings_[static_cast<std::size_t>(r)], -1);
        checkRecord(set, r, nameSlotFor(set, r));
        uncount(findings_[static_cast<std::size_t>(r)], 1);
    }
}

std::vector<Finding> Validator::findings() const
{
    std::vector<Finding> all;
    all.reserve(counts_[0] + counts_[1] + counts_[2]);
    for (const std::vector<Finding> &list : findings_)
        all.insert(all.end(), list.begin(), list.end());
    return all;
}

const std::vector<Finding> &Validator::findingsOf(int n) const
{
    static const std::vector<Finding> none;
    if (n < 0 || static_cast<std::size_t>(n) >= findings_.size())
        return none;
    return findings_[static_cast<std::size_t>(n)];
}

std::size_t Validator::count(FindingLevel level) const
{
    return counts_[static_cast<int>(level)];
}

} // namespace vandor
