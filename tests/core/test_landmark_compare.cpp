// The comparison of two landmark sets: every field found in both directions, moves measured,
// added and removed records at the end, matching by id, and the header.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "compare/landmark_compare.h"

namespace vandor {

void PrintTo(const Difference &d, std::ostream *os)
{
    *os << d.record << "/" << d.otherRecord << " " << differenceKindName(d.kind) << " " << d.field << " '"
        << d.oldValue << "' '" << d.newValue << "'";
}

namespace {

lmRec landmark(std::uint16_t id, const char *name, float lat, float lon)
{
    lmRec r;
    r.id = id;
    r.lotype = 7;
    r.lonum = 2;
    r.ncord = lat;
    r.ecord = lon;
    r.elev = 120;
    r.rota = 15;
    std::memcpy(r.name.data(), name, std::strlen(name));
    return r;
}

lmT setOf(std::vector<lmRec> records)
{
    lmT set;
    set.setRecsize(63);
    set.recs.emplace_back();
    set.recs.insert(set.recs.end(), records.begin(), records.end());
    set.setCount(static_cast<std::uint16_t>(records.size()));
    return set;
}

std::vector<Difference> compare(const lmT &a, const lmT &b, MatchBy by = MatchBy::Record)
{
    Result<std::vector<Difference>> d = compareLandmarkSets({&a, {}, "a.mlf"}, {&b, {}, "b.mlf"}, {by});
    EXPECT_TRUE(d.ok()) << (d.ok() ? "" : d.error().message());
    return d.ok() ? *d : std::vector<Difference>{};
}

// One field changed in record 2 of three; the table says what the comparison must call it.
struct FieldCase {
    const char *what;
    std::function<void(lmRec &)> change;
    std::vector<std::string> fields; // in the order reported
    DifferenceKind kind;
    std::string oldValue, newValue; // of the first field, first set against the changed one
};

class SingleField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(SingleField, IsFoundInBothDirections)
{
    const FieldCase &c = GetParam();
    const lmT base = setOf({landmark(1, "Reims", 49.25f, 4.03f), landmark(2, "Epernay", 49.04f, 3.95f),
                            landmark(3, "Chalons", 48.95f, 4.36f)});
    lmT changed = base;
    c.change(changed.recs[2]);

    for (bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "base against changed" : "changed against base");
        const std::vector<Difference> d = forward ? compare(base, changed) : compare(changed, base);
        ASSERT_EQ(d.size(), c.fields.size());
        for (std::size_t i = 0; i < d.size(); ++i) {
            EXPECT_EQ(d[i].record, 2);
            EXPECT_EQ(d[i].otherRecord, 2);
            EXPECT_EQ(d[i].field, c.fields[i]);
        }
        DifferenceKind kind = c.kind;
        if (!forward && kind == DifferenceKind::Deactivated)
            kind = DifferenceKind::Reactivated;
        EXPECT_EQ(d[0].kind, kind);
        EXPECT_EQ(d[0].oldValue, forward ? c.oldValue : c.newValue);
        EXPECT_EQ(d[0].newValue, forward ? c.newValue : c.oldValue);
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryField, SingleField,
    ::testing::Values(
        FieldCase{"name",
                  [](lmRec &r) { r.name[0] = 'e'; },
                  {"name"},
                  DifferenceKind::Changed,
                  "Epernay",
                  "epernay"},
        // Bytes after the terminator are saved as held: a change there is a change of the file.
        FieldCase{"name tail",
                  [](lmRec &r) { r.name[39] = 'x'; },
                  {"nametail"},
                  DifferenceKind::Changed,
                  std::string(66, '0'),
                  std::string(64, '0') + "78"},
        FieldCase{"id", [](lmRec &r) { r.id = 700; }, {"id"}, DifferenceKind::Changed, "2", "700"},
        // The type is also the LO file's first byte.
        FieldCase{
            "type", [](lmRec &r) { r.lotype = 8; }, {"type", "lofile"}, DifferenceKind::Changed, "7", "8"},
        FieldCase{"LO file",
                  [](lmRec &r) { r.lonum = 0x1F; },
                  {"lofile"},
                  DifferenceKind::Changed,
                  "lo020702.dat",
                  "lo02071F.dat"},
        FieldCase{"side", [](lmRec &r) { r.side = 1; }, {"side"}, DifferenceKind::Changed, "0", "1"},
        FieldCase{"elevation",
                  [](lmRec &r) { r.elev = 121.5f; },
                  {"elev"},
                  DifferenceKind::Changed,
                  "120",
                  "121.5"},
        FieldCase{"rotation", [](lmRec &r) { r.rota = -90; }, {"rota"}, DifferenceKind::Changed, "15", "-90"},
        FieldCase{"unk1", [](lmRec &r) { r.unk1 = 255; }, {"unk1"}, DifferenceKind::Changed, "0", "255"},
        FieldCase{"unk2", [](lmRec &r) { r.unk2 = 9; }, {"unk2"}, DifferenceKind::Changed, "0", "9"},
        FieldCase{"latitude",
                  [](lmRec &r) { r.ncord = 49.05f; },
                  {"position"},
                  DifferenceKind::Moved,
                  "49.04,3.95",
                  "49.05,3.95"},
        FieldCase{"longitude",
                  [](lmRec &r) { r.ecord = 4.5f; },
                  {"position"},
                  DifferenceKind::Moved,
                  "49.04,3.95",
                  "49.04,4.5"},
        // De-activating negates both coordinates; the record stands where it stood.
        FieldCase{"de-activated",
                  [](lmRec &r) { r.ncord = -r.ncord, r.ecord = -r.ecord; },
                  {"active"},
                  DifferenceKind::Deactivated,
                  "active",
                  "de-activated"},
        // Saved, a de-activated landmark is an empty slot: one difference, not every field.
        FieldCase{"emptied slot",
                  [](lmRec &r) { r = lmRec{}; },
                  {"record"},
                  DifferenceKind::Deactivated,
                  "Epernay",
                  ""},
        FieldCase{"de-activated and moved",
                  [](lmRec &r) { r.ncord = -49.5f, r.ecord = -r.ecord; },
                  {"active", "position"},
                  DifferenceKind::Deactivated,
                  "active",
                  "de-activated"}),
    [](const ::testing::TestParamInfo<FieldCase> &info) {
        std::string name = info.param.what;
        std::replace_if(
            name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
            '_');
        return name;
    });

TEST(LandmarkCompare, EqualSetsAndASetWithItselfGiveNothing)
{
    const lmT a = setOf({landmark(1, "Reims", 49.25f, 4.03f), landmark(2, "Epernay", 49.04f, 3.95f)});
    const lmT b = a;
    EXPECT_TRUE(compare(a, b).empty());
    EXPECT_TRUE(compare(a, a).empty());
    EXPECT_TRUE(compare(a, a, MatchBy::Id).empty());
    EXPECT_TRUE(compare(setOf({}), setOf({})).empty());
}

TEST(LandmarkCompare, MovesAreMeasuredWithTheGreatCircleAndTheirBearing)
{
    // Along a meridian one degree is 6378 * pi / 180 km; along the equator's neighbourhood a
    // small step east has a bearing close to 90.
    struct Move {
        float lat1, lon1, lat2, lon2;
        long double km, bearing;
    };
    const long double degreeKm = 6378.0L * 3.14159265358979323846L / 180.0L;
    const Move moves[] = {
        {48.0f, 4.0f, 49.0f, 4.0f, degreeKm, 0},     {49.0f, 4.0f, 48.0f, 4.0f, degreeKm, 180},
        {49.0f, 4.0f, 49.01f, 4.0f, 1.113L, 0},      {0.001f, 4.0f, 0.001f, 5.0f, degreeKm, 90},
        {0.001f, 5.0f, 0.001f, 4.0f, degreeKm, 270},
    };
    for (const Move &m : moves) {
        SCOPED_TRACE(testing::Message() << m.lat1 << "," << m.lon1 << " -> " << m.lat2 << "," << m.lon2);
        const std::vector<Difference> d =
            compare(setOf({landmark(1, "A", m.lat1, m.lon1)}), setOf({landmark(1, "A", m.lat2, m.lon2)}));
        ASSERT_EQ(d.size(), 1u);
        EXPECT_EQ(d[0].kind, DifferenceKind::Moved);
        // The singles' own rounding stays far below a metre.
        EXPECT_NEAR(static_cast<double>(d[0].km), static_cast<double>(m.km), 0.001);
        EXPECT_NEAR(static_cast<double>(d[0].bearing), static_cast<double>(m.bearing), 0.01);
    }
}

TEST(LandmarkCompare, RecordsBeyondTheShorterSetAreAddedOrRemoved)
{
    const lmT two = setOf({landmark(1, "Reims", 49.25f, 4.03f), landmark(2, "Epernay", 49.04f, 3.95f)});
    const lmT four = setOf({landmark(1, "Reims", 49.25f, 4.03f), landmark(2, "Epernay", 49.04f, 3.95f),
                            landmark(3, "Chalons", 48.95f, 4.36f), lmRec{}});
    const std::vector<Difference> added = compare(two, four);
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0], (Difference{3, 0, DifferenceKind::Added, "record", "", "Chalons"}));
    // An all-zero slot at the end is a record all the same: the file is 63 bytes longer.
    EXPECT_EQ(added[1], (Difference{4, 0, DifferenceKind::Added, "record", "", ""}));

    const std::vector<Difference> removed = compare(four, two);
    ASSERT_EQ(removed.size(), 2u);
    EXPECT_EQ(removed[0], (Difference{3, 3, DifferenceKind::Removed, "record", "Chalons", ""}));
    EXPECT_EQ(removed[1].record, 4);
}

TEST(LandmarkCompare, ById_PairsActiveRecordsWhateverTheirOrder)
{
    const lmT a = setOf({landmark(10, "Reims", 49.25f, 4.03f), landmark(20, "Epernay", 49.04f, 3.95f),
                         landmark(30, "Chalons", 48.95f, 4.36f), landmark(40, "Vitry", 48.72f, 4.58f)});
    lmT b = setOf({a.recs[4], a.recs[2], a.recs[3], landmark(50, "Sezanne", 48.72f, 3.72f)});
    b.recs[3].side = 1; // Chalons, record 3 in both
    b.recs[1].rota = 0; // Vitry, record 4 of the first, 1 of the second

    // By record nearly everything differs; by id only what was changed.
    EXPECT_GT(compare(a, b).size(), 6u);
    const std::vector<Difference> d = compare(a, b, MatchBy::Id);
    ASSERT_EQ(d.size(), 4u);
    // Record 1 of the second set and removed record 1 of the first: the second set's come first.
    EXPECT_EQ(d[0], (Difference{1, 4, DifferenceKind::Changed, "rota", "15", "0"}));
    EXPECT_EQ(d[1], (Difference{1, 1, DifferenceKind::Removed, "record", "Reims", ""}));
    EXPECT_EQ(d[2], (Difference{3, 3, DifferenceKind::Changed, "side", "0", "1"}));
    EXPECT_EQ(d[3], (Difference{4, 0, DifferenceKind::Added, "record", "", "Sezanne"}));

    // A de-activated record takes no part: it is neither matched nor counted twice.
    lmT withInactive = a;
    withInactive.recs.push_back(landmark(10, "Old Reims", -49.0f, -4.0f));
    withInactive.setCount(5);
    EXPECT_TRUE(compare(a, withInactive, MatchBy::Id).empty());
}

TEST(LandmarkCompare, ById_RefusesAnIdHeldTwiceNamingIt)
{
    const lmT good = setOf({landmark(10, "Reims", 49.25f, 4.03f)});
    const lmT twice = setOf({landmark(10, "Reims", 49.25f, 4.03f), landmark(7, "Epernay", 49.04f, 3.95f),
                             landmark(7, "Chalons", 48.95f, 4.36f)});
    for (bool twiceFirst : {true, false}) {
        const Result<std::vector<Difference>> d =
            twiceFirst ? compareLandmarkSets({&twice, {}, "b.mlf"}, {&good, {}, "a.mlf"}, {MatchBy::Id})
                       : compareLandmarkSets({&good, {}, "a.mlf"}, {&twice, {}, "b.mlf"}, {MatchBy::Id});
        ASSERT_FALSE(d.ok());
        EXPECT_EQ(d.error().message(),
                  "b.mlf: id 7 is held by records 2 and 3; records cannot be matched by id");
    }
    // By record the same sets compare.
    EXPECT_EQ(compare(good, twice).size(), 2u);
}

TEST(LandmarkCompare, HeaderFieldsAndTrailingBytes)
{
    lmT a = setOf({landmark(1, "Reims", 49.25f, 4.03f)});
    lmT b = a;
    std::memcpy(a.header.data() + 26, "Gravik-mark-2003 Marne set", 26);
    std::memcpy(b.header.data() + 26, "Gravik-mark-2003 Marne 1918", 27);
    b.header[3] = 0xAB;
    const std::uint8_t tailA[] = {1, 2};
    const Result<std::vector<Difference>> d =
        compareLandmarkSets({&a, tailA, "a.mlf"}, {&b, {}, "b.mlf"}, {MatchBy::Record});
    ASSERT_TRUE(d.ok());
    ASSERT_EQ(d->size(), 3u);
    EXPECT_EQ((*d)[0].field, "head");
    EXPECT_EQ((*d)[0].newValue.substr(0, 8), "000000AB");
    EXPECT_EQ((*d)[1], (Difference{0, 0, DifferenceKind::Header, "comment", "Marne set", "Marne 1918"}));
    EXPECT_EQ((*d)[2], (Difference{0, 0, DifferenceKind::Header, "trailing", "0102", ""}));

    // The same comment with other bytes after its end.
    lmT c = a;
    c.header[99] = 'x';
    const std::vector<Difference> tail = compare(a, c);
    ASSERT_EQ(tail.size(), 1u);
    EXPECT_EQ(tail[0].field, "commenttail");
}

} // namespace
} // namespace vandor
