#include "editor/validation.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <span>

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

// "record 4 Foo", "records 4 Foo, 23 Bar and 2 more": the records of a list in record order, but
// `self`.
std::string otherRecords(const lmT &set, std::span<const std::int32_t> list, int self)
{
    std::string text;
    std::size_t listed = 0;
    for (const std::int32_t other : list) {
        if (other == self)
            continue;
        if (listed == kListedOthers)
            return "records " + text + " and " + decimal(static_cast<long long>(list.size() - 1 - listed)) +
                   " more";
        text += (listed == 0 ? "" : ", ") + recordLine(set, other);
        ++listed;
    }
    return (listed == 1 ? "record " : "records ") + text;
}

// The records of a list (the next of record m in next[m]) in a vector.
std::vector<std::int32_t> listed(std::int32_t head, const std::vector<std::int32_t> &next)
{
    std::vector<std::int32_t> all;
    for (std::int32_t m = head; m != 0; m = next[static_cast<std::size_t>(m)])
        all.push_back(m);
    return all;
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

// A hash of a record's name up to its first zero byte: its five words, the bytes from the first
// zero byte on cleared, mixed.
inline std::uint32_t nameHash(const lmRec &rec)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighs = 0x8080808080808080u;
    std::uint64_t words[lmRec::kNameSize / 8] = {};
    if constexpr (std::endian::native == std::endian::little)
        std::memcpy(words, rec.name.data(), sizeof words);
    else
        std::memcpy(words, rec.name.data(), nameLength(rec)); // the zero byte test below reads lowest first
    std::uint64_t keep = ~std::uint64_t{0};
    std::uint64_t h = 0x9E3779B97F4A7C15u;
    for (std::uint64_t w : words) {
        w &= keep;
        // The lowest byte flagged here is the word's first zero byte (a borrow only flags bytes
        // above a zero byte); the bytes from it on, and every later word, are cleared.
        const std::uint64_t zero = (w - kOnes) & ~w & kHighs;
        if (std::endian::native == std::endian::little && zero != 0 && keep != 0) {
            const int at = std::countr_zero(zero) / 8;
            const std::uint64_t below = at == 0 ? 0 : ~std::uint64_t{0} >> (64 - 8 * at);
            w &= below;
            keep = 0;
        }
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
// The reach of the parallel ratio's series, in radians either side of the map's middle (about 7
// degrees).
constexpr double kSeriesReach = 0.125;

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
      inverseCosBaseLat_(static_cast<double>(inverseCosBaseLat(cal))),
      middleLat_(static_cast<double>((cal.topLat - cal.latSpan / 2) * kRadiansPerDegree)),
      cosMiddleRatio_(static_cast<double>(cosl(middleLat_) * inverseCosBaseLat(cal))),
      sinMiddleRatio_(static_cast<double>(sinl(middleLat_) * inverseCosBaseLat(cal)))
{
}

// The parallel ratio cos lat / cos baseLat. Near the middle of the map, lat = m + d, it is
// cos m / cos baseLat * cos d - sin m / cos baseLat * sin d, with cos d and sin d from their series:
// for |d| <= kSeriesReach the first term left out is below 1e-19, and the sums and products lose a
// few units in the last place, so the ratio lies within 1e-14 of the 80-bit one (at most 4e-8 pixels
// on a term below kFastLimit, far inside kFastMargin) at a fraction of a cosine's cost. Farther off
// the 64-bit cosine, within a unit in the last place, does the same.
double FramePositions::seriesRatio(double d) const
{
    const double d2 = d * d;
    const double cosD =
        1.0 +
        d2 * (-1.0 / 2 + d2 * (1.0 / 24 + d2 * (-1.0 / 720 + d2 * (1.0 / 40320 + d2 * (-1.0 / 3628800)))));
    const double sinD =
        d * (1.0 + d2 * (-1.0 / 6 + d2 * (1.0 / 120 + d2 * (-1.0 / 5040 +
                                                            d2 * (1.0 / 362880 + d2 * (-1.0 / 39916800))))));
    return cosMiddleRatio_ * cosD - sinMiddleRatio_ * sinD;
}

double FramePositions::ratio(double latitude) const
{
    const double radians = latitude * static_cast<double>(kRadiansPerDegree);
    const double d = radians - middleLat_;
    if (!(std::fabs(d) <= kSeriesReach))
        return std::cos(radians) * inverseCosBaseLat_;
    return seriesRatio(d);
}

// The fast way of operator() without a branch, so that a run of records overlaps in the
// processor: the pixel when every term lies clear of a half within the limits and the latitude
// within the series' reach; false otherwise (also for a position not finite), and operator()
// decides. A term goes to its nearest integer by adding and taking away 1.5 * 2^52, exact for
// |v| < 2^51, and v less that integer, exact too, tells how far v lies from a half.
bool FramePositions::fast(float lat, float lon, std::int32_t &x, std::int32_t &y) const
{
    constexpr double kRound = 6755399441055744.0; // 1.5 * 2^52
    constexpr double kClear = 0.5 - kFastMargin;
    const double latitude = lat;
    const double column = (static_cast<double>(lon) - leftLon_) * columnsPerDegree_;
    const double row = (topLat_ - latitude) * rowsPerDegree_;
    const double d = latitude * static_cast<double>(kRadiansPerDegree) - middleLat_;
    const double r = seriesRatio(d);
    const double linear = r * column;
    const double shift = 1000.0 - r * 1000.0;
    const double nearLinear = (linear + kRound) - kRound;
    const double nearShift = (shift + kRound) - kRound;
    const double nearRow = (row + kRound) - kRound;
    const bool ok = (std::fabs(d) <= kSeriesReach) & (std::fabs(linear) < kFastLimit) &
                    (std::fabs(shift) < kFastLimit) & (std::fabs(row) < kFastLimit) &
                    (std::fabs(linear - nearLinear) < kClear) & (std::fabs(shift - nearShift) < kClear) &
                    (std::fabs(row - nearRow) < kClear);
    x = static_cast<std::int32_t>(ok ? nearLinear + nearShift : 0.0);
    y = static_cast<std::int32_t>(ok ? nearRow : 0.0);
    return ok;
}

std::optional<PixelPosition> FramePositions::operator()(float lat, float lon) const
{
    // viewX = nearest(ratio * column) + nearest(1000 - ratio * 1000) and viewY = nearest(row), each
    // term here within a few units in the last place of 64 bits. A position not finite gives a
    // column or row that is not a number and goes the exact way.
    const double latitude = lat;
    const double column = (static_cast<double>(lon) - leftLon_) * columnsPerDegree_;
    const double row = (topLat_ - latitude) * rowsPerDegree_;
    const double r = ratio(latitude);
    const double linear = r * column;
    const double shift = 1000.0 - r * 1000.0;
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

LoFileIndex LoFileIndex::ofFolder(const std::filesystem::path &folder)
{
    return ofFileNames(folderFileNames(folder));
}

LoFileIndex LoFileIndex::ofFileNames(const std::vector<std::string> &names)
{
    // The files' names lowered against the lowered name a record gives (lowerAscii of loFileName,
    // whose type and number are two hexadecimal digits each), as the LO view matches them; a
    // table by kind, type and number then answers a record without a string.
    LoFileIndex index;
    const std::string landmarks = lowerAscii(kindLoPrefix(LandmarkKind::Landmarks));
    const std::string brigades = lowerAscii(kindLoPrefix(LandmarkKind::Brigades));
    for (const std::string &name : matchingNames(names, kAnyLoPattern)) {
        const bool landmark = name.compare(0, 4, landmarks) == 0;
        if (!landmark && name.compare(0, 4, brigades) != 0)
            continue;
        int value = 0;
        for (std::size_t i = 4; i < 8 && value >= 0; ++i)
            value = hexDigit(name[i]) < 0 ? -1 : value * 16 + hexDigit(name[i]);
        if (value < 0)
            continue;
        const std::size_t bit =
            bitOf(landmark ? LandmarkKind::Landmarks : LandmarkKind::Brigades,
                  static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value));
        index.bits_[bit / 64] |= std::uint64_t{1} << (bit % 64);
    }
    return index;
}

Validator::Validator(ValidationSettings settings)
    : settings_(std::move(settings)), framePositions_(settings_.calibration), loFiles_(settings_.loFiles)
{
    // Without an index from the caller the folder is listed here, once for every check this
    // validator makes: asking the file system once per record would list it once per record.
    if (settings_.loFolder && !loFiles_)
        loFiles_ = std::make_shared<const LoFileIndex>(LoFileIndex::ofFolder(*settings_.loFolder));
    if (!settings_.loFolder)
        loFiles_.reset();
}

bool Validator::loFileMissing(const lmRec &rec) const
{
    return loFiles_ && !loFiles_->holds(settings_.kind, rec.lotype, rec.lonum);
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

void Validator::setFindings(int n, std::vector<Finding> list)
{
    const auto at = findings_.find(n);
    if (at != findings_.end()) {
        for (const Finding &f : at->second)
            --counts_[static_cast<int>(f.level)];
        if (list.empty()) {
            findings_.erase(at);
            return;
        }
    }
    for (const Finding &f : list)
        ++counts_[static_cast<int>(f.level)];
    if (at != findings_.end())
        at->second = std::move(list);
    else if (!list.empty())
        findings_.emplace_hint(findings_.end(), n, std::move(list));
}

void Validator::checkHeader(const lmT &set)
{
    std::vector<Finding> out;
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
    setFindings(0, std::move(out));
}

// Whether an active record has nothing that the checks of the record alone would report (the
// checks that look at other records aside). Mirrors checkRecord.
bool Validator::cleanAlone(const lmRec &rec, const Indexed &ix) const
{
    return ix.active && ix.placed && ix.x >= 0 && ix.x < kFrameWidth && ix.y >= 0 && ix.y < kFrameHeight &&
           !loFileMissing(rec) &&
           (settings_.kind != LandmarkKind::Landmarks || rec.lotype <= kLastListedType) &&
           isFinite(rec.ncord) && isFinite(rec.ecord) && isFinite(rec.elev) && rec.rota >= 0 &&
           rec.rota <= 360;
}

void Validator::checkRecord(const lmT &set, int n, const Indexed &ix, const Related &related)
{
    std::vector<Finding> out;
    const lmRec &rec = set.recs[static_cast<std::size_t>(n)];
    const auto add = [&](FindingLevel level, const char *check, const std::string &what) {
        out.push_back({n, level, check, recordLine(set, n) + ": " + what});
    };

    if (ix.active && loFileMissing(rec))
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
        if (related.sameId.size() > 1)
            add(FindingLevel::Error, "duplicate-id",
                "id " + decimal(ix.id) + " is also the id of " + otherRecords(set, related.sameId, n));
        if (related.sameName.size() > 1)
            add(FindingLevel::Warning, "duplicate-name",
                "the name is also the name of " + otherRecords(set, related.sameName, n) +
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

    if (ix.placed && related.winner != 0)
        add(FindingLevel::Warning, "symbols-overlap",
            "symbol within 7 pixels of record " + recordLine(set, related.winner) +
                " at zoom 1.00: a click there selects record " + decimal(related.winner));
    setFindings(n, std::move(out));
}

// ---- The full check ----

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

// ---- The indexes of the re-checks ----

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
        linkSorted(cellHeadFor(floorDiv(ix.x, kHitDistance), floorDiv(ix.y, kHitDistance)), cellNext_, n);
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
    const std::int32_t cx = floorDiv(ix.x, kHitDistance);
    const std::int32_t cy = floorDiv(ix.y, kHitDistance);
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
    const std::int32_t cx = floorDiv(ix.x, kHitDistance);
    const std::int32_t cy = floorDiv(ix.y, kHitDistance);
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

// Checks record n against the indexes.
void Validator::checkIndexed(const lmT &set, int n)
{
    const Indexed &ix = records_[static_cast<std::size_t>(n)];
    Related related;
    std::vector<std::int32_t> sameId, sameName;
    if (ix.active) {
        if (idCount_[ix.id] > 1)
            sameId = listed(idHead_[ix.id], idNext_);
        if (const NameSlot &names = nameSlots_[nameSlotOf(set, n)]; names.count > 1)
            sameName = listed(names.head, nameNext_);
    }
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

// The name table of a full check. Filled in record order, every record would probe the table at
// random, a cache miss each; so the active records are first put in order of their hash's slot by
// its high bits (one counting pass), and the table fills from its start to its end, each probe near
// the last. Within a part the records keep falling order, so each name's list grows at its head.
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

// The full check of the re-checks: builds the indexes over the set and checks it whole with them.
void Validator::checkAllIndexed(const lmT &set)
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
    std::vector<bool> clean(records + 1, false);
    for (std::size_t n = 1; n <= records; ++n) {
        const lmRec &rec = set.recs[n];
        records_[n] = indexFor(rec);
        clean[n] = cleanAlone(rec, records_[n]);
    }
    // From the last record down, so that every list grows at its head.
    for (std::size_t n = records; n >= 1; --n) {
        const Indexed &ix = records_[n];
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
    for (std::size_t n = 1; n <= records; ++n) {
        const int r = static_cast<int>(n);
        if (clean[n] && idCount_[records_[n].id] == 1 && sharedName_[n] < 0 &&
            (!records_[n].placed || clickWinner(r) == 0))
            continue;
        checkIndexed(set, r);
    }
}

void Validator::recheckRecord(const lmT &set, int n)
{
    const std::size_t records = set.recordCount();
    // The name table stays at most half full: a set grown past that gets a full check. So does a
    // set checked last without the indexes: what its records held then is gone.
    if (!indexed_ || records < checkedRecords_ || n < 1 || static_cast<std::size_t>(n) > records ||
        2 * (records + 1) > nameSlots_.size()) {
        checkAllIndexed(set);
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
        checkIndexed(set, r);
}

std::vector<Finding> Validator::findings() const
{
    std::vector<Finding> all;
    all.reserve(counts_[0] + counts_[1] + counts_[2]);
    for (const auto &[n, list] : findings_)
        all.insert(all.end(), list.begin(), list.end());
    return all;
}

const std::vector<Finding> &Validator::findingsOf(int n) const
{
    static const std::vector<Finding> none;
    const auto at = findings_.find(n);
    return at == findings_.end() ? none : at->second;
}

std::size_t Validator::count(FindingLevel level) const
{
    return counts_[static_cast<int>(level)];
}

} // namespace vandor
