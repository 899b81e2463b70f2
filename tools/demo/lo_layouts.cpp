/*
 * Composes the object lists behind landmark and brigade layouts and packs them into file bytes. A
 * LayoutId selects one composing function, which fills a Layout whose random generator is seeded
 * from that id alone, so a layout does not depend on which others were built before it. The
 * numbering is shared by three functions that must change together: landmarkLayoutNumbers hands
 * numbers out, allLayouts lists them, and layoutObjects splits them into side and variant. Within
 * a composing function, adding or moving a random draw changes everything drawn after it.
 */
#include "demo/lo_layouts.h"

#include <cmath>

#include "common/byte_order.h"
#include "demo/rng.h"

namespace vandor::demo {

namespace {

// Object codes (category, subtype) of the game's object type table.
struct Code {
    std::uint8_t category;
    std::uint8_t subtype;
};

constexpr Code kWarehouse{0x09, 0x00}, kTent{0x09, 0x01}, kHangarLarge{0x09, 0x02}, kHangarSmall{0x09, 0x03},
    kBarracks{0x09, 0x04}, kChurch{0x09, 0x06}, kFarmHouse{0x09, 0x0A}, kBarn{0x09, 0x0B}, kShack{0x09, 0x0D},
    kRoadRamp{0x09, 0x10}, kStation{0x09, 0x12}, kFactory{0x09, 0x1B}, kManor{0x09, 0x1D},
    kCementBunker{0x09, 0x1E}, kWoodBunker{0x09, 0x1F}, kRoadCentre{0x09, 0x22}, kSteelSides{0x09, 0x23},
    kColumn{0x09, 0x24}, kRailCentre{0x09, 0x25}, kRailRamp{0x09, 0x26};
constexpr Code kTownBuildings[] = {{0x09, 0x07}, {0x09, 0x08}, {0x09, 0x09}};
constexpr Code kAaTruck{0x06, 0x00}, kTruck1{0x06, 0x01}, kTruck2{0x06, 0x02}, kStaffCar{0x06, 0x03},
    kAmbulance{0x06, 0x04}, kTrainTwoEngines{0x06, 0x05}, kEngine{0x06, 0x06}, kFlatCar{0x06, 0x0C};
constexpr Code kTrainCars[] = {{0x06, 0x07}, {0x06, 0x08}, {0x06, 0x09}, {0x06, 0x0A}, {0x06, 0x0C}};
constexpr Code kTrench{0x08, 0x04}, kObservationPoint{0x08, 0x06};
constexpr Code kSoldiers[] = {{0x04, 0x00}, {0x04, 0x01}, {0x04, 0x02}, {0x04, 0x03}};

// The aircraft list holds subtypes only; airfield() supplies their category, 0x03.
struct SideCodes {
    Code mgNest, artillery, balloon, flak;
    std::vector<std::uint8_t> aircraft;
};

const SideCodes &sideCodes(std::uint8_t side)
{
    // Both tables are built once and live until the program ends, so callers may keep the
    // reference. Any side other than 0 gets the Allied table.
    static const SideCodes kGerman{
        {0x08, 0x05}, {0x08, 0x09}, {0x08, 0x08}, {0x07, 0x07}, {0x08, 0x0A, 0x0C, 0x07, 0x02, 0x06, 0x0F}};
    static const SideCodes kAllied{
        {0x08, 0x01}, {0x08, 0x02}, {0x08, 0x07}, {0x07, 0x06}, {0x1B, 0x18, 0x25, 0x24, 0x1A, 0x23, 0x17}};
    return side == 0 ? kGerman : kAllied;
}

class Layout {
public:
    explicit Layout(std::uint64_t seed) : rng_(seed) {}

    // Coordinates are rounded to whole numbers although the fields are floats, so jitter and
    // circle positions leave no fractions.
    void add(Code c, double x, double y)
    {
        loObj o;
        o.category = c.category;
        o.subtype = c.subtype;
        o.x = static_cast<float>(std::lround(x));
        o.y = static_cast<float>(std::lround(y));
        objs_.push_back(o);
    }
    // A little disorder, so that buildings do not stand in perfect rows.
    void addLoose(Code c, double x, double y, double jitter)
    {
        add(c, x + rng_.between(-jitter, jitter), y + rng_.between(-jitter, jitter));
    }
    SplitMix64 &rng() { return rng_; }
    // Moves the list out, so it is the last call on a Layout.
    std::vector<loObj> take() { return std::move(objs_); }

private:
    SplitMix64 rng_;
    std::vector<loObj> objs_;
};

// Variants 1 to 3 give 2, 1 and 2 large hangars and 3, 4 and 5 small ones. The large ones stand at
// x -500 and -180 and the small ones start at 150, so the two groups share a row without meeting.
void airfield(Layout &l, std::uint8_t side, int variant)
{
    const SideCodes &s = sideCodes(side);
    const int large = 1 + variant % 2;
    const int small = 2 + variant;
    for (int i = 0; i < large; ++i)
        l.add(kHangarLarge, -500 + 320 * i, -420);
    for (int i = 0; i < small; ++i)
        l.add(kHangarSmall, 150 + 210 * i, -420);
    for (int i = 0; i < 3 + variant; ++i)
        l.addLoose(kTent, -600 + 170 * i, -700, 20);
    // Each aircraft is drawn separately from the side's list, so a type can appear more than once.
    for (int i = 0; i < 3 + variant; ++i)
        l.add(
            {0x03, s.aircraft[static_cast<std::size_t>(l.rng().below(static_cast<int>(s.aircraft.size())))]},
            -400 + 190 * i, -150);
    l.add(kBarracks, 800, -600);
    l.add(s.flak, -1000, 350);
    l.add(s.flak, 1000, 350);
    l.add(kTruck1, 650, -800);
    l.add(kStaffCar, 720, -820);
}

void frontPosition(Layout &l, std::uint8_t side, int variant)
{
    const SideCodes &s = sideCodes(side);
    const int trenches = 7 + variant;
    // The ends stay at -1400 and 1400 whatever the number of trenches, so the spacing adapts:
    // variant 1 has 8 trenches 400 apart, variant 2 has 9 at 350. Alternating between 90 and -90,
    // with up to 30 of disorder, makes the line zigzag.
    for (int i = 0; i < trenches; ++i)
        l.add(kTrench, -1400 + 2800.0 * i / (trenches - 1), (i % 2 ? 90 : -90) + l.rng().between(-30, 30));
    for (int i = 0; i < 2 + variant % 2; ++i)
        l.addLoose(s.mgNest, -900 + 900 * i, 220, 60);
    l.add(side == 0 ? kCementBunker : kWoodBunker, -500, -250);
    l.add(kWoodBunker, 600, -260);
    l.add(kObservationPoint, 0, -120);
    for (int i = 0; i < 2 + variant % 3; ++i)
        l.addLoose(s.artillery, -700 + 500 * i, -1300, 80);
    l.add(s.balloon, 300, -2600);
    // The remainder keeps the index inside the four soldier codes, as variant 4 would otherwise
    // run past the end. The next line takes the following code, so the two groups differ.
    l.add(kSoldiers[variant % 4], -200, -400);
    l.add(kSoldiers[(variant + 1) % 4], 250, -420);
}

// Variants 1 to 3 give 4, 3 and 4 warehouses and 4, 5 and 6 trucks, the two truck types taking
// turns.
void supplyDump(Layout &l, int variant)
{
    for (int i = 0; i < 3 + variant % 2; ++i)
        l.add(kWarehouse, -450 + 300 * i, 0);
    for (int i = 0; i < 4; ++i)
        l.addLoose(kTent, -400 + 260 * i, 420, 30);
    for (int i = 0; i < 3 + variant; ++i)
        l.addLoose(i % 2 ? kTruck2 : kTruck1, -300 + 120 * i, -300, 25);
    l.add(kBarracks, 700, 250);
    l.add(kShack, -750, 200);
}

void railyard(Layout &l, int variant)
{
    l.add(kStation, 0, -260);
    l.add(kWarehouse, -500, -300);
    l.add(kWarehouse, 500, -300);
    // Variants 1 and 3 have three trains, variant 2 has two. Each train stands 60 further in y and
    // starts 80 further in x than the one before.
    const int trains = 2 + variant % 2;
    for (int t = 0; t < trains; ++t) {
        const double y = 60.0 * t;
        double x = -600 + 80 * t;
        // Only the last train of variant 3 gets the other engine code.
        l.add(t == trains - 1 && variant == 3 ? kTrainTwoEngines : kEngine, x, y);
        // Draws 5 to 8 cars, each placed 55 beyond the previous vehicle, so x carries on from the
        // engine.
        const int cars = 5 + l.rng().below(4);
        for (int c = 0; c < cars; ++c) {
            x += 55;
            l.add(kTrainCars[static_cast<std::size_t>(l.rng().below(5))], x, y);
        }
    }
}

// Variants 1 and 2 are road bridges, 3 and 4 rail bridges; odd variants have four spans and even
// ones three. All parts lie on the x axis, centred on 0, so that the record's rotation alone sets
// the direction.
void bridge(Layout &l, int variant)
{
    const bool rail = variant >= 3;
    const int spans = 3 + variant % 2;
    // With four spans half is 200: the span centres fall at -150, -50, 50 and 150, and the ramps
    // at -300 and 300, one span length beyond the outer centres plus 50.
    const double half = spans * 100.0 / 2;
    l.add(rail ? kRailRamp : kRoadRamp, -half - 100, 0);
    for (int i = 0; i < spans; ++i) {
        const double x = -half + 50 + 100 * i;
        l.add(rail ? kRailCentre : kRoadCentre, x, 0);
        if (rail || variant == 2)
            l.add(kSteelSides, x, 0);
        // Columns stand only where two spans meet, so there is one fewer than there are spans.
        if (i + 1 < spans)
            l.add(kColumn, x + 50, 0);
    }
    l.add(rail ? kRailRamp : kRoadRamp, half + 100, 0);
}

void factory(Layout &l, int variant)
{
    // Variants 1 to 3 give 2, 1 and 2 factory buildings.
    for (int i = 0; i < 1 + variant % 2; ++i)
        l.add(kFactory, -250 + 450 * i, 0);
    l.add(kWarehouse, -300, 380);
    l.add(kWarehouse, 200, 400);
    l.addLoose(kShack, 650, -200, 30);
    l.addLoose(kShack, -700, -180, 30);
    l.add(kTruck1, 500, 300);
    for (int i = 0; i < 2 + variant; ++i)
        l.add(kFlatCar, -400 + 55 * i, -450);
}

void town(Layout &l, int variant)
{
    l.add(kChurch, 0, 0);
    // Houses along two crossing streets and a ring of outer blocks.
    const int perStreet = 5 + variant;
    for (int i = 1; i <= perStreet; ++i)
        for (const int sign : {-1, 1}) {
            // Each step puts a house on both arms of both streets, four in all, so variants 1 to 5
            // have 24 to 40 street houses. The offset of 70 keeps them beside the street axes, and
            // starting at i = 1 leaves the centre to the church.
            l.addLoose(kTownBuildings[static_cast<std::size_t>(l.rng().below(3))], sign * 110.0 * i, 70, 18);
            l.addLoose(kTownBuildings[static_cast<std::size_t>(l.rng().below(3))], 70, sign * 110.0 * i, 18);
        }
    for (int i = 0; i < 4 + variant; ++i) {
        // Spreads the outer blocks evenly on a circle of radius 700: variant 2 has six, 60 degrees
        // apart.
        const double a = i * 6.2831853 / (4 + variant);
        l.addLoose(kTownBuildings[static_cast<std::size_t>(l.rng().below(3))], 700 * std::cos(a),
                   700 * std::sin(a), 60);
    }
    l.add(kManor, -650, 520);
    if (variant <= 2)
        l.add(kStation, 420, -780);
}

// The remainders repeat over the six variants: houses number 5, 6, 7, 4, 5, 6 and farms 3, 2, 3,
// 2, 3, 2.
void village(Layout &l, int variant)
{
    l.add(kChurch, 0, 0);
    for (int i = 0; i < 4 + variant % 4; ++i)
        l.addLoose(kTownBuildings[static_cast<std::size_t>(l.rng().below(3))], -300 + 130 * i, 90, 25);
    for (int i = 0; i < 2 + variant % 2; ++i) {
        // The position is drawn once and used for house and barn, so the barn keeps its place
        // beside the house.
        const double x = -800 + 650 * i + l.rng().between(-80, 80);
        const double y = (i % 2 ? 450 : -420) + l.rng().between(-80, 80);
        l.add(kFarmHouse, x, y);
        l.add(kBarn, x + 70, y + 40);
    }
}

// Brigades have one layout per type and side. Cavalry and supply columns use no side-specific
// codes, so their two sides differ only where random offsets apply.
void brigade(Layout &l, std::uint8_t type, std::uint8_t side)
{
    const SideCodes &s = sideCodes(side);
    switch (type) {
    case kBrigadeInfantry:
        for (int i = 0; i < 6; ++i)
            l.addLoose(kSoldiers[static_cast<std::size_t>(i % 4)], -500 + 200 * i, 0, 40);
        l.add(s.mgNest, -300, 250);
        l.add(s.mgNest, 300, 250);
        for (int i = 0; i < 3; ++i)
            l.add(kTrench, -400 + 400 * i, 180);
        l.add(kTruck1, 0, -500);
        l.add(kStaffCar, 120, -520);
        break;
    case kBrigadeArtillery:
        for (int i = 0; i < 4; ++i)
            l.add(s.artillery, -450 + 300 * i, 0);
        l.add(kTruck1, -200, -400);
        l.add(kTruck2, 200, -400);
        l.add(kObservationPoint, 0, 600);
        l.add(kSoldiers[0], -100, -200);
        l.add(kSoldiers[1], 100, -200);
        break;
    case kBrigadeCavalry:
        // Odd and even soldiers stand 120 apart in y, which makes two staggered rows.
        for (int i = 0; i < 8; ++i)
            l.addLoose(kSoldiers[static_cast<std::size_t>(i % 4)], -700 + 200 * i, (i % 2) * 120.0, 40);
        l.add(kStaffCar, 0, -450);
        l.add(kAmbulance, 150, -470);
        break;
    default: // supply column
        for (int i = 0; i < 6; ++i)
            l.add(i % 2 ? kTruck2 : kTruck1, -500 + 170 * i, 0);
        l.add(kAmbulance, 550, 0);
        l.add(kStaffCar, -680, 0);
        l.add(kAaTruck, 0, 200);
        break;
    }
}

} // namespace

// Only airfields and front positions have layouts per side: German numbers start at 0x01, Allied
// ones at 0x11. The other types share their numbers between the sides. An unknown type gives an
// empty list, which a caller must not use as a divisor.
std::vector<std::uint8_t> landmarkLayoutNumbers(std::uint8_t lotype, std::uint8_t side)
{
    const std::uint8_t sideBase = side == 0 ? 0x01 : 0x11;
    switch (lotype) {
    case kLandmarkAirfield:
        return {sideBase, static_cast<std::uint8_t>(sideBase + 1), static_cast<std::uint8_t>(sideBase + 2)};
    case kLandmarkFrontPosition:
        return {sideBase, static_cast<std::uint8_t>(sideBase + 1), static_cast<std::uint8_t>(sideBase + 2),
                static_cast<std::uint8_t>(sideBase + 3)};
    case kLandmarkSupply:
        return {1, 2, 3};
    case kLandmarkRailyard:
        return {1, 2, 3};
    case kLandmarkBridge:
        return {1, 2, 3, 4};
    case kLandmarkFactory:
        return {1, 2, 3};
    case kLandmarkTown:
        return {1, 2, 3, 4, 5};
    case kLandmarkVillage:
        return {1, 2, 3, 4, 5, 6};
    default:
        return {};
    }
}

// Lists every layout once, 46 in all: 8 for brigades and 38 for landmarks.
std::vector<LayoutId> allLayouts()
{
    std::vector<LayoutId> out;
    for (const std::uint8_t type :
         {kBrigadeInfantry, kBrigadeArtillery, kBrigadeCavalry, kBrigadeSupplyColumn})
        for (const std::uint8_t side : {0, 1})
            out.push_back({LandmarkKind::Brigades, type, side});
    for (const std::uint8_t type :
         {kLandmarkAirfield, kLandmarkFrontPosition, kLandmarkSupply, kLandmarkRailyard, kLandmarkBridge,
          kLandmarkFactory, kLandmarkTown, kLandmarkVillage}) {
        std::vector<std::uint8_t> numbers = landmarkLayoutNumbers(type, 0);
        // The other types return the same numbers for both sides, so asking again for side 1 would
        // list them twice.
        if (type == kLandmarkAirfield || type == kLandmarkFrontPosition)
            for (const std::uint8_t n : landmarkLayoutNumbers(type, 1))
                numbers.push_back(n);
        for (const std::uint8_t n : numbers)
            out.push_back({LandmarkKind::Landmarks, type, n});
    }
    return out;
}

std::vector<loObj> layoutObjects(const LayoutId &id)
{
    // The kind goes into the seed too, so a brigade and a landmark with equal type and number
    // still draw different sequences.
    Layout l(hashInts(id.kind == LandmarkKind::Landmarks ? 2 : 1, id.lotype, id.lonum));
    if (id.kind == LandmarkKind::Brigades) {
        brigade(l, id.lotype, id.lonum == 0 ? 0 : 1);
        return l.take();
    }
    // Reverses the numbering of landmarkLayoutNumbers: 0x12 is side 1, variant 2, while 0x02 is
    // side 0, variant 2.
    const std::uint8_t side = id.lonum >= 0x11 ? 1 : 0;
    const int variant = (id.lonum & 0x0F);
    switch (id.lotype) {
    case kLandmarkAirfield:
        airfield(l, side, variant);
        break;
    case kLandmarkFrontPosition:
        frontPosition(l, side, variant);
        break;
    case kLandmarkSupply:
        supplyDump(l, variant);
        break;
    case kLandmarkRailyard:
        railyard(l, variant);
        break;
    case kLandmarkBridge:
        bridge(l, variant);
        break;
    case kLandmarkFactory:
        factory(l, variant);
        break;
    case kLandmarkTown:
        town(l, variant);
        break;
    case kLandmarkVillage:
        village(l, variant);
        break;
    // An unknown landmark type yields an empty list, whereas an unknown brigade type becomes a
    // supply column in brigade().
    default:
        break;
    }
    return l.take();
}

// Writes a header followed by the objects packed without gaps. The buffer starts zeroed, so header
// bytes other than the count stay 0, and an empty list gives just the header. The count field has
// 16 bits, so a list must not exceed 65535 objects.
Bytes encodeLoFile(const std::vector<loObj> &objects)
{
    Bytes out(TLOtab::kHeaderSize + loObj::kSize * objects.size(), 0);
    putU16(out.data() + TLOtab::kCountOffset, static_cast<std::uint16_t>(objects.size()));
    for (std::size_t i = 0; i < objects.size(); ++i)
        objects[i].encode(out.data() + TLOtab::kHeaderSize + loObj::kSize * i);
    return out;
}

} // namespace vandor::demo
