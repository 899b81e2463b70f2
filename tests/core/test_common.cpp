#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/text.h"

namespace vandor {
namespace {

struct RealCase {
    long double value;
    int width;
    int decimals;
    const char *expected;
};

class RealToTextTest : public ::testing::TestWithParam<RealCase> {};

TEST_P(RealToTextTest, FormatsAsStated)
{
    const RealCase &c = GetParam();
    EXPECT_EQ(realToText(c.value, c.width, c.decimals), c.expected)
        << "value " << static_cast<double>(c.value) << " width " << c.width << " decimals " << c.decimals;
}

const long double kNaN = std::numeric_limits<long double>::quiet_NaN();
const long double kInf = std::numeric_limits<long double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Examples, RealToTextTest,
    ::testing::Values(
        // Half away from zero at the last digit shown.
        RealCase{2.5L, 0, 0, "3"}, RealCase{3.5L, 0, 0, "4"}, RealCase{-2.5L, 0, 0, "-3"},
        RealCase{0.125L, 0, 2, "0.13"}, RealCase{0.125L, 5, 2, " 0.13"}, RealCase{-0.125L, 0, 2, "-0.13"},
        // Padding with blanks, never cut shorter.
        RealCase{1.0L, 5, 2, " 1.00"}, RealCase{0.25L, 5, 2, " 0.25"}, RealCase{4.0L, 5, 2, " 4.00"},
        RealCase{123456.0L, 2, 0, "123456"}, RealCase{-340.0L, 5, 0, " -340"},
        RealCase{120.0L, 5, 0, "  120"}, RealCase{123.7L, 10, 0, "       124"}, RealCase{0.0L, 4, 0, "   0"},
        RealCase{1.0L, 2, 0, " 1"}, RealCase{0.0L, 0, 3, "0.000"}, RealCase{-0.0L, 0, 3, "0.000"},
        // Rounding that carries into a new digit, and values below the last place shown.
        RealCase{9.9999L, 0, 2, "10.00"}, RealCase{0.006L, 0, 2, "0.01"}, RealCase{0.004L, 0, 2, "0.00"},
        RealCase{0.6L, 0, 0, "1"}, RealCase{0.4L, 0, 0, "0"}, RealCase{0.0004L, 0, 2, "0.00"},
        RealCase{-0.001L, 0, 2, "0.00"}, RealCase{1e-30L, 0, 3, "0.000"},
        // Reduced to 18 significant digits before rounding: 0.1 as a double is 0.10000000000000000555..
        RealCase{0.1L, 0, 20, "0.10000000000000000000"},
        RealCase{static_cast<long double>(0.1), 0, 20, "0.10000000000000000600"},
        RealCase{1.0L / 3.0L, 0, 20, "0.33333333333333333300"},
        RealCase{1e20L, 0, 0, "100000000000000000000"},
        // Not a number and the infinities, padded the same way.
        RealCase{kNaN, 0, 2, "Nan"}, RealCase{kNaN, 5, 2, "  Nan"}, RealCase{kInf, 6, 2, "  +Inf"},
        RealCase{-kInf, 0, 0, "-Inf"}),
    [](const ::testing::TestParamInfo<RealCase> &info) { return "case" + std::to_string(info.index); });

TEST(RealToText, IsCappedAtEightyCharacters)
{
    EXPECT_EQ(realToText(1.0L, 200, 2).size(), 80u);
    EXPECT_EQ(realToText(1e100L, 0, 0).size(), 80u);
    EXPECT_EQ(realToText(1.0L, 0, 100).size(), 80u);
}

TEST(RealToText, UsesTheGivenDecimalSeparator)
{
    EXPECT_EQ(realToText(49.25L, 5, 3, ","), "49,250");
    EXPECT_EQ(realToText(3.5L, 5, 2, ","), " 3,50");
    EXPECT_EQ(realToText(150.0L, 5, 0, ","), "  150");
}

TEST(TextHelpers, HexLowerPick)
{
    EXPECT_EQ(hexByte(0), "00");
    EXPECT_EQ(hexByte(10), "0A");
    EXPECT_EQ(hexByte(0x1F), "1F");
    EXPECT_EQ(hexByte(255), "FF");
    EXPECT_EQ(lowerAscii("LO020A1F.DAT"), "lo020a1f.dat");
    EXPECT_EQ(lowerAscii("Ch\xC2los"), "ch\xC2los"); // bytes above 127 untouched
    const std::string up = "set Elevation Up", down = "set Elevation Down";
    EXPECT_EQ(pickText(1, up, down), up);
    EXPECT_EQ(pickText(0, up, down), down);
}

TEST(TextHelpers, CompareWithoutRegardToCaseAsTheLoweredTexts)
{
    // Only A..Z fold; other bytes compare by their unsigned value, so bytes above 127 sort after
    // every letter; a text sorts before any longer text it begins.
    struct Case {
        std::string a, b;
        bool equal, less;
    };
    const Case cases[] = {
        {"lo020101.dat", "LO020101.DAT", true, false},
        {"Lo020001.dat", "lo020101.dat", false, true},
        {"abc", "ABCD", false, true},
        {"ABCD", "abc", false, false},
        {"", "", true, false},
        {"", "a", false, true},
        {"z", "\xE9", false, true},
        {"\xC9", "\xE9", false, true}, // beyond A..Z nothing folds
        {"[", "a", false, true},       // '[' lies between 'Z' and 'a'
        {"[", "A", false, true},
        {std::string("a\0b", 3), std::string("A\0B", 3), true, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(equalsNoCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(lessNoCase(c.a, c.b), c.less) << c.a << " / " << c.b;
        EXPECT_EQ(lessNoCase(c.a, c.b), lowerAscii(c.a) < lowerAscii(c.b)) << c.a << " / " << c.b;
    }
}

// The list as the main window used to build it: one sorted insert per entry, an entry equal to
// one already present without regard to case dropped. The one-pass build must give the same
// list, entry for entry and byte for byte.
std::vector<std::string> insertOneByOne(const std::vector<std::string> &entries)
{
    std::vector<std::string> items;
    for (const std::string &entry : entries) {
        const auto pos =
            std::lower_bound(items.begin(), items.end(), entry,
                             [](const std::string &a, const std::string &b) { return lessNoCase(a, b); });
        if (pos != items.end() && equalsNoCase(*pos, entry))
            continue;
        items.insert(pos, entry);
    }
    return items;
}

TEST(SortedUniqueNoCase, GivesTheListOfOneSortedInsertPerEntry)
{
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"lo020101.dat"},
        {"lo020101.dat", "LO020101.DAT", "Lo020001.dat", "lo01FF00.dat"},
        {"LO020101.DAT", "lo020101.dat", "lO020101.dAt"}, // the first spelling stays
        {"b", "A", "a", "B", "c", "C", "a"},
        {"", "", "x", ""},                                   // empty lines are entries too
        {"lo_1.dat", "lo[1.dat", "LO_1.DAT", "lo^1.dat"},    // '_' and '[' sort between the cases
        {"\xC9t\xE9.dat", "\xE9t\xE9.dat", "\xC9T\xC9.DAT"}, // bytes above 127 keep their case
        {"lo02 101.dat", "lo02101.dat", "lo02\t101.dat", "LO02 101.DAT"},
        {"z", "y", "x", "w", "v", "u", "Z", "Y"},
    };
    for (const std::vector<std::string> &entries : cases)
        EXPECT_EQ(sortedUniqueNoCase(entries), insertOneByOne(entries)) << ::testing::PrintToString(entries);
    EXPECT_EQ(sortedUniqueNoCase({"lo020101.dat", "LO020101.DAT", "Lo020001.dat", "lo01FF00.dat"}),
              (std::vector<std::string>{"lo01FF00.dat", "Lo020001.dat", "lo020101.dat"}));

    // Many entries with many equals: every case spelling of short names, in a scrambled order.
    std::vector<std::string> many;
    unsigned state = 12345;
    for (int i = 0; i < 5000; ++i) {
        state = state * 1103515245u + 12345u;
        std::string name = "lo0";
        for (int k = 0; k < 3; ++k)
            name +=
                static_cast<char>(((state >> (8 + 3 * k)) & 1 ? 'A' : 'a') + ((state >> (16 + 2 * k)) & 3));
        many.push_back(name);
    }
    EXPECT_EQ(sortedUniqueNoCase(many), insertOneByOne(many));
}

} // namespace
} // namespace vandor
