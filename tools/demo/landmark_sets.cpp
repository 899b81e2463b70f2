/*
 * Turns a map plan into landmark and brigade records. Candidate sites are collected as Entry
 * values, placed from the plan's towns, rivers and front line, and then converted to lmRec with an
 * id, a code page name and a terrain height. Landmark steps share one Builder whose entry list
 * also serves as the record of occupied ground, so their order matters: places go in first without
 * a check, and later steps give way to what is there. Varied choices come from hashes of names or
 * indices, not from a running random generator, so one step does not disturb the numbers of
 * another.
 */
#include "demo/landmark_sets.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/codepage.h"
#include "demo/lo_layouts.h"
#include "demo/rng.h"
#include "demo/terrain.h"

namespace vandor::demo {

namespace {

// Landmarks keep this far inside the picture, so their symbols show whole.
constexpr int kLandmarkMarginPx = 40;
constexpr std::size_t kMaxLandmarks = 150;

struct Entry {
    GeoPoint at;
    std::string name; // UTF-8
    std::uint8_t lotype = 0;
    std::uint8_t lonum = 0;
    std::uint8_t side = 0;
    int rotation = 0;
};

// Different salts give one name unrelated values, so rotation, layout number and direction do not
// move together.
int hashedRotation(const std::string &name, std::uint64_t salt)
{
    return static_cast<int>(hashText(name, salt) % 360);
}

class Builder {
public:
    // Only a reference to the plan is kept, so the plan must outlive the Builder. Distances are
    // written for the big maps and shrink on the island map: km(8) is 8 there and 2.8 on the
    // island.
    explicit Builder(const MapPlan &plan)
        : plan_(plan), scale_(plan.frame.mapIndex() == kIslandMap ? 0.35 : 1.0)
    {
    }

    double km(double bigMapKm) const { return bigMapKm * scale_; }
    const MapPlan &plan() const { return plan_; }
    std::vector<Entry> &entries() { return entries_; }

    // Tests against entries of every type, not just the one being added. It only answers the
    // question; add() does not call it, so each step decides whether to ask.
    bool fits(GeoPoint at, double minSeparationKm) const
    {
        if (!plan_.frame.contains(at, kLandmarkMarginPx))
            return false;
        return std::none_of(entries_.begin(), entries_.end(),
                            [&](const Entry &e) { return distanceKm(e.at, at) < minSeparationKm; });
    }

    double distanceToFront(GeoPoint at) const { return nearestOnPolyline(at, plan_.front.line()).distanceKm; }

    // The side follows from the position alone, and the layout number is picked from those that
    // exist for this type and side. The type must be one landmarkLayoutNumbers knows, because an
    // empty list would make the remainder below divide by zero.
    void add(GeoPoint at, std::string name, std::uint8_t lotype, int rotation, std::uint64_t variantSeed)
    {
        Entry e;
        e.at = at;
        e.side = plan_.front.sideOf(at);
        e.lotype = lotype;
        const std::vector<std::uint8_t> numbers = landmarkLayoutNumbers(lotype, e.side);
        e.lonum = numbers[variantSeed % numbers.size()];
        // The remainder keeps the sign of a negative number, hence the second step: -30 becomes
        // 330, and 390 becomes 30.
        e.rotation = ((rotation % 360) + 360) % 360;
        e.name = std::move(name);
        entries_.push_back(std::move(e));
    }

    // The default side of -1 counts both sides together.
    std::size_t count(std::uint8_t lotype, int side = -1) const
    {
        return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry &e) {
            return e.lotype == lotype && (side < 0 || e.side == side);
        }));
    }

private:
    const MapPlan &plan_;
    double scale_;
    std::vector<Entry> entries_;
};

// The position of a landmark that belongs to a place: a little way off in one of eight
// directions, the first one that keeps clear of what is already there.
bool placeBeside(Builder &b, const Place &p, double distanceAwayKm, double separationKm, std::uint64_t salt,
                 GeoPoint &out)
{
    // The hash picks the first direction and the loop goes round from there, so sites do not all
    // lie north of their places. Directions run clockwise from north in steps of 45 degrees: with
    // first = 6 and k = 3 the index wraps to 1, which is north-east. When all eight are blocked,
    // out is left untouched.
    const auto first = static_cast<int>(hashText(p.name, salt) % 8);
    for (int k = 0; k < 8; ++k) {
        const double angle = ((first + k) % 8) * 45.0 * 3.14159265358979323846 / 180.0;
        const GeoPoint at =
            offsetKm({p.lat, p.lon}, distanceAwayKm * std::cos(angle), distanceAwayKm * std::sin(angle));
        if (b.fits(at, separationKm)) {
            out = at;
            return true;
        }
    }
    return false;
}

// Searches the whole place table, not just the places of the plan. The limit is the starting best
// distance, so a place exactly withinKm away does not count, and an empty string means none was
// near enough.
std::string nearestPlaceName(GeoPoint at, double withinKm)
{
    const Place *best = nullptr;
    double bestKm = withinKm;
    for (const Place &p : places()) {
        const double d = distanceKm(at, {p.lat, p.lon});
        if (d < bestKm) {
            bestKm = d;
            best = &p;
        }
    }
    return best ? best->name : std::string();
}

// Places sorted by a hash of their name: a fixed but unpatterned order to pick sites from.
std::vector<const Place *> shuffledPlaces(const MapPlan &plan, std::uint64_t salt)
{
    // Sorts a copy of the pointers, leaving the plan's own order alone. Places with equal hashes
    // keep their plan order.
    std::vector<const Place *> out = plan.places;
    std::stable_sort(out.begin(), out.end(), [salt](const Place *a, const Place *b) {
        return hashText(a->name, salt) < hashText(b->name, salt);
    });
    return out;
}

// Sample points along the part of the front that lies inside the picture, evenly spaced.
std::vector<PolylineHit> frontSamples(const MapPlan &plan, double stepKm, std::size_t maxCount)
{
    const std::vector<GeoPoint> &line = plan.front.line();
    const double length = polylineLengthKm(line);
    double firstInside = -1;
    double lastInside = -1;
    // Walks the line in steps of 1 km to find the first and last points that are at least 100
    // pixels inside the picture. If there are none, firstInside stays negative and the result is
    // empty.
    for (double s = 0; s <= length; s += 1.0) {
        if (plan.frame.contains(pointAlong(line, s).point, 100)) {
            if (firstInside < 0)
                firstInside = s;
            lastInside = s;
        }
    }
    std::vector<PolylineHit> out;
    if (firstInside < 0)
        return out;
    const double visible = lastInside - firstInside;
    // The step widens when the asked spacing would give too many samples. With 300 km visible, an
    // 18 km step and at most 12 samples, the step becomes 25 km.
    const double step = std::max(stepKm, visible / static_cast<double>(maxCount));
    // Starting half a step in centres the samples on the visible stretch: with the 25 km step they
    // lie 12.5 to 287.5 km past the first inside point. A stretch shorter than half a step yields
    // none.
    for (double s = firstInside + step / 2; s <= lastInside && out.size() < maxCount; s += step) {
        const PolylineHit hit = pointAlong(line, s);
        // The line may leave the picture and come back between the two ends, so each sample is
        // tested again.
        if (plan.frame.contains(hit.point, 100))
            out.push_back(hit);
    }
    return out;
}

// The points `km` to either side of a point of the line; first the one to the left of its
// direction, then the one to the right.
std::pair<GeoPoint, GeoPoint> acrossLine(const PolylineHit &hit, double km)
{
    // Bearings run clockwise from north, so left is 90 degrees less. On a segment heading east
    // (90) the angle is 0, which puts the first point due north and the second, with both signs
    // turned, due south.
    const double left = (hit.bearingDeg - 90.0) * 3.14159265358979323846 / 180.0;
    const GeoPoint a = offsetKm(hit.point, km * std::cos(left), km * std::sin(left));
    const GeoPoint b = offsetKm(hit.point, -km * std::cos(left), -km * std::sin(left));
    return {a, b};
}

// Every place of the plan gets an entry, however close to its neighbours or to the edge. This has
// to run first, since the later steps keep clear only of entries already present.
void addPlaces(Builder &b)
{
    for (const Place *p : b.plan().places) {
        const bool town = p->rank <= PlaceRank::Town;
        b.add({p->lat, p->lon}, p->name, town ? kLandmarkTown : kLandmarkVillage, hashedRotation(p->name, 7),
              hashText(p->name, 3));
    }
}

// Puts up to two positions at each of at most 12 samples, one on either side of the line. A point
// that does not fit is dropped without affecting its partner.
void addFrontPositions(Builder &b)
{
    const bool island = b.plan().frame.mapIndex() == kIslandMap;
    int unnamed = 0;
    for (const PolylineHit &hit : frontSamples(b.plan(), island ? 5.0 : 18.0, 12)) {
        const auto [left, right] = acrossLine(hit, b.km(1.0));
        for (const GeoPoint at : {left, right}) {
            if (!b.fits(at, b.km(0.8)))
                continue;
            // Which side holds the left of the line is not assumed; it is looked up for the
            // finished position, and the name's language follows from it.
            const std::uint8_t side = b.plan().front.sideOf(at);
            std::string place = nearestPlaceName(at, island ? 5.0 : 15.0);
            std::string name;
            if (place.empty()) {
                // One counter serves both sides, so a pair without a near place may read "Stellung
                // Nr. 1" and "Sector 2 trenches".
                const std::string number = std::to_string(++unnamed);
                name = side == 0 ? "Stellung Nr. " + number : "Sector " + number + " trenches";
            } else {
                name = side == 0 ? "Stellung " + place : place + " trenches";
            }
            // Hashed before the call because the call moves name away, and the order in which
            // arguments are evaluated is not fixed.
            const std::uint64_t variant = hashText(name, side + 11);
            b.add(at, std::move(name), kLandmarkFrontPosition, static_cast<int>(std::lround(hit.bearingDeg)),
                  variant);
        }
    }
}

// Offers each place in hashed order a site, subject to a distance band from the front, a quota per
// side and a spacing between sites of the same type. Distances are big-map kilometres and are
// scaled here. The parameter offsetKm hides the function of that name; the actual shift is made in
// placeBeside.
void addSitesNearPlaces(Builder &b, std::uint8_t lotype, const char *suffix, double minFrontKm,
                        double maxFrontKm, std::size_t perSide, double spacingKm, double offsetKm,
                        std::uint64_t salt)
{
    for (const Place *p : shuffledPlaces(b.plan(), salt)) {
        const double d = b.distanceToFront({p->lat, p->lon});
        if (d < b.km(minFrontKm) || d > b.km(maxFrontKm))
            continue;
        const std::uint8_t side = b.plan().front.sideOf({p->lat, p->lon});
        // Goes on instead of stopping, because the other side may still have room in its quota.
        if (b.count(lotype, side) >= perSide)
            continue;
        GeoPoint at;
        if (!placeBeside(b, *p, b.km(offsetKm), b.km(0.9), salt, at))
            continue;
        // The shift away from the place can cross the front. Builder::add would then book the site
        // to the other side, past the quota checked above.
        if (b.plan().front.sideOf(at) != side)
            continue;
        // placeBeside kept only the small distance that holds for all types; this wider one
        // applies between sites of the same type.
        const bool crowded = std::any_of(b.entries().begin(), b.entries().end(), [&](const Entry &e) {
            return e.lotype == lotype && distanceKm(e.at, at) < b.km(spacingKm);
        });
        if (crowded)
            continue;
        // Airfields turn in steps of 10 degrees, 0 to 350; other sites take any whole degree.
        const int rotation = lotype == kLandmarkAirfield ? static_cast<int>(hashText(p->name, salt) % 36) * 10
                                                         : hashedRotation(p->name, salt);
        b.add(at, std::string(p->name) + suffix, lotype, rotation, hashText(p->name, salt + 1));
    }
}

// Takes places in plan order, so those listed first win when more than `most` carry the flag. The
// limit covers both sides together.
void addFlaggedSites(Builder &b, unsigned flag, std::uint8_t lotype, const char *suffix, std::size_t most,
                     double offsetKm, std::uint64_t salt)
{
    for (const Place *p : b.plan().places) {
        if (!(p->flags & flag) || b.count(lotype) >= most)
            continue;
        GeoPoint at;
        if (placeBeside(b, *p, b.km(offsetKm), b.km(0.7), salt, at))
            b.add(at, std::string(p->name) + suffix, lotype, hashedRotation(p->name, salt),
                  hashText(p->name, salt + 1));
    }
}

// Puts a bridge at the point of a river nearest to a place, if that is within 2.5 big-map
// kilometres. A place gets at most one: two such points would be no more than about 5 km apart,
// and bridges keep 6 km.
void addBridges(Builder &b)
{
    const MapPlan &plan = b.plan();
    for (const Place *p : plan.places) {
        for (std::size_t r = 0; r < rivers().size(); ++r) {
            // Returns from both loops at once, as no later place or river could add another
            // bridge.
            if (b.count(kLandmarkBridge) >= 10)
                return;
            // plan.riverCourses is indexed in step with rivers() and must hold a course for each
            // of them.
            const PolylineHit hit = nearestOnPolyline({p->lat, p->lon}, plan.riverCourses[r]);
            if (hit.distanceKm > b.km(2.5) || !b.fits(hit.point, b.km(0.5)))
                continue;
            const bool crowded = std::any_of(b.entries().begin(), b.entries().end(), [&](const Entry &e) {
                return e.lotype == kLandmarkBridge && distanceKm(e.at, hit.point) < b.km(6.0);
            });
            if (crowded)
                continue;
            // The bridge crosses the river: its axis is square to the stream.
            b.add(hit.point, std::string(p->name) + " bridge", kLandmarkBridge,
                  static_cast<int>(std::lround(hit.bearingDeg + 90.0)), hashText(p->name, 41));
        }
    }
}

Result<lmRec> makeRecord(const Entry &e, std::uint16_t id)
{
    const std::optional<std::string> name = utf8ToCp1252(e.name).bytes;
    if (!name)
        return Error{"", "the name \"" + e.name + "\" cannot be written in Windows-1252"};
    lmRec r;
    r.id = id;
    r.lotype = e.lotype;
    r.lonum = e.lonum;
    r.side = e.side;
    r.ncord = static_cast<float>(e.at.lat);
    r.ecord = static_cast<float>(e.at.lon);
    // The height is taken at the coordinates already narrowed to float, so it belongs to the
    // stored position. It is therefore computed after ncord and ecord are set, then rounded to
    // whole feet.
    r.elev = static_cast<float>(std::lround(terrainHeightM({r.ncord, r.ecord}) * kFeetPerMetre));
    r.rota = static_cast<float>(e.rotation);
    // The editor's name box takes 39 characters; longer names are cut there.
    std::memcpy(r.name.data(), name->data(), std::min<std::size_t>(name->size(), lmRec::kNameSize - 1));
    return r;
}

// Sorts by type before numbering, so ids rise with the record order and one more entry of a low
// type shifts the ids after it. Within a type the order of adding is kept. The first name that
// cannot be converted ends the whole conversion with its error.
Result<std::vector<lmRec>> toRecords(std::vector<Entry> entries, std::uint16_t firstId)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry &a, const Entry &b) { return a.lotype < b.lotype; });
    std::vector<lmRec> out;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Result<lmRec> r = makeRecord(entries[i], static_cast<std::uint16_t>(firstId + i));
        if (!r)
            return r.error();
        out.push_back(*r);
    }
    return out;
}

// The last two digits decide first, because 11, 12 and 13 take "th": 21 gives 21st, but 111 gives
// 111th.
std::string ordinalEnglish(int n)
{
    const int tens = n % 100;
    const char *suffix = "th";
    if (tens < 11 || tens > 13) {
        if (n % 10 == 1)
            suffix = "st";
        else if (n % 10 == 2)
            suffix = "nd";
        else if (n % 10 == 3)
            suffix = "rd";
    }
    return std::to_string(n) + suffix;
}

// The German side is settled first, so `british` only chooses between the two Allied forms. A type
// outside the three named ones is treated as a supply column.
std::string brigadeName(std::uint8_t type, std::uint8_t side, bool british, int n)
{
    const std::string num = std::to_string(n);
    if (side == 0) {
        switch (type) {
        case kBrigadeInfantry:
            return num + ". Infanterie-Brigade";
        case kBrigadeArtillery:
            return "Feldartillerie-Brigade " + num;
        case kBrigadeCavalry:
            return num + ". Kavallerie-Brigade";
        default:
            return "Fuhrpark-Kolonne " + num;
        }
    }
    if (british) {
        switch (type) {
        case kBrigadeInfantry:
            return ordinalEnglish(n) + " Infantry Brigade";
        case kBrigadeArtillery:
            return ordinalEnglish(n) + " Brigade RFA";
        case kBrigadeCavalry:
            return ordinalEnglish(n) + " Cavalry Brigade";
        default:
            return ordinalEnglish(n) + " Supply Column";
        }
    }
    switch (type) {
    case kBrigadeInfantry:
        return num + "e brigade d'infanterie";
    case kBrigadeArtillery:
        return num + "e brigade d'artillerie";
    case kBrigadeCavalry:
        return num + "e brigade de cavalerie";
    default:
        return "Convoi automobile " + num;
    }
}

} // namespace

Result<std::vector<lmRec>> buildLandmarks(const MapPlan &plan)
{
    Builder b(plan);
    addPlaces(b);
    addFrontPositions(b);
    addFlaggedSites(b, kJunction, kLandmarkRailyard, " railyard", 7, 0.9, 23);
    addFlaggedSites(b, kIndustry, kLandmarkFactory, " works", 6, 1.1, 29);
    addBridges(b);
    addSitesNearPlaces(b, kLandmarkAirfield, " Airfield", 8, 35, 4, 12, 2.2, 31);
    addSitesNearPlaces(b, kLandmarkSupply, " supply dump", 4, 22, 3, 10, 1.4, 37);
    std::vector<Entry> entries = std::move(b.entries());
    // The steps after addPlaces add at most 61 entries (24 front positions, 7 railyards, 6
    // factories, 10 bridges, 8 airfields, 6 dumps), so this cuts only when the plan has more than
    // 89 places. It drops the entries added last, starting with the supply dumps, and must come
    // before the sort in toRecords.
    if (entries.size() > kMaxLandmarks)
        entries.resize(kMaxLandmarks);
    // Map 0 starts at 1001. With at most 150 landmarks the ids end at 1150, clear of the brigades,
    // which start at 1501.
    return toRecords(std::move(entries), static_cast<std::uint16_t>(1000 * (plan.frame.mapIndex() + 1) + 1));
}

// Works without a Builder: brigades are checked against the picture edge but not against landmarks
// or each other. Each sample gives one brigade on either side of the line, so the sample limit
// perSide is also the most a side can get.
Result<std::vector<lmRec>> buildBrigades(const MapPlan &plan)
{
    const bool island = plan.frame.mapIndex() == kIslandMap;
    const bool british = plan.frame.mapIndex() == 1;
    const std::size_t perSide = island ? 2 : 4;
    std::vector<Entry> entries;
    std::vector<int> usedNumbers;
    std::size_t index = 0;
    for (const PolylineHit &hit : frontSamples(plan, island ? 4.0 : 12.0, perSide)) {
        const auto [left, right] = acrossLine(hit, (island ? 2.5 : 6.0));
        for (const GeoPoint at : {left, right}) {
            if (!plan.frame.contains(at, kLandmarkMarginPx))
                continue;
            Entry e;
            e.at = at;
            e.side = plan.front.sideOf(at);
            static constexpr std::uint8_t kTypes[] = {kBrigadeInfantry, kBrigadeArtillery, kBrigadeCavalry,
                                                      kBrigadeSupplyColumn};
            // The index advances once per sample, not per brigade, so the two brigades facing each
            // other have the same type.
            e.lotype = kTypes[index % 4];
            // Brigade layouts have no variants; their number is simply the side, as allLayouts
            // lists them.
            e.lonum = e.side;
            int n = 1 + static_cast<int>(hashInts(plan.frame.mapIndex(), index, e.side) % 120);
            // Numbers start between 1 and 120 and move up past those taken, so no two brigades of
            // a map share one, even across the front.
            while (std::find(usedNumbers.begin(), usedNumbers.end(), n) != usedNumbers.end())
                ++n;
            usedNumbers.push_back(n);
            e.name = brigadeName(e.lotype, e.side, british, n);
            // Rounding can turn 359.7 into 360, which the remainder brings back to 0.
            e.rotation = static_cast<int>(std::lround(hit.bearingDeg)) % 360;
            entries.push_back(std::move(e));
        }
        ++index;
    }
    std::vector<lmRec> out;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Result<lmRec> r =
            makeRecord(entries[i], static_cast<std::uint16_t>(1000 * (plan.frame.mapIndex() + 1) + 501 + i));
        if (!r)
            return r.error();
        out.push_back(*r);
    }
    return out;
}

// The count leaves out the spare element: three records give four elements and a count of 3.
lmT makeLandmarkSet(const std::vector<lmRec> &records)
{
    lmT set;
    set.recs.push_back(lmRec{}); // the spare element 0
    set.recs.insert(set.recs.end(), records.begin(), records.end());
    set.setCount(static_cast<std::uint16_t>(records.size()));
    set.setRecsize(static_cast<std::uint16_t>(lmRec::kSize));
    return set;
}

} // namespace vandor::demo
