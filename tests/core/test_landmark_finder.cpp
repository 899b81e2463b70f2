/*
 * Tests searching landmarks by name and number. foldForSearch brings text to lower case without
 * accents, and the queries show that names and search text are matched in that form.
 * LandmarkFinder takes a set through update, which has to be called again after the set changes,
 * and then answers find and nextStartingWith with record numbers counted from 1. The query and
 * prefix tables share the twelve records of smallSet, so changing a name or id there alters many
 * expected results.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/landmark_finder.h"

namespace vandor {
namespace {

// ---------------------------------------------------------------------------------------------
// Folding of the Windows-1252 bytes.

struct FoldCase {
    const char *bytes; // Windows-1252
    const char *folded;
};

class FoldForSearch : public ::testing::TestWithParam<FoldCase> {};

// Each row gives as many bytes as it takes in: the ligatures become their lower-case byte, not two
// letters.
TEST_P(FoldForSearch, LowersAndDropsDiacritics)
{
    EXPECT_EQ(foldForSearch(GetParam().bytes), GetParam().folded);
}

// A hex escape ends at the first character that is not a hex digit, so a letter directly after one
// must not be a to f.
INSTANTIATE_TEST_SUITE_P(
    Table, FoldForSearch,
    ::testing::Values(FoldCase{"S\xE9zanne", "sezanne"},                  // é
                      FoldCase{"\xC9PERNAY", "epernay"},                  // É
                      FoldCase{"\xC0\xC1\xC2\xC3\xC4\xC5", "aaaaaa"},     // À..Å
                      FoldCase{"\xE0\xE1\xE2\xE3\xE4\xE5", "aaaaaa"},     // à..å
                      FoldCase{"\xC7\xE7\xD1\xF1", "ccnn"},               // Ç ç Ñ ñ
                      FoldCase{"\xC8\xCB\xEA\xCC\xCF\xEE", "eeeiii"},     // È Ë ê Ì Ï î
                      FoldCase{"\xD2\xD6\xD8\xF5\xF8", "ooooo"},          // Ò Ö Ø õ ø
                      FoldCase{"\xD9\xDC\xFA\xFC", "uuuu"},               // Ù Ü ú ü
                      FoldCase{"\xDD\xFD\xFF\x9F", "yyyy"},               // Ý ý ÿ Ÿ
                      FoldCase{"\x8A\x9A\x8E\x9E", "sszz"},               // Š š Ž ž
                      FoldCase{"\xC6\x8C\xD0\xDE", "\xE6\x9C\xF0\xFE"},   // Æ Œ Ð Þ: case only
                      FoldCase{"\xDF\xD7\xF7", "\xDF\xD7\xF7"},           // ß × ÷ stay
                      FoldCase{"Ypres-1 [x]_@", "ypres-1 [x]_@"},         // ASCII besides letters
                      FoldCase{"\x80\x81\xA0\xBF", "\x80\x81\xA0\xBF"})); // € undefined nbsp ¿

// ---------------------------------------------------------------------------------------------
// Queries over a small set.

lmRec record(std::uint16_t id, const std::string &name)
{
    lmRec r;
    r.id = id;
    // A longer name is cut at the field size; one that fills all 40 bytes leaves no terminator, as
    // record 7 below does.
    std::copy_n(name.begin(), std::min(name.size(), r.name.size()), r.name.begin());
    return r;
}

// Slot 0 is a placeholder, so the position in the list is the record number. Ids differ from
// record numbers: id 7 belongs to record 2 and id 12 to record 3, which lets a query tell the two
// apart.
lmT smallSet()
{
    lmT set;
    set.recs = {lmRec{},
                record(500, "S\xE9zanne"),                             // 1
                record(7, "Reims"),                                    // 2
                record(12, "Flugplatz Laon"),                          // 3
                record(3, "SEZANNE gare"),                             // 4
                record(0, "Ch\xE2lons-sur-Marne"),                     // 5
                record(1200, "Ep\xE9rnay 12"),                         // 6
                record(9, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd"), // 7: 40 bytes, no zero byte
                record(8, "")};                                        // 8
    for (int n = 9; n <= 12; ++n)
        set.recs.push_back(record(static_cast<std::uint16_t>(100 + n), "Village"));
    set.setCount(static_cast<std::uint16_t>(set.recs.size() - 1));
    return set;
}

struct QueryCase {
    const char *name;
    const char *query;
    std::vector<int> records;
};

class FinderQuery : public ::testing::TestWithParam<QueryCase> {};

TEST_P(FinderQuery, FindsTheMatchingRecords)
{
    LandmarkFinder finder;
    // The set is a temporary that is gone when find runs, so the finder must answer from what it
    // took over in update.
    finder.update(smallSet());
    EXPECT_EQ(finder.find(GetParam().query), GetParam().records) << "query '" << GetParam().query << "'";
}

// For "12", record 12 leads as the full number; then, in record order, come 3 by its id 12, 6 by
// its id 1200 and its name, and 7 by the digits in its name. Blanks are dropped at the ends of a
// query but count inside it.
INSTANTIATE_TEST_SUITE_P(
    Table, FinderQuery,
    ::testing::Values(QueryCase{"AccentAndCase", "sezanne", {1, 4}},
                      QueryCase{"AccentTyped", "S\xC9Z", {1, 4}}, QueryCase{"Inside", "marne", {5}},
                      QueryCase{"AcrossBlank", "platz l", {3}},
                      QueryCase{"BlanksAroundIgnored", "  reims ", {2}}, QueryCase{"NoMatch", "verdun", {}},
                      QueryCase{"WholeFortyBytes", "6789abcd", {7}},
                      // The name of record 7 fills its field: the next name cannot extend it.
                      QueryCase{"NotAcrossNames", "abcdvillage", {}},
                      QueryCase{"OneRecordOnce", "a", {1, 3, 4, 5, 6, 7, 9, 10, 11, 12}},
                      // Digits: the record number or the id starts with them, or the name holds them; the
                      // record typed in full leads.
                      QueryCase{"RecordNumber", "2", {2, 6, 7}},
                      QueryCase{"NumberLeads", "12", {12, 3, 6, 7}}, QueryCase{"Id", "50", {1}},
                      QueryCase{"IdOfAnother", "7", {7, 2}}, QueryCase{"IdZero", "0", {5, 7}},
                      QueryCase{"LeadingZeroIsNoNumber", "012", {7}}, QueryCase{"DigitsInNames", "0123", {7}},
                      QueryCase{"Empty", "", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
                      QueryCase{"Blank", "   ", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}),
    [](const auto &info) { return std::string(info.param.name); });

// The queries carry an explicit length, since a plain C string would end at the zero. Record 1
// ends in "ne" and record 2 starts with "r", so the first query fits exactly across those two
// names.
TEST(LandmarkFinder, ZeroByteInTheQueryMatchesNothing)
{
    LandmarkFinder finder;
    finder.update(smallSet());
    // A zero byte would otherwise bridge the end of one name and the start of the next.
    EXPECT_TRUE(finder.find(std::string_view("ne\0r", 4)).empty());
    EXPECT_TRUE(finder.find(std::string_view("\0", 1)).empty());
}

// The header count stays at 12 while recs grows and shrinks, so the finder must go by the size of
// recs: record 13 is found after push_back, and two records remain after resize(3).
TEST(LandmarkFinder, FollowsChangesOfTheSet)
{
    lmT set = smallSet();
    LandmarkFinder finder;
    finder.update(set);
    EXPECT_EQ(finder.find("reims"), std::vector<int>{2});
    set.recs[2] = record(7, "Soissons");
    set.recs.push_back(record(4000, "Reims est"));
    finder.update(set);
    EXPECT_EQ(finder.find("reims"), std::vector<int>{13});
    EXPECT_EQ(finder.find("4000"), std::vector<int>{13});
    set.recs.resize(3);
    finder.update(set);
    EXPECT_EQ(finder.recordCount(), 2u);
    EXPECT_TRUE(finder.find("village").empty());
    finder.update(lmT{});
    EXPECT_TRUE(finder.find("").empty());
}

struct PrefixCase {
    const char *prefix;
    int from;
    int record;
};

class FinderPrefix : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(FinderPrefix, JumpsToTheNextNameStartingWithIt)
{
    LandmarkFinder finder;
    finder.update(smallSet());
    const PrefixCase &c = GetParam();
    EXPECT_EQ(finder.nextStartingWith(c.prefix, c.from), c.record) << c.prefix << " from " << c.from;
}

// The search includes the starting record and wraps round: "s" from 5 passes record 12 and returns
// to 1, and "v" from 13, past the end, finds 9. Text inside a name does not count, so "marne"
// gives 0, as does an empty prefix.
INSTANTIATE_TEST_SUITE_P(Table, FinderPrefix,
                         ::testing::Values(PrefixCase{"s", 1, 1}, PrefixCase{"s", 2, 4},
                                           PrefixCase{"s", 5, 1}, PrefixCase{"sez", 4, 4},
                                           PrefixCase{"SEZANNE G", 1, 4}, PrefixCase{"ch", 1, 5},
                                           PrefixCase{"cha", 1, 5}, PrefixCase{"v", 10, 10},
                                           PrefixCase{"v", 13, 9}, PrefixCase{"reims", 0, 2},
                                           PrefixCase{"marne", 1, 0}, PrefixCase{"", 1, 0},
                                           PrefixCase{"x", 1, 0}));

// The kind decides how the same byte is shown: as two lower-case hex digits with a type name, or ?
// for 0xAB, and for brigades as upper-case hex, padded with a blank and followed by 00.
TEST(LandmarkFinder, TypeColumn)
{
    lmRec r;
    r.lotype = 7;
    EXPECT_EQ(finderTypeText(r, LandmarkKind::Landmarks), "07 town");
    EXPECT_EQ(finderTypeText(r, LandmarkKind::Brigades), " 700");
    r.lotype = 0xAB;
    EXPECT_EQ(finderTypeText(r, LandmarkKind::Landmarks), "ab ?");
    EXPECT_EQ(finderTypeText(r, LandmarkKind::Brigades), "AB00");
}

} // namespace
} // namespace vandor
