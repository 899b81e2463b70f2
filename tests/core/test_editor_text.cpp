/*
 * Checks how text typed into the edit boxes is turned into values or refused. Two tables drive the
 * integer and elevation parsers, with a parameterised test body comparing one row at a time.
 * Separate tests cover the wording of the refusals and a locale with a decimal comma. A refusal is
 * a normal result here: parseInteger gives an empty optional, and parseElev gives a kind that
 * tells text that is no number from a number that is too large.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <optional>
#include <string>

#include "editor/edit_mode.h"
#include "editor/integer_text.h"
#include "landmarks/name_text.h"

namespace vandor {
namespace {

// ---------------------------------------------------------------------------------------------
// The integer conversion of the edit boxes.

struct IntegerCase {
    const char *text;
    // Empty when the text must be refused.
    std::optional<std::int32_t> value;
};

class IntegerConversion : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerConversion, AcceptsWholeNumbersOnly)
{
    const IntegerCase &c = GetParam();
    EXPECT_EQ(parseInteger(c.text), c.value) << "'" << c.text << "'";
}

// Blanks may lead but not follow. A sign comes before the $ of a hexadecimal number, so -$10 is
// -16 while $-1 is refused. The limits are those of a signed 32-bit number: $80000000 is refused
// although it has only 32 bits, and leading zeros do not count towards overflow.
INSTANTIATE_TEST_SUITE_P(
    Table, IntegerConversion,
    ::testing::Values(IntegerCase{"5000", 5000}, IntegerCase{"  5", 5}, IntegerCase{"-5", -5},
                      IntegerCase{"+725", 725}, IntegerCase{"007", 7}, IntegerCase{"$1F", 31},
                      IntegerCase{"$0a", 10}, IntegerCase{"$a", 10}, IntegerCase{"-$10", -16},
                      IntegerCase{"2147483647", 2147483647}, IntegerCase{"-2147483648", INT32_MIN},
                      IntegerCase{"$7FFFFFFF", 2147483647}, IntegerCase{"000000000000000000012", 12},
                      // refused
                      IntegerCase{"", std::nullopt}, IntegerCase{" ", std::nullopt},
                      IntegerCase{"5 ", std::nullopt}, IntegerCase{"5a", std::nullopt},
                      IntegerCase{"1.0", std::nullopt}, IntegerCase{"$", std::nullopt},
                      IntegerCase{"$G1", std::nullopt}, IntegerCase{"$-1", std::nullopt},
                      IntegerCase{"$ 1", std::nullopt}, IntegerCase{"0x1F", std::nullopt},
                      IntegerCase{"-", std::nullopt}, IntegerCase{"--1", std::nullopt},
                      IntegerCase{"2147483648", std::nullopt}, IntegerCase{"$80000000", std::nullopt},
                      IntegerCase{"99999999999999999999", std::nullopt}));

// The text is quoted as typed, even when empty. The elevation step and the random angles show this
// same wording when they refuse an amount.
TEST(IntegerConversion, ErrorNamesTheText)
{
    EXPECT_EQ(integerErrorText("$zz"), "'$zz' is not a valid integer value");
    EXPECT_EQ(integerErrorText(""), "'' is not a valid integer value");
}

// ---------------------------------------------------------------------------------------------
// The elevation parser: a decimal number with "." whatever the locale, nothing trailing.

struct ElevCase {
    const char *text;
    std::optional<long double> value; // none: refused
    // Read only when value is empty. The default lets the rows for malformed text leave it out, so
    // just the out-of-range rows name a kind.
    TypedElevation::Kind refusal = TypedElevation::Kind::NotANumber;
};

constexpr auto kOutOfRange = TypedElevation::Kind::OutOfRange;

class ElevationParser : public ::testing::TestWithParam<ElevCase> {};

TEST_P(ElevationParser, AcceptedAndRefusedTexts)
{
    const ElevCase &c = GetParam();
    const TypedElevation got = parseElev(c.text);
    if (c.value) {
        // The kind is asserted first, as the number is worth comparing only if the text was
        // accepted.
        ASSERT_EQ(got.kind, TypedElevation::Kind::Number) << "'" << c.text << "'";
#ifdef _WIN32
        // MinGW's from_chars reads a long double to double precision only; the record's
        // single-precision field gets the same number either way.
        EXPECT_EQ(static_cast<float>(got.value), static_cast<float>(*c.value)) << "'" << c.text << "'";
        // The tolerance is relative, so for an expected zero it is zero too; the comparison has to
        // allow equality for the -0 row to pass.
        EXPECT_LE(std::fabs(got.value - *c.value), std::fabs(*c.value) * 0x1p-52L) << "'" << c.text << "'";
#else
        // Exact equality: where long double is wider than double, a parser that went through
        // double would miss rows such as 1e-50.
        EXPECT_EQ(got.value, *c.value) << "'" << c.text << "'";
#endif
    } else {
        EXPECT_EQ(got.kind, c.refusal) << "'" << c.text << "'";
    }
}

// A float reaches to about 3.4028e38, so 3.4e38 is accepted and 1e39 is out of range. The limit
// applies to large values only: 1e-50 is accepted although a float would round it to 0. Malformed
// text takes precedence over range, so 1e39x is not a number.
INSTANTIATE_TEST_SUITE_P(
    Table, ElevationParser,
    ::testing::Values(
        ElevCase{"250", 250.0L}, ElevCase{" 250", 250.0L}, ElevCase{"      124", 124.0L},
        ElevCase{"-12.5", -12.5L}, ElevCase{"+3", 3.0L}, ElevCase{"1e3", 1000.0L}, ElevCase{"2.5E-1", 0.25L},
        ElevCase{"5.", 5.0L}, ElevCase{".5", 0.5L}, ElevCase{"-0", -0.0L}, ElevCase{"1E+2", 100.0L},
        ElevCase{"3.4e38", 3.4e38L}, ElevCase{"1e-50", 1e-50L},
        // not a number
        ElevCase{"abc", std::nullopt}, ElevCase{"", std::nullopt}, ElevCase{"   ", std::nullopt},
        ElevCase{"250 ", std::nullopt}, ElevCase{"1,5", std::nullopt}, ElevCase{".", std::nullopt},
        ElevCase{"-", std::nullopt}, ElevCase{"1e", std::nullopt}, ElevCase{"e5", std::nullopt},
        ElevCase{"1e+", std::nullopt}, ElevCase{"--1", std::nullopt}, ElevCase{"0x10", std::nullopt},
        ElevCase{"inf", std::nullopt}, ElevCase{"nan", std::nullopt}, ElevCase{"12ft", std::nullopt},
        ElevCase{"1e39x", std::nullopt},
        // numbers that the record's single-precision field cannot hold, or no real at all
        ElevCase{"1e39", std::nullopt, kOutOfRange}, ElevCase{"-4e38", std::nullopt, kOutOfRange},
        ElevCase{"1e5000", std::nullopt, kOutOfRange}, ElevCase{"-1e99999", std::nullopt, kOutOfRange}));

TEST(ElevationParser, PointDoesNotFollowTheLocale)
{
    // A locale whose decimal separator is a comma, when the system has one.
    const char *old = std::setlocale(LC_NUMERIC, nullptr);
    // The text is copied because a later setlocale call may overwrite the string that the pointer
    // refers to.
    const std::string saved = old ? old : "C";
    // A failed setlocale leaves the locale as it was, so the skip needs no restoring.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    const TypedElevation point = parseElev("12.5");
    const TypedElevation comma = parseElev("12,5");
    // The locale belongs to the whole process, so it is put back before the checks, and later
    // tests run under the earlier one.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(point.kind, TypedElevation::Kind::Number);
    EXPECT_EQ(point.value, 12.5L);
    EXPECT_EQ(comma.kind, TypedElevation::Kind::NotANumber);
}

// ---------------------------------------------------------------------------------------------
// Names typed as UTF-8 and stored as Windows-1252 bytes (the conversion itself: test_codepage).

TEST(NameCodePage, RefusalNamesTheCharacter)
{
    // These three bytes are the UTF-8 form of U+4E2D, a character that Windows-1252 lacks, so the
    // conversion fails and its error supplies the code point for the message.
    const std::string text = nameRefusedText(utf8ToCp1252("\xE4\xB8\xAD"));
    EXPECT_NE(text.find("U+4E2D"), std::string::npos) << text;
    EXPECT_NE(text.find("unchanged"), std::string::npos) << text;
}

} // namespace
} // namespace vandor
