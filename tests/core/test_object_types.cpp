#include <gtest/gtest.h>

#include <string>

#include "objects/object_types.h"

namespace vandor {
namespace {

struct CellCase {
    int category;
    int subtype;
    const char *text;
    std::size_t length; // stated separately so that a lost leading or trailing blank shows
};

void PrintTo(const CellCase &c, std::ostream *os)
{
    *os << std::hex << c.category << "/" << c.subtype << " -> \"" << c.text << "\"";
}

class LoTypeNameTest : public ::testing::TestWithParam<CellCase> {};

TEST_P(LoTypeNameTest, GivesTheCellTextExactly)
{
    const CellCase &c = GetParam();
    const std::string text =
        loTypeName(static_cast<std::uint8_t>(c.category), static_cast<std::uint8_t>(c.subtype));
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(text.size(), c.length);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, LoTypeNameTest,
    ::testing::Values(
        // Corners of the table, trailing blank kept.
        CellCase{0x00, 0x00, "00 - Flights ", 13}, CellCase{0x14, 0x2A, "14 - City tiles", 15},
        CellCase{0x00, 0x2A, "00 - Flights ", 13}, CellCase{0x14, 0x00, "14 - City tiles", 15},
        // Rows without names of their own hold their category text in every cell.
        CellCase{0x01, 0x2A, "01 - Brigades ", 14}, CellCase{0x04, 0x03, "04 - Soldiers ", 14},
        CellCase{0x05, 0x10, "05 - unknown/Dum1 class", 23}, CellCase{0x0A, 0x02, "0a - Debris", 11},
        CellCase{0x0B, 0x2A, "0b - Projectile class", 21}, CellCase{0x13, 0x05, "13 - Cie infantry", 17},
        // Landmarks: the two longest texts, the last own cell and the first default one.
        CellCase{0x02, 0x00, " aero", 5}, CellCase{0x02, 0x06, " DOES NOT WORK but no DTD", 25},
        CellCase{0x02, 0x09, " DOES NOT WORK but no DTD", 25},
        CellCase{0x02, 0x0B, " lndmrk, DTD in Tarvo", 21}, CellCase{0x02, 0x0C, "02-  Landmarks ", 15},
        CellCase{0x02, 0x2A, "02-  Landmarks ", 15},
        // Aircraft: every column has its own text, with blanks on both sides.
        CellCase{0x03, 0x00, " Fok EIII", 9}, CellCase{0x03, 0x02, "  Albatros C.3  ", 16},
        CellCase{0x03, 0x0C, "  Pfalz D.3         ", 20},
        CellCase{0x03, 0x11, "  unused , int.  Zepplin", 24},
        CellCase{0x03, 0x27, "  Handley Page 0/400  ", 22}, CellCase{0x03, 0x2A, "  Bristol Fighter", 17},
        // Vehicles: the gap at 0B and the default after 10.
        CellCase{0x06, 0x0A, " Train, Passenger Car", 21}, CellCase{0x06, 0x0B, "06 - Vehicles", 13},
        CellCase{0x06, 0x0C, " Train, Flat Car", 16}, CellCase{0x06, 0x10, " Tank, Small German", 19},
        CellCase{0x06, 0x11, "06 - Vehicles", 13},
        // Air defenses and ground forces with their gaps.
        CellCase{0x07, 0x00, "07 - Air Defenses", 17}, CellCase{0x07, 0x04, " Observation Tower", 18},
        CellCase{0x07, 0x05, "07 - Air Defenses", 17}, CellCase{0x07, 0x07, " Flak Gun, German", 17},
        CellCase{0x08, 0x00, "08 - Ground Forces", 18}, CellCase{0x08, 0x01, " MG Nest, Allied", 16},
        CellCase{0x08, 0x03, "08 - Ground Forces", 18}, CellCase{0x08, 0x09, " Artillery, German", 18},
        CellCase{0x08, 0x0A, "08 - Ground Forces", 18},
        // Structures.
        CellCase{0x09, 0x00, " Warehouse", 10}, CellCase{0x09, 0x02, " Hangar, Large", 14},
        CellCase{0x09, 0x0C, "09 - Structures", 15}, CellCase{0x09, 0x0F, "  ==> Orvens Trees ;) ", 22},
        CellCase{0x09, 0x1B, " Factory", 8}, CellCase{0x09, 0x1C, "09 - Structures", 15},
        CellCase{0x09, 0x26, " Bridge, Rail Ramp", 18}, CellCase{0x09, 0x27, "09 - Structures", 15}),
    [](const ::testing::TestParamInfo<CellCase> &info) { return "case" + std::to_string(info.index); });

TEST(LoTypeName, CodesOutsideTheTableShowBothCodes)
{
    EXPECT_EQ(loTypeName(0x15, 0x00), "?? unknown 15/00");
    EXPECT_EQ(loTypeName(0x00, 0x2B), "?? unknown 00/2B");
    EXPECT_EQ(loTypeName(0x14, 0x2B), "?? unknown 14/2B");
    EXPECT_EQ(loTypeName(0x15, 0x2A), "?? unknown 15/2A");
    EXPECT_EQ(loTypeName(0xFF, 0xFF), "?? unknown FF/FF");
}

TEST(LoNames, CategoryTexts)
{
    ASSERT_EQ(loCategories.size(), 21u);
    EXPECT_EQ(loCategories[0x02], "02-  Landmarks ");
    EXPECT_EQ(loCategories[0x0F], "0f - Squadrons");
    EXPECT_EQ(loCategories[0x12], "12 - Fire");
}

// Guards the shape of the whole table: a name put into the wrong row or column, a lost cell or
// a text that the list line would not expect shows up here even where no single cell is checked.
TEST(LoNames, HoldsOneHundredAndSevenOwnTextsOfPrintableAsciiUpToTwentyFiveCharacters)
{
    const LoNameTable table = buildLoNames();
    const int ownPerRow[21] = {0, 0, 12, 43, 0, 0, 16, 3, 8, 25, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    int total = 0;
    for (std::size_t c = 0; c < kLoCategoryCount; ++c) {
        int own = 0;
        for (std::size_t s = 0; s < kLoSubtypeCount; ++s) {
            const std::string &text = table[c][s];
            EXPECT_FALSE(text.empty());
            EXPECT_LE(text.size(), kLoNameMaxLength) << c << "/" << s;
            for (char ch : text)
                EXPECT_TRUE(ch >= 0x20 && ch <= 0x7E) << c << "/" << s;
            if (text != loCategories[c])
                ++own;
        }
        EXPECT_EQ(own, ownPerRow[c]) << "row " << c;
        total += own;
    }
    EXPECT_EQ(total, 107);
}

TEST(LoNames, BuildingTwiceGivesTheSameTable)
{
    const LoNameTable first = buildLoNames();
    const LoNameTable second = buildLoNames();
    EXPECT_EQ(first, second);
    EXPECT_EQ(loNames(), first);
    EXPECT_EQ(&loNames(), &loNames());
}

} // namespace
} // namespace vandor
