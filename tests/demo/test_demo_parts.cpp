// The generator's building blocks that the workspace tests cannot see into: the bitmap layout of
// the pictures and the coverage of our tables.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/codepage.h"
#include "demo/bitmap_font.h"
#include "demo/bmp_writer.h"
#include "demo/geo_data.h"
#include "demo/geo_math.h"

namespace {

// The code page table itself is tested with the core (test_codepage); here: every name of our
// tables can be stored.
std::optional<std::string> utf8ToWindows1252(const std::string &utf8)
{
    return vandor::utf8ToCp1252(utf8).bytes;
}

TEST(DemoTables, EveryPlaceAndRiverNameIsStorableAndDrawable)
{
    for (const vandor::demo::Place &p : vandor::demo::places()) {
        const auto name = utf8ToWindows1252(p.name);
        ASSERT_TRUE(name.has_value()) << p.name;
        EXPECT_LE(name->size(), 24u) << p.name; // leaves room for " supply dump" within 39
        EXPECT_TRUE(vandor::demo::BitmapFont::canDraw(*name)) << p.name;
    }
    for (const vandor::demo::River &r : vandor::demo::rivers()) {
        const auto name = utf8ToWindows1252(r.name);
        ASSERT_TRUE(name.has_value()) << r.name;
        EXPECT_TRUE(vandor::demo::BitmapFont::canDraw(*name)) << r.name;
    }
    EXPECT_TRUE(vandor::demo::BitmapFont::canDraw("49\xB0"
                                                  "30'N 2\xB0"
                                                  "E"));
    EXPECT_FALSE(vandor::demo::BitmapFont::canDraw("\x7F"));
}

TEST(DemoFrontLine, SidesOfWellKnownPlaces)
{
    using vandor::demo::FrontLine;
    struct Case {
        const char *what;
        double lat, lon;
        unsigned char side1917;
    };
    const FrontLine front = FrontLine::endOf1917();
    const Case cases[] = {
        {"Lille", 50.629, 3.057, 0},       {"Ypres", 50.851, 2.886, 1},  {"Reims", 49.258, 4.032, 1},
        {"Laon", 49.564, 3.620, 0},        {"Verdun", 49.160, 5.384, 1}, {"Metz", 49.120, 6.176, 0},
        {"Thann", 47.807, 7.103, 1},       {"Colmar", 48.079, 7.358, 0}, {"Paris", 48.857, 2.352, 1},
        {"Dunkirk sea", 51.200, 2.300, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(front.sideOf({c.lat, c.lon}), c.side1917) << c.what;
    // The spring offensives of 1918 took Armentières and Kemmel; Ypres held.
    const FrontLine spring = FrontLine::spring1918();
    EXPECT_EQ(spring.sideOf({50.688, 2.881}), 0);
    EXPECT_EQ(spring.sideOf({50.783, 2.826}), 0);
    EXPECT_EQ(spring.sideOf({50.851, 2.886}), 1);
}

TEST(DemoBitmap, WritesBottomUpBgrRowsPaddedToFourBytes)
{
    vandor::demo::RgbImage image(3, 2, {1, 2, 3});
    image.set(0, 0, {10, 20, 30}); // top-left
    image.set(2, 1, {40, 50, 60}); // bottom-right
    const vandor::Bytes bmp = vandor::demo::encodeBmp24(image);
    const auto u32 = [&](std::size_t at) {
        return bmp[at] | (bmp[at + 1] << 8) | (bmp[at + 2] << 16) |
               (static_cast<unsigned>(bmp[at + 3]) << 24);
    };
    ASSERT_EQ(bmp.size(), 54u + 2 * 12); // rows of 9 bytes padded to 12
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(u32(2), bmp.size());
    EXPECT_EQ(u32(10), 54u);
    EXPECT_EQ(u32(18), 3u);
    EXPECT_EQ(u32(22), 2u);
    EXPECT_EQ(bmp[28], 24);
    // The first row in the file is the bottom one; its last pixel is bottom-right, as B, G, R.
    EXPECT_EQ(bmp[54 + 6], 60);
    EXPECT_EQ(bmp[54 + 7], 50);
    EXPECT_EQ(bmp[54 + 8], 40);
    EXPECT_EQ(bmp[54 + 9], 0); // padding
    EXPECT_EQ(bmp[54 + 12], 30);
    EXPECT_EQ(bmp[54 + 13], 20);
    EXPECT_EQ(bmp[54 + 14], 10);
}

} // namespace
