// The checks of a landmark set: one row per check that trips it and one that comes close without
// tripping it, the messages, and the re-check of one changed record against a full check.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <tuple>
#include <vector>

#include "checks/validation.h"
#include "geometry/conversions.h"
#include "test_landmark_support.h"

namespace vandor {
namespace {

using testing_support::ScratchFolder;

const MapCalibration &marne()
{
    static const CalibrationTable table = [] {
        CalibrationTable t;
        t.calibrateMaps(-1);
        return t;
    }();
    return table.map(0);
}

// Settings for the Marne map over `folder` as LMdefault, holding the one LO file lo020101.dat.
ValidationSettings marneWithOneLoFile(const ScratchFolder &folder)
{
    testing_support::writeBytes(folder / "lo020101.dat", Bytes(100, 0));
    ValidationSettings settings;
    settings.calibration = marne();
    settings.loFolder = folder.path();
    settings.loFolderName = "LMdefault";
    return settings;
}

// The latitude and longitude of the middle of view pixel (x, y) at zoom 1.00, with the meridian
// shift of that latitude undone so that viewX gives x back.
void placeAt(lmRec &rec, int x, int y)
{
    const MapCalibration &cal = marne();
    const long double lat = cal.topLat - y * (cal.latSpan / 3000);
    const long double r = parallelRatio(lat, cal);
    const long double column = (x - (1000.0L - r * 1000.0L)) / r;
    rec.ncord = static_cast<float>(lat);
    rec.ecord = static_cast<float>(cal.leftLon + column * (cal.lonSpan / 4000));
}

lmRec landmark(std::uint16_t id, const char *name, int x, int y)
{
    lmRec rec;
    rec.id = id;
    rec.lotype = 1;
    rec.lonum = 1;
    std::memcpy(rec.name.data(), name, std::strlen(name));
    placeAt(rec, x, y);
    rec.rota = 90;
    return rec;
}

// Two good landmarks far apart, both of LO file lo020101.dat.
lmT goodSet()
{
    lmT set;
    set.setRecsize(63);
    set.recs = {lmRec{}, landmark(1, "Reims", 1000, 1000), landmark(2, "Reims trenches", 2000, 1500)};
    set.setCount(2);
    return set;
}

struct Case {
    const char *title;
    std::function<void(lmT &, ValidationSettings &)> change;
    const char *check;
    int record;         // the record the finding must carry, -1: the check must find nothing
    FindingLevel level; // of the finding
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.title;
}

lmRec &rec(lmT &set, int n)
{
    return set.recs[static_cast<std::size_t>(n)];
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr FindingLevel E = FindingLevel::Error;
constexpr FindingLevel W = FindingLevel::Warning;
constexpr FindingLevel I = FindingLevel::Info;

const Case kCases[] = {
    {"LO file missing", [](lmT &s, ValidationSettings &) { rec(s, 2).lonum = 2; }, "lo-file-missing", 2, E},
    {"LO file of a de-activated record is not looked for",
     [](lmT &s, ValidationSettings &) {
         rec(s, 2).lonum = 2;
         rec(s, 2).ncord = -rec(s, 2).ncord;
         rec(s, 2).ecord = -rec(s, 2).ecord;
     },
     "lo-file-missing", -1, E},
    {"LO file of a brigade is lo01....",
     [](lmT &, ValidationSettings &v) { v.kind = LandmarkKind::Brigades; }, "lo-file-missing", 1, E},
    {"type 16", [](lmT &s, ValidationSettings &) { rec(s, 1).lotype = 16; }, "type-out-of-range", 1, E},
    {"type 200 of a brigade",
     [](lmT &s, ValidationSettings &v) {
         v.kind = LandmarkKind::Brigades;
         rec(s, 1).lotype = 200;
     },
     "type-out-of-range", -1, E},
    {"type 12", [](lmT &s, ValidationSettings &) { rec(s, 2).lotype = 12; }, "type-not-listed", 2, W},
    {"type 8", [](lmT &s, ValidationSettings &) { rec(s, 2).lotype = 8; }, "type-not-listed", -1, W},
    {"one id twice", [](lmT &s, ValidationSettings &) { rec(s, 2).id = 1; }, "duplicate-id", 2, E},
    {"one id twice, one of them de-activated",
     [](lmT &s, ValidationSettings &) {
         rec(s, 2).id = 1;
         rec(s, 2).ncord = -rec(s, 2).ncord;
         rec(s, 2).ecord = -rec(s, 2).ecord;
     },
     "duplicate-id", -1, E},
    {"one name twice", [](lmT &s, ValidationSettings &) { rec(s, 2).name = rec(s, 1).name; },
     "duplicate-name", 1, W},
    {"names that differ after the zero byte",
     [](lmT &s, ValidationSettings &) {
         rec(s, 2).name = rec(s, 1).name;
         rec(s, 2).name[39] = 'x';
         rec(s, 1).name[39] = 'y';
     },
     "duplicate-name", 2, W},
    {"names that differ in case",
     [](lmT &s, ValidationSettings &) {
         rec(s, 2).name = rec(s, 1).name;
         rec(s, 2).name[0] = 'r';
     },
     "duplicate-name", -1, W},
    {"west of the picture", [](lmT &s, ValidationSettings &) { placeAt(rec(s, 2), -3, 1500); }, "off-map", 2,
     W},
    {"below the picture", [](lmT &s, ValidationSettings &) { placeAt(rec(s, 2), 2000, 3000); }, "off-map", 2,
     W},
    {"the last pixel of the picture", [](lmT &s, ValidationSettings &) { placeAt(rec(s, 2), 3999, 2999); },
     "off-map", -1, W},
    {"a longitude too large for the conversions",
     [](lmT &s, ValidationSettings &) { rec(s, 2).ecord = 1e30f; }, "position-overflow", 2, E},
    {"a longitude far off the map that still converts",
     [](lmT &s, ValidationSettings &) { rec(s, 2).ecord = 170.0f; }, "position-overflow", -1, E},
    {"NaN elevation", [](lmT &s, ValidationSettings &) { rec(s, 1).elev = kNaN; }, "not-finite", 1, E},
    {"infinite rotation", [](lmT &s, ValidationSettings &) { rec(s, 1).rota = -kInf; }, "not-finite", 1, E},
    {"NaN latitude", [](lmT &s, ValidationSettings &) { rec(s, 2).ncord = kNaN; }, "not-finite", 2, E},
    {"huge but finite elevation", [](lmT &s, ValidationSettings &) { rec(s, 1).elev = 3e38f; }, "not-finite",
     -1, E},
    {"rotation 360.5", [](lmT &s, ValidationSettings &) { rec(s, 1).rota = 360.5f; }, "rotation-range", 1, W},
    {"rotation -1", [](lmT &s, ValidationSettings &) { rec(s, 1).rota = -1; }, "rotation-range", 1, W},
    {"rotation 360", [](lmT &s, ValidationSettings &) { rec(s, 1).rota = 360; }, "rotation-range", -1, W},
    {"stored count 7 over 2 records",
     [](lmT &, ValidationSettings &v) {
         v.countAsRead = CountAsRead{7, 2};
     },
     "count-mismatch", 0, W},
    {"stored count 2 over 2 records, one added since",
     [](lmT &s, ValidationSettings &v) {
         v.countAsRead = CountAsRead{2, 2};
         s.recs.push_back(landmark(3, "Ay", 3000, 2000));
         s.setCount(3);
     },
     "count-mismatch", -1, W},
    {"record size 62", [](lmT &s, ValidationSettings &) { s.setRecsize(62); }, "record-size", 0, W},
    {"record size 62 of a set without records",
     [](lmT &s, ValidationSettings &) {
         s.setRecsize(62);
         s.recs.resize(1);
         s.setCount(0);
     },
     "record-size", -1, W},
    {"de-activated",
     [](lmT &s, ValidationSettings &) {
         rec(s, 1).ncord = -rec(s, 1).ncord;
         rec(s, 1).ecord = -rec(s, 1).ecord;
     },
     "deactivated", 1, I},
    {"a zero slot", [](lmT &s, ValidationSettings &) { rec(s, 2) = lmRec{}; }, "deactivated", 2, I},
    {"active", [](lmT &, ValidationSettings &) {}, "deactivated", -1, I},
    {"longitude 0", [](lmT &s, ValidationSettings &) { rec(s, 2).ecord = 0; }, "half-active", 2, W},
    {"only the latitude negated", [](lmT &s, ValidationSettings &) { rec(s, 2).ncord = -rec(s, 2).ncord; },
     "half-active", 2, W},
    {"symbols 7 pixels apart", [](lmT &s, ValidationSettings &) { placeAt(rec(s, 2), 1007, 993); },
     "symbols-overlap", 2, W},
    {"symbols 8 pixels apart", [](lmT &s, ValidationSettings &) { placeAt(rec(s, 2), 1008, 1000); },
     "symbols-overlap", -1, W},
    {"symbols close, the later one de-activated",
     [](lmT &s, ValidationSettings &) {
         placeAt(rec(s, 2), 1003, 1003);
         rec(s, 2).ncord = -rec(s, 2).ncord;
         rec(s, 2).ecord = -rec(s, 2).ecord;
     },
     "symbols-overlap", -1, W},
};

class ValidationCheck : public ::testing::TestWithParam<Case> {
protected:
    ScratchFolder folder;
};

TEST_P(ValidationCheck, TripsOnlyWhereItShould)
{
    const Case &c = GetParam();
    // Spelled in capitals on disk: the lookup ignores letter case as the game's file system does.
    testing_support::writeBytes(folder / "LO020101.DAT", Bytes(100, 0));
    lmT set = goodSet();
    ValidationSettings settings;
    settings.calibration = marne();
    settings.loFolder = folder.path();
    settings.loFolderName = "LMdefault";
    settings.countAsRead = CountAsRead{2, 2};
    c.change(set, settings);

    Validator validator(settings);
    validator.checkAll(set);
    std::vector<Finding> found;
    for (const Finding &f : validator.findings())
        if (f.check == c.check)
            found.push_back(f);
    if (c.record < 0) {
        EXPECT_TRUE(found.empty()) << found.front().message;
        return;
    }
    ASSERT_FALSE(found.empty()) << "no " << c.check;
    EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](const Finding &f) {
        return f.record == c.record;
    })) << found.front().message;
    for (const Finding &f : found)
        EXPECT_EQ(f.level, c.level) << f.message;
}

INSTANTIATE_TEST_SUITE_P(Table, ValidationCheck, ::testing::ValuesIn(kCases));

TEST(Validation, AGoodSetHasNoFindings)
{
    ScratchFolder folder;
    testing_support::writeBytes(folder / "lo020101.dat", Bytes(100, 0));
    ValidationSettings settings;
    settings.calibration = marne();
    settings.loFolder = folder.path();
    settings.countAsRead = CountAsRead{2, 2};
    Validator validator(settings);
    validator.checkAll(goodSet());
    EXPECT_EQ(validator.findings(), std::vector<Finding>{});
    EXPECT_EQ(validator.count(FindingLevel::Error) + validator.count(FindingLevel::Warning) +
                  validator.count(FindingLevel::Info),
              0u);
}

TEST(Validation, MessagesNameTheRecordAndTheOthers)
{
    ScratchFolder folder;
    lmT set = goodSet();
    rec(set, 2).lotype = 1;
    rec(set, 2).lonum = 0x13;
    set.recs.push_back(landmark(2, "Epernay", 3000, 2000));
    set.recs.push_back(landmark(2, "Ay", 3500, 2500));
    set.recs.push_back(landmark(2, "Reims", 100, 100));
    set.recs.push_back(landmark(2, "Bouzy", 300, 100));
    set.setCount(6);
    ValidationSettings settings;
    settings.calibration = marne();
    settings.loFolder = folder.path();
    settings.loFolderName = "LMdefault";
    settings.countAsRead = CountAsRead{9, 6};
    Validator validator(settings);
    validator.checkAll(set);

    const std::vector<Finding> &file = validator.findingsOf(0);
    ASSERT_EQ(file.size(), 1u);
    EXPECT_EQ(file[0].message,
              "the header's record count is 9 but the file holds 6 records (the game goes by "
              "the file size; a save writes the right count)");
    const std::vector<Finding> &second = validator.findingsOf(2);
    ASSERT_GE(second.size(), 2u);
    EXPECT_EQ(second[0].message, "2 Reims trenches: LO file lo020113.dat not found in LMdefault");
    EXPECT_EQ(second[1].message,
              "2 Reims trenches: id 2 is also the id of records 3 Epernay, 4 Ay, 5 Reims and 1 more");
    const std::vector<Finding> &fifth = validator.findingsOf(5);
    const auto dupName = std::find_if(fifth.begin(), fifth.end(),
                                      [](const Finding &f) { return f.check == "duplicate-name"; });
    ASSERT_NE(dupName, fifth.end());
    EXPECT_EQ(dupName->message,
              "5 Reims: the name is also the name of record 1 Reims (the server's target list "
              "goes by name)");
    // Every finding comes in record order, and the counts agree with the list.
    const std::vector<Finding> all = validator.findings();
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(),
                               [](const Finding &a, const Finding &b) { return a.record < b.record; }));
    EXPECT_EQ(validator.count(FindingLevel::Error),
              static_cast<std::size_t>(std::count_if(
                  all.begin(), all.end(), [](const Finding &f) { return f.level == FindingLevel::Error; })));
}

// Many symbols on one spot: each later one names the first, and the grid does not lose any.
TEST(Validation, OverlapNamesTheRecordThatWinsTheClick)
{
    lmT set;
    set.setRecsize(63);
    set.recs.resize(1);
    for (int i = 0; i < 50; ++i)
        set.recs.push_back(
            landmark(static_cast<std::uint16_t>(i + 1), "x", 1000 + (i % 3) * 3, 1000 - (i % 2)));
    set.recs.push_back(landmark(99, "far", 3000, 2000));
    set.setCount(51);
    ValidationSettings settings;
    settings.calibration = marne();
    Validator validator(settings);
    validator.checkAll(set);
    int overlaps = 0;
    for (const Finding &f : validator.findings())
        if (f.check == "symbols-overlap") {
            ++overlaps;
            EXPECT_NE(f.message.find("a click there selects record 1"), std::string::npos) << f.message;
        }
    EXPECT_EQ(overlaps, 49);
}

// Two symbols share a click when they lie within 7 pixels on both axes, wherever the cells' edges
// fall: every offset of the first symbol within its cell against every step of the second up to 9
// pixels away, each pair far from the others. The later record of a pair names the earlier one.
TEST(Validation, OverlapFollowsTheHitSquareAcrossCells)
{
    struct Pair {
        int first, x, y, dx, dy;
    };
    std::vector<Pair> pairs;
    for (int ox = 0; ox < 8; ++ox)
        for (int oy = 0; oy < 8; ++oy)
            for (int dx = -9; dx <= 9; ++dx)
                for (int dy = -9; dy <= 9; ++dy)
                    pairs.push_back({0, ox, oy, dx, dy});
    // Pairs 40 pixels apart (a multiple of the 8-pixel cells, so each keeps its offset in its
    // cell), 98 x 73 of them per set.
    constexpr int kColumns = 98, kPerSet = 98 * 73;
    ValidationSettings settings;
    settings.calibration = marne();
    int overlaps = 0;
    for (std::size_t start = 0; start < pairs.size(); start += kPerSet) {
        lmT set;
        set.setRecsize(63);
        set.recs.resize(1);
        const std::size_t end = std::min(pairs.size(), start + kPerSet);
        for (std::size_t k = start; k < end; ++k) {
            Pair &p = pairs[k];
            const int slot = static_cast<int>(k - start);
            const int x = 24 + 40 * (slot % kColumns) + p.x, y = 24 + 40 * (slot / kColumns) + p.y;
            p.first = static_cast<int>(set.recs.size());
            const std::string a = "a" + std::to_string(slot), b = "b" + std::to_string(slot);
            set.recs.push_back(landmark(static_cast<std::uint16_t>(2 * slot + 1), a.c_str(), x, y));
            set.recs.push_back(
                landmark(static_cast<std::uint16_t>(2 * slot + 2), b.c_str(), x + p.dx, y + p.dy));
        }
        set.setCount(static_cast<std::uint16_t>(set.recordCount()));
        Validator validator(settings);
        validator.checkAll(set);
        for (std::size_t k = start; k < end; ++k) {
            const Pair &p = pairs[k];
            const lmRec &a = rec(set, p.first), &b = rec(set, p.first + 1);
            const FramePlacement pa = framePlacement(a.ncord, a.ecord, marne());
            const FramePlacement pb = framePlacement(b.ncord, b.ecord, marne());
            ASSERT_TRUE(pa.onMap && pb.onMap);
            const bool shared = std::abs(pa.x - pb.x) < 8 && std::abs(pa.y - pb.y) < 8;
            const auto overlap = [](const std::vector<Finding> &list) {
                return std::count_if(list.begin(), list.end(),
                                     [](const Finding &f) { return f.check == "symbols-overlap"; });
            };
            EXPECT_EQ(overlap(validator.findingsOf(p.first)), 0);
            ASSERT_EQ(overlap(validator.findingsOf(p.first + 1)), shared ? 1 : 0)
                << "offset " << p.x << "," << p.y << " step " << p.dx << "," << p.dy << " pixels " << pa.x
                << "," << pa.y << " and " << pb.x << "," << pb.y;
            overlaps += shared;
        }
    }
    // Both sides of the limit were reached.
    EXPECT_GT(overlaps, 1000);
    EXPECT_LT(overlaps, static_cast<int>(pairs.size()) - 1000);
}

// The column the checks use comes from a faster cosine; it must never differ from viewX's, also
// on the halves where the rounding could go either way, on all five maps.
TEST(Validation, FrameColumnAgreesWithViewX)
{
    CalibrationTable table;
    table.calibrateMaps(-1);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(-0.2f, 1.2f);
    for (int map = 0; map < kMapCount; ++map) {
        const MapCalibration &cal = table.map(map);
        for (int i = 0; i < 20000; ++i) {
            const float lat = static_cast<float>(cal.topLat - unit(rng) * cal.latSpan);
            float lon = static_cast<float>(cal.leftLon + unit(rng) * cal.lonSpan);
            if (i % 2 == 0) {
                // A longitude whose linear column lies on a half at this latitude.
                const long double r = parallelRatio(lat, cal);
                const long double q =
                    (std::floor(r * ((lon - cal.leftLon) / (cal.lonSpan / 4000))) + 0.5L) / r;
                lon = static_cast<float>(cal.leftLon + q * (cal.lonSpan / 4000));
            }
            ASSERT_EQ(frameColumn(lat, lon, cal), viewX(lon, lat, cal, 4000))
                << map << " " << lat << " " << lon;
        }
    }
}

// The frame pixel the checks take from 64-bit reals must be the 80-bit conversions' pixel, or
// none where the checked conversion at the largest view refuses the position (or a coordinate is
// not a number): on all five maps, at
// the frame's edges and corners, on the halves of a column and of a row, and on both sides of the
// limits where the 64-bit way hands over to the 80-bit one.
TEST(Validation, FramePositionsAgreeWithTheConversions)
{
    CalibrationTable table;
    table.calibrateMaps(-1);
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> unit(0, 1), shake(-1e-3, 1e-3);
    // Fractions of the frame: its edges, just inside and outside them, and far beyond (up to where
    // the largest view's column and row leave 32 bits).
    const double spots[] = {0,   1,      1e-4,    1 - 1e-4, -1e-4, 1 + 1e-4, 0.5,   -1,     2,   -100,
                            100, 1048.5, -1048.5, 1049,     4096,  -4096,    90000, -90000, 1e6, -1e6};
    int far = 0, placed = 0;
    for (int map = 0; map < kMapCount; ++map) {
        const MapCalibration &cal = table.map(map);
        const FramePositions frame(cal);
        const auto agree = [&](float lat, float lon) {
            const std::optional<PixelPosition> fast = frame(lat, lon);
            // The checked conversions read a coordinate that is not a number as 0; the checks
            // report it instead.
            const bool fits = std::isfinite(lat) && std::isfinite(lon) &&
                              checkedViewPosition(lon, lat, cal, 32000, 24000).has_value();
            ASSERT_EQ(fast.has_value(), fits) << map << " " << lat << " " << lon;
            if (fits) {
                ASSERT_EQ(*fast, (PixelPosition{viewX(lon, lat, cal, 4000), viewY(lat, cal, 3000)}))
                    << map << " " << lat << " " << lon;
                ++placed;
            } else {
                ++far;
            }
        };
        for (const double across : spots)
            for (const double down : spots)
                for (int i = 0; i < 4; ++i) {
                    const double a = across + (i == 0 ? 0 : shake(rng)), d = down + (i == 0 ? 0 : shake(rng));
                    agree(static_cast<float>(cal.topLat - d * cal.latSpan),
                          static_cast<float>(cal.leftLon + a * cal.lonSpan));
                }
        for (int i = 0; i < 4000; ++i) {
            // A latitude on the half of a row, or a longitude on the half of a column.
            float lat = static_cast<float>(cal.topLat - (unit(rng) * 1.2 - 0.1) * cal.latSpan);
            float lon = static_cast<float>(cal.leftLon + (unit(rng) * 1.2 - 0.1) * cal.lonSpan);
            if (i % 2 == 0) {
                const long double step = cal.latSpan / 3000;
                lat = static_cast<float>(cal.topLat - (std::floor((cal.topLat - lat) / step) + 0.5L) * step);
            } else {
                const long double r = parallelRatio(lat, cal);
                const long double q =
                    (std::floor(r * ((lon - cal.leftLon) / (cal.lonSpan / 4000))) + 0.5L) / r;
                lon = static_cast<float>(cal.leftLon + q * (cal.lonSpan / 4000));
            }
            agree(lat, lon);
        }
        agree(std::numeric_limits<float>::quiet_NaN(), static_cast<float>(cal.leftLon));
        agree(static_cast<float>(cal.topLat), std::numeric_limits<float>::infinity());
        agree(static_cast<float>(cal.topLat), std::numeric_limits<float>::max());
    }
    EXPECT_GT(far, 100);
    EXPECT_GT(placed, 1000);
}

// Far off the map, the position rule is the checked view conversion at the largest view (8.00),
// and a position that fits is reported at viewX / viewY's pixel of the frame. Longitudes are drawn
// around the one where the largest view's column leaves the 32-bit integers, east and west, and on
// many latitudes (the parallel ratio moves that longitude).
TEST(Validation, FarPositionsFollowTheCheckedConversions)
{
    const MapCalibration &cal = marne();
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> near(-2e-3, 2e-3), latitude(0.5, 89.0), side(0, 1);
    int overflows = 0, offMaps = 0;
    lmT set;
    set.setRecsize(63);
    set.recs.resize(1);
    for (int i = 0; i < 2000; ++i) {
        const double lat = latitude(rng);
        const double sign = side(rng) < 0.5 ? -1 : 1;
        const long double edge = 2147483648.0L / parallelRatio(lat, cal) * (cal.lonSpan / 32000);
        lmRec r = landmark(static_cast<std::uint16_t>(i + 1), "", 0, 0);
        r.ncord = static_cast<float>(lat);
        r.ecord = static_cast<float>(cal.leftLon + sign * edge * (1 + near(rng)));
        if (!(r.ecord > 0))
            r.ecord = static_cast<float>(cal.leftLon + edge * (1 + near(rng)));
        const std::string name = "p" + std::to_string(i);
        std::memcpy(r.name.data(), name.data(), name.size());
        set.recs.push_back(r);
    }
    set.setCount(static_cast<std::uint16_t>(set.recs.size() - 1));
    ValidationSettings settings;
    settings.calibration = cal;
    Validator validator(settings);
    validator.checkAll(set);
    for (int n = 1; n < static_cast<int>(set.recs.size()); ++n) {
        const lmRec &r = set.recs[static_cast<std::size_t>(n)];
        const bool fits = checkedViewPosition(r.ecord, r.ncord, cal, 32000, 24000).has_value();
        std::string pixel;
        bool overflow = false;
        for (const Finding &f : validator.findingsOf(n)) {
            overflow = overflow || f.check == "position-overflow";
            if (f.check == "off-map")
                pixel = f.message.substr(f.message.find("at pixel ") + 9);
        }
        ASSERT_EQ(overflow, !fits) << n << " " << r.ncord << " " << r.ecord;
        if (fits) {
            ASSERT_EQ(pixel.substr(0, pixel.find(' ')), std::to_string(viewX(r.ecord, r.ncord, cal, 4000)) +
                                                            "," + std::to_string(viewY(r.ncord, cal, 3000)))
                << n;
            ++offMaps;
        } else {
            ++overflows;
        }
    }
    // Both sides of the limit were reached.
    EXPECT_GT(overflows, 100);
    EXPECT_GT(offMaps, 100);
}

// The re-check of one changed record must leave exactly what a full check of the changed set
// finds. Edits are drawn from a few ids, names and spots so that groups form and break up.
TEST(Validation, RecheckOfOneRecordAgreesWithAFullCheck)
{
    ScratchFolder folder;
    const ValidationSettings settings = marneWithOneLoFile(folder);
    lmT set = goodSet();
    Validator incremental(settings);
    incremental.checkAll(set);

    std::mt19937 rng(12345);
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const char *const names[] = {"A", "B", "C", ""};
    for (int step = 0; step < 400; ++step) {
        int n = 1 + pick(static_cast<int>(set.recordCount()));
        if (pick(10) == 0 && set.recordCount() < 40) {
            set.recs.push_back(lmRec{});
            set.setCount(static_cast<std::uint16_t>(set.recordCount()));
            n = static_cast<int>(set.recordCount());
        }
        lmRec &r = rec(set, n);
        switch (pick(6)) {
        case 0:
            r.id = static_cast<std::uint16_t>(pick(4));
            break;
        case 1:
            r.name = {};
            std::strcpy(r.name.data(), names[pick(4)]);
            break;
        case 2:
            placeAt(r, 1000 + pick(20), 1000 + pick(20));
            break;
        case 3:
            r.ncord = -r.ncord;
            r.ecord = -r.ecord;
            break;
        case 4:
            r.lonum = static_cast<std::uint8_t>(pick(2) + 1);
            r.lotype = static_cast<std::uint8_t>(pick(3) == 0 ? 12 : 1);
            break;
        default:
            r = landmark(static_cast<std::uint16_t>(pick(4)), names[pick(4)], pick(4100), pick(3100));
            break;
        }
        incremental.recheckRecord(set, n);
        Validator full(settings);
        full.checkAll(set);
        ASSERT_EQ(incremental.findings(), full.findings()) << "after step " << step << " on record " << n;
        for (FindingLevel level : {FindingLevel::Error, FindingLevel::Warning, FindingLevel::Info})
            ASSERT_EQ(incremental.count(level), full.count(level)) << "after step " << step;
    }
}

// The index of the LO files matches names as the LO view does: without regard to letter case, the
// landmark and the brigade files apart, nothing but lo + kind + four hexadecimal digits + .dat.
TEST(Validation, LoFileIndexReadsTheFolderNames)
{
    const LoFileIndex index = LoFileIndex::ofFileNames({"lo020101.dat", "LO020A1F.DAT", "Lo01ff00.Dat",
                                                        "lo02zz01.dat", "lo030101.dat", "lo0201011.dat",
                                                        "lo0202.dat", "lo020202.txt", "xlo020303.dat"});
    struct Row {
        LandmarkKind kind;
        int type, number;
        bool held;
    };
    const Row rows[] = {
        {LandmarkKind::Landmarks, 1, 1, true},    {LandmarkKind::Brigades, 1, 1, false},
        {LandmarkKind::Landmarks, 10, 31, true},  {LandmarkKind::Brigades, 255, 0, true},
        {LandmarkKind::Landmarks, 255, 0, false}, {LandmarkKind::Landmarks, 2, 2, false},
        {LandmarkKind::Landmarks, 3, 3, false},   {LandmarkKind::Landmarks, 0, 0, false},
    };
    for (const Row &r : rows)
        EXPECT_EQ(index.holds(r.kind, static_cast<std::uint8_t>(r.type), static_cast<std::uint8_t>(r.number)),
                  r.held)
            << r.type << " " << r.number;
}

// A validator given the index checks against it and does not list the folder: here the folder
// does not even exist, and the index says lo020101.dat is there.
TEST(Validation, ChecksAgainstTheIndexItIsGiven)
{
    ScratchFolder folder;
    ValidationSettings settings;
    settings.calibration = marne();
    settings.loFolder = folder / "gone";
    settings.loFolderName = "gone";
    settings.loFiles = std::make_shared<const LoFileIndex>(LoFileIndex::ofFileNames({"lo020101.dat"}));
    lmT set = goodSet();
    rec(set, 2).lonum = 2;
    Validator validator(settings);
    validator.checkAll(set);
    const std::vector<Finding> found = validator.findings();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].message, "2 Reims trenches: LO file lo020102.dat not found in gone");
}

} // namespace
} // namespace vandor
