// The checks of one record and of the file's header, their messages, and the findings a validator
// keeps; the LO files' index.

#include "checks/validation.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <span>
#include <string_view>

#include "checks/validation_internal.h"
#include "common/text.h"
#include "geometry/conversions.h"
#include "landmarks/navigation_line.h"
#include "objects/lo_file_list.h"

namespace vandor {

using namespace checking;

namespace {

// Duplicates name at most this many other records.
constexpr std::size_t kListedOthers = 3;

// The highest landmark type the details display has a name for (lmTypeNames: 0..15).
constexpr int kLastNamedType = 15;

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
    // A full check sets the records' findings in record order, each after the last one held.
    const auto at =
        findings_.empty() || findings_.back().first < n
            ? findings_.end()
            : std::lower_bound(findings_.begin(), findings_.end(), n,
                               [](const auto &entry, int record) { return entry.first < record; });
    const bool held = at != findings_.end() && at->first == n;
    if (held) {
        for (const Finding &f : at->second)
            --counts_[static_cast<int>(f.level)];
        if (list.empty()) {
            findings_.erase(at);
            return;
        }
    }
    for (const Finding &f : list)
        ++counts_[static_cast<int>(f.level)];
    if (held)
        at->second = std::move(list);
    else if (!list.empty())
        findings_.emplace(at, n, std::move(list));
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

void Validator::checkRecord(const lmT &set, int n, const Indexed &ix, const Related &related)
{
    std::vector<Finding> out;
    const lmRec &rec = set.recs[static_cast<std::size_t>(n)];
    // Each message built in one string: a full check of a large set with many de-activated records
    // makes a finding for each, and the temporaries of a chain of + cost more than the rest of
    // their checks.
    const auto add = [&](FindingLevel level, const char *check, std::string_view what) {
        Finding &f = out.emplace_back();
        f.record = n;
        f.level = level;
        f.check = check;
        f.message.reserve(16 + rec.name.size() + what.size());
        appendNavigationLine(f.message, n, rec);
        f.message.append(": ").append(what);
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
    const auto at = std::lower_bound(findings_.begin(), findings_.end(), n,
                                     [](const auto &entry, int record) { return entry.first < record; });
    return at == findings_.end() || at->first != n ? none : at->second;
}

std::size_t Validator::count(FindingLevel level) const
{
    return counts_[static_cast<int>(level)];
}

} // namespace vandor
