#include "editor/validation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/text.h"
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

// 1 / cos baseLat of the map, kept for the last map asked about; its magnitude is the largest
// parallel ratio the map has.
long double inverseCosBaseLat(const MapCalibration &cal)
{
    thread_local long double base = std::numeric_limits<long double>::quiet_NaN();
    thread_local long double value = 0;
    if (!(cal.baseLat == base)) {
        value = 1.0L / cosl(cal.baseLat * kRadiansPerDegree);
        base = cal.baseLat;
    }
    return value;
}

// Whether the position converts to view and bitmap pixels without leaving the 32-bit integers the
// conversions return. The conversions keep only the low 32 bits of a result, so a hostile
// coordinate would otherwise wrap around to some pixel inside the picture. Checked at the largest
// view, which bounds every view and bitmap the editor shows. The columns follow viewX's formula
// (the ratio times the linear column plus the meridian shift), the rows viewY's.
bool positionFitsConversions(long double lat, long double lon, const MapCalibration &cal)
{
    constexpr long double kLimit = 2147483647.0L;
    const long double column = (lon - cal.leftLon) / (cal.lonSpan / kLargestViewWidth);
    const long double row = (cal.topLat - lat) / (cal.latSpan / kLargestViewHeight);
    if (!std::isfinite(column) || !std::isfinite(row) || fabsl(row) >= kLimit)
        return false;
    // |ratio| <= 1 / |cos baseLat|: a column well inside the limit needs no cosine.
    const long double maxRatio = fabsl(inverseCosBaseLat(cal));
    if ((fabsl(column) + 1000.0L) * maxRatio + 1000.0L < kLimit)
        return true;
    const long double ratio = parallelRatio(lat, cal);
    const long double x = ratio * column + (1000.0L - ratio * 1000.0L);
    return std::isfinite(x) && fabsl(x) < kLimit;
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
    return decimal(n) + " " + set.recs[static_cast<std::size_t>(n)].nameText();
}

// "record 4 Foo", "records 4 Foo, 23 Bar and 2 more".
std::string otherRecords(const lmT &set, const std::vector<int> &group, int self)
{
    std::string text;
    std::size_t listed = 0;
    for (int other : group) {
        if (other == self)
            continue;
        if (listed == kListedOthers)
            return "records " + text + " and " + decimal(static_cast<long long>(group.size() - 1 - listed)) +
                   " more";
        text += (listed == 0 ? "" : ", ") + recordLine(set, other);
        ++listed;
    }
    return (listed == 1 ? "record " : "records ") + text;
}

std::int32_t floorDiv(std::int32_t v, std::int32_t d)
{
    return v >= 0 ? v / d : -((-static_cast<std::int64_t>(v) + d - 1) / d);
}

void insertSorted(std::vector<int> &group, int n)
{
    group.insert(std::lower_bound(group.begin(), group.end(), n), n);
}

template <class Map, class Key> void eraseFrom(Map &map, const Key &key, int n)
{
    const auto it = map.find(key);
    if (it == map.end())
        return;
    std::vector<int> &group = it->second;
    const auto at = std::lower_bound(group.begin(), group.end(), n);
    if (at != group.end() && *at == n)
        group.erase(at);
    if (group.empty())
        map.erase(it);
}

} // namespace

// viewX's 80-bit cosine costs more than all the other checks of a record together; the 64-bit
// cosine gives the same two rounded terms wherever neither lies near a half, and viewX itself
// decides the rest.
std::int32_t frameColumn(long double lat, long double lon, const MapCalibration &cal)
{
    const long double step = cal.lonSpan / static_cast<long double>(kFrameWidth);
    const long double q = (lon - cal.leftLon) / step;
    const long double ratio =
        static_cast<long double>(std::cos(static_cast<double>(lat * kRadiansPerDegree))) *
        inverseCosBaseLat(cal);
    const long double linear = ratio * q;
    const long double shift = (ratio * 1000.0L) * (-1.0L) + 1000.0L;
    if (nearHalf(linear) || nearHalf(shift))
        return viewX(lon, lat, cal, kFrameWidth);
    return static_cast<std::int32_t>(llrintl(linear) + llrintl(shift));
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

Validator::Validator(ValidationSettings settings) : settings_(std::move(settings))
{
    // One listing of the folder, matched as the LO view matches a name: the files' names lowered,
    // looked up with the lowered name the record gives (lowerAscii of loFileName). Asking the
    // file system once per record would list the folder once per record.
    if (settings_.loFolder)
        for (std::string &name : matchingFileNames(*settings_.loFolder, kAnyLoPattern))
            loFiles_.insert(std::move(name));
}

std::uint64_t Validator::cellKey(std::int32_t cx, std::int32_t cy)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(cx)) << 32) |
           static_cast<std::uint32_t>(cy);
}

Validator::Indexed Validator::indexFor(const lmRec &rec) const
{
    Indexed ix;
    ix.active = rec.isActive();
    if (!ix.active)
        return ix;
    ix.id = rec.id;
    ix.name = rec.nameText();
    const MapCalibration &cal = settings_.calibration;
    if (positionFitsConversions(rec.ncord, rec.ecord, cal)) {
        ix.placed = true;
        ix.x = frameColumn(rec.ncord, rec.ecord, cal);
        ix.y = viewY(rec.ncord, cal, kFrameHeight);
    }
    return ix;
}

void Validator::addToIndexes(int n)
{
    const Indexed &ix = indexed_[static_cast<std::size_t>(n)];
    if (!ix.active)
        return;
    insertSorted(byId_[ix.id], n);
    insertSorted(byName_[ix.name], n);
    if (ix.placed)
        insertSorted(byCell_[cellKey(floorDiv(ix.x, kHitDistance), floorDiv(ix.y, kHitDistance))], n);
}

void Validator::removeFromIndexes(int n)
{
    const Indexed &ix = indexed_[static_cast<std::size_t>(n)];
    if (!ix.active)
        return;
    eraseFrom(byId_, ix.id, n);
    eraseFrom(byName_, ix.name, n);
    if (ix.placed)
        eraseFrom(byCell_, cellKey(floorDiv(ix.x, kHitDistance), floorDiv(ix.y, kHitDistance)), n);
}

// The records whose findings depend on record n as the indexes now hold it: those with its id or
// its name, and the later ones whose symbol it shadows.
void Validator::collectRelated(int n, std::vector<int> &into) const
{
    const Indexed &ix = indexed_[static_cast<std::size_t>(n)];
    if (!ix.active)
        return;
    if (const auto it = byId_.find(ix.id); it != byId_.end())
        into.insert(into.end(), it->second.begin(), it->second.end());
    if (const auto it = byName_.find(ix.name); it != byName_.end())
        into.insert(into.end(), it->second.begin(), it->second.end());
    if (!ix.placed)
        return;
    const std::int32_t cx = floorDiv(ix.x, kHitDistance);
    const std::int32_t cy = floorDiv(ix.y, kHitDistance);
    for (std::int32_t dx = -1; dx <= 1; ++dx)
        for (std::int32_t dy = -1; dy <= 1; ++dy) {
            const auto it = byCell_.find(cellKey(cx + dx, cy + dy));
            if (it == byCell_.end())
                continue;
            for (int m : it->second) {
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

void Validator::checkRecord(const lmT &set, int n)
{
    std::vector<Finding> &out = findings_[static_cast<std::size_t>(n)];
    out.clear();
    const lmRec &rec = set.recs[static_cast<std::size_t>(n)];
    const Indexed &ix = indexed_[static_cast<std::size_t>(n)];
    const auto add = [&](FindingLevel level, const char *check, const std::string &what) {
        out.push_back({n, level, check, recordLine(set, n) + ": " + what});
    };

    if (ix.active && settings_.loFolder) {
        const std::string lo = loFileName(settings_.kind, rec.lotype, rec.lonum);
        if (!loFiles_.contains(lowerAscii(lo)))
            add(FindingLevel::Error, "lo-file-missing",
                "LO file " + lo + " not found in " + settings_.loFolderName);
    }
    if (settings_.kind == LandmarkKind::Landmarks && rec.lotype > kLastNamedType)
        add(FindingLevel::Error, "type-out-of-range",
            "type " + decimal(rec.lotype) + " is outside the landmark types 0..15 (no symbol, no name)");
    else if (settings_.kind == LandmarkKind::Landmarks && rec.lotype > kLastListedType)
        add(FindingLevel::Warning, "type-not-listed",
            "type " + decimal(rec.lotype) + " is not in the type list 0..8" +
                (rec.lotype >= 10 ? " (no symbol is drawn for it)" : ""));

    if (ix.active) {
        const std::vector<int> &sameId = byId_.at(ix.id);
        if (sameId.size() > 1)
            add(FindingLevel::Error, "duplicate-id",
                "id " + decimal(ix.id) + " is also the id of " + otherRecords(set, sameId, n));
        const std::vector<int> &sameName = byName_.at(ix.name);
        if (sameName.size() > 1)
            add(FindingLevel::Warning, "duplicate-name",
                "the name is also the name of " + otherRecords(set, sameName, n) +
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

    const float values[] = {rec.ncord, rec.ecord, rec.elev, rec.rota};
    const char *const names[] = {"latitude", "longitude", "elevation", "rotation"};
    std::string bad;
    for (std::size_t i = 0; i < 4; ++i)
        if (!isFinite(values[i]))
            bad += (bad.empty() ? "" : ", ") + std::string(names[i]) + " " + realText(values[i]);
    if (!bad.empty())
        add(FindingLevel::Error, "not-finite", bad + " is not a finite number");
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
        // The lowest record whose hit square holds this symbol's position wins a click on it.
        const std::int32_t cx = floorDiv(ix.x, kHitDistance);
        const std::int32_t cy = floorDiv(ix.y, kHitDistance);
        int winner = 0;
        for (std::int32_t dx = -1; dx <= 1; ++dx)
            for (std::int32_t dy = -1; dy <= 1; ++dy) {
                const auto it = byCell_.find(cellKey(cx + dx, cy + dy));
                if (it == byCell_.end())
                    continue;
                for (int m : it->second) {
                    if (m >= n || (winner != 0 && m >= winner))
                        break;
                    const Indexed &other = indexed_[static_cast<std::size_t>(m)];
                    if (std::abs(static_cast<std::int64_t>(other.x) - ix.x) < kHitDistance &&
                        std::abs(static_cast<std::int64_t>(other.y) - ix.y) < kHitDistance) {
                        winner = m;
                        break;
                    }
                }
            }
        if (winner != 0)
            add(FindingLevel::Warning, "symbols-overlap",
                "symbol within 7 pixels of record " + recordLine(set, winner) +
                    " at zoom 1.00: a click there selects record " + decimal(winner));
    }
}

void Validator::checkAll(const lmT &set)
{
    const std::size_t records = set.recordCount();
    indexed_.assign(records + 1, Indexed{});
    byId_.clear();
    byName_.clear();
    byCell_.clear();
    byId_.reserve(records);
    byName_.reserve(records);
    byCell_.reserve(records);
    findings_.assign(records + 1, {});
    for (std::size_t n = 1; n <= records; ++n) {
        indexed_[n] = indexFor(set.recs[n]);
        addToIndexes(static_cast<int>(n));
    }
    checkHeader(set);
    for (std::size_t n = 1; n <= records; ++n)
        checkRecord(set, static_cast<int>(n));
    counts_[0] = counts_[1] = counts_[2] = 0;
    for (const std::vector<Finding> &list : findings_)
        for (const Finding &f : list)
            ++counts_[static_cast<int>(f.level)];
}

void Validator::recheckRecord(const lmT &set, int n)
{
    const std::size_t records = set.recordCount();
    if (indexed_.empty() || records < indexed_.size() - 1 || n < 1 || static_cast<std::size_t>(n) > records) {
        checkAll(set);
        return;
    }
    // Records added at the end since the last check start out empty and are checked below.
    const std::size_t known = indexed_.size() - 1;
    indexed_.resize(records + 1);
    findings_.resize(records + 1);
    std::vector<int> affected;
    for (std::size_t m = known + 1; m <= records; ++m)
        if (static_cast<int>(m) != n)
            affected.push_back(static_cast<int>(m));

    const auto recheck = [&](int r) {
        affected.push_back(r);
        collectRelated(r, affected);
        removeFromIndexes(r);
        indexed_[static_cast<std::size_t>(r)] = indexFor(set.recs[static_cast<std::size_t>(r)]);
        addToIndexes(r);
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
        checkRecord(set, r);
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
