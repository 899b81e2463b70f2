/*
 * Checks the conversions between Windows-1252 and UTF-8 against a table and an encoder kept in the
 * tests themselves. The first test takes each of the 256 byte values through the single-character
 * lookups and the text converters in both directions, then converts all of them again as one text.
 * The second asks the reverse lookup for characters that have no byte. The table-driven suite
 * feeds UTF-8 strings to the converter and compares the whole result: the bytes, the character
 * refused and the flag for malformed input. The tests change no shared state, so they can run in
 * any order.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "common/codepage.h"

namespace vandor {
namespace {

// The Unicode characters Windows-1252 gives bytes 80..9F, as Windows maps them (the five bytes
// the code page leaves undefined are the control characters of their own number); every other
// byte is the character of its number.
constexpr std::array<char32_t, 32> kWindows1252High = {
    U'\u20AC', U'\u0081', U'\u201A', U'\u0192', U'\u201E', U'\u2026', U'\u2020', U'\u2021',
    U'\u02C6', U'\u2030', U'\u0160', U'\u2039', U'\u0152', U'\u008D', U'\u017D', U'\u008F',
    U'\u0090', U'\u2018', U'\u2019', U'\u201C', U'\u201D', U'\u2022', U'\u2013', U'\u2014',
    U'\u02DC', U'\u2122', U'\u0161', U'\u203A', U'\u0153', U'\u009D', U'\u017E', U'\u0178'};

char32_t expectedCharacter(int byte)
{
    // The table starts at byte 80, hence the subtraction: 80 reads entry 0 (U+20AC) and 9F reads
    // entry 31 (U+0178), while E9 lies outside the range and stays U+00E9.
    return byte >= 0x80 && byte < 0xA0 ? kWindows1252High[static_cast<std::size_t>(byte - 0x80)]
                                       : static_cast<char32_t>(byte);
}

// UTF-8 of a character below U+10000, written out here so the test does not share the codec's
// own encoder.
std::string utf8Of(char32_t c)
{
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // Three bytes carry 4, 6 and 6 bits: U+20AC gives E2 (2 from the top), 82 (the middle 02)
        // and AC (the low 2C). No fourth length is needed, since the largest character in the
        // table is U+2122.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

TEST(CodePage, EveryByteHasItsCharacterBothWays)
{
    std::string all;
    std::string allUtf8;
    for (int b = 0; b < 256; ++b) {
        // Built with an explicit length so that byte 0 makes a text of one zero byte, not an empty
        // one.
        const std::string byte(1, static_cast<char>(b));
        const char32_t c = expectedCharacter(b);
        EXPECT_EQ(static_cast<char32_t>(cp1252Character(static_cast<unsigned char>(b))), c) << "byte " << b;
        EXPECT_EQ(cp1252Byte(c), std::optional<char>(static_cast<char>(b))) << "byte " << b;
        EXPECT_EQ(cp1252ToUtf8(byte), utf8Of(c)) << "byte " << b;
        EXPECT_EQ(utf8ToCp1252(utf8Of(c)).bytes, std::optional<std::string>(byte)) << "byte " << b;
        all += byte;
        allUtf8 += utf8Of(c);
    }
    // Whole texts, zero byte included, convert the same way.
    EXPECT_EQ(cp1252ToUtf8(all), allUtf8);
    // The lengths differ, 401 bytes of UTF-8 against 256, so a converter that stopped at the zero
    // byte or miscounted a sequence would show here.
    EXPECT_EQ(utf8ToCp1252(allUtf8).bytes, std::optional<std::string>(all));
}

TEST(CodePage, CharactersWithoutAByteAreRefused)
{
    // The C1 controls whose bytes carry printable characters, the first characters past
    // Latin-1, a replacement character, a surrogate and a character beyond the first plane.
    for (const char32_t c : {U'\u0080', U'\u0085', U'\u009F', U'\u0100', U'\u0141', U'\uFFFD',
                             static_cast<char32_t>(0xD800), U'\U0001F600'})
        EXPECT_EQ(cp1252Byte(c), std::nullopt) << static_cast<unsigned>(c);
}

struct CodePageCase {
    const char *label;
    std::string utf8;
    // No value means the conversion failed; an empty string is a success, as the row for empty
    // input expects.
    std::optional<std::string> bytes;
    // The character that has no byte; 0 both when the text converts and when the UTF-8 is
    // malformed, so invalidUtf8 is needed to tell those failures apart.
    char32_t refused;
    bool invalidUtf8;
};

class Utf8ToCodePage : public ::testing::TestWithParam<CodePageCase> {};

TEST_P(Utf8ToCodePage, ConvertsOrRefuses)
{
    const CodePageCase &c = GetParam();
    const Cp1252Text got = utf8ToCp1252(c.utf8);
    EXPECT_EQ(got.bytes, c.bytes);
    EXPECT_EQ(got.refused, c.refused);
    EXPECT_EQ(got.invalidUtf8, c.invalidUtf8);
}

// Malformed rows expect no refused character, even where the bits would spell one: E0 83 A9 would
// be U+00E9 in too many bytes. C2 80 is well formed, so U+0080 is refused instead. With several
// unmappable characters the first is reported: U+0141, not the later U+017A. Literals are split
// before "A" and "d" because a hex escape would swallow those letters as further digits.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf8ToCodePage,
    ::testing::Values(CodePageCase{"Ascii", "Ham", std::string("Ham"), 0, false},
                      CodePageCase{"Latin1", "Ch\xC3\xA2teau-Thierry", std::string("Ch\xE2teau-Thierry"), 0,
                                   false},
                      CodePageCase{"Epernay", "\xC3\x89pernay", std::string("\xC9pernay"), 0, false},
                      // oe lives at 9C, outside Latin-1.
                      CodePageCase{"Crevecoeur", "Cr\xC3\xA8vec\xC5\x93ur",
                                   std::string("Cr\xE8vec\x9C"
                                               "ur"),
                                   0, false},
                      CodePageCase{"EuroAndQuotes", "\xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D \xC5\x92",
                                   std::string("\x80 \x93x\x94 \x8C"), 0, false},
                      CodePageCase{"UndefinedBytesAsControls", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D",
                                   std::string("\x81\x8D\x8F\x90\x9D"), 0, false},
                      CodePageCase{"Empty", "", std::string(), 0, false},
                      CodePageCase{"CjkRefused", "Yp\xE4\xB8\xAD", std::nullopt, U'\u4E2D', false},
                      CodePageCase{"CyrillicRefused", "\xD0\x96", std::nullopt, U'\u0416', false},
                      CodePageCase{"LWithStrokeRefused",
                                   "\xC5\x81\xC3\xB3"
                                   "d\xC5\xBA",
                                   std::nullopt, U'\u0141', false},
                      CodePageCase{"EmojiRefused", "\xF0\x9F\x98\x80", std::nullopt, U'\U0001F600', false},
                      CodePageCase{"C1NotInTheTable", "\xC2\x80", std::nullopt, U'\u0080', false},
                      CodePageCase{"BrokenUtf8", "\xC3", std::nullopt, 0, true},
                      CodePageCase{"LeadWithoutContinuation",
                                   "\xC3"
                                   "A",
                                   std::nullopt, 0, true},
                      CodePageCase{"StrayContinuation", "\x80", std::nullopt, 0, true},
                      CodePageCase{"OverlongUtf8", "\xC0\xAF", std::nullopt, 0, true},
                      CodePageCase{"OverlongThreeBytes", "\xE0\x83\xA9", std::nullopt, 0, true},
                      CodePageCase{"EncodedSurrogate", "\xED\xA0\x80", std::nullopt, 0, true},
                      CodePageCase{"BeyondUnicode", "\xF4\x90\x80\x80", std::nullopt, 0, true}),
    [](const ::testing::TestParamInfo<CodePageCase> &info) { return info.param.label; });

} // namespace
} // namespace vandor
