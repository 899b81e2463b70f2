#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vandor {

// Fixed-point text of a real: `decimals` digits after the point (none when 0), rounded half away
// from zero at the last digit shown after the value has been reduced to 18 significant digits,
// a leading minus when negative, right-aligned with blanks to at least `width` characters and
// never cut shorter. NaN and the infinities give "Nan", "+Inf", "-Inf". At most 80 characters.
// The point is always "." whatever the user's regional settings.
std::string realToText(long double value, int width, int decimals);

// The same with a chosen decimal separator (the text report uses the user's one).
std::string realToText(long double value, int width, int decimals, std::string_view decimalPoint);

// The byte as two upper-case hexadecimal digits, high digit first.
std::string hexByte(std::uint8_t b);

// A copy with A..Z turned into a..z; every other byte unchanged (names are Windows-1252 bytes).
std::string lowerAscii(std::string_view s);

// Equality without regard to the case of A..Z.
bool equalsNoCase(std::string_view a, std::string_view b);

// Ordering without regard to the case of A..Z (a byte-wise compare of the lowered texts).
bool lessNoCase(std::string_view a, std::string_view b);

// The first text for flag 1, the second for any other flag.
const std::string &pickText(int flag, const std::string &first, const std::string &second);

// Decimal text of an integer, no padding.
std::string decimal(long long value);

// Right-aligns `text` with blanks to at least `width` characters.
std::string padLeft(std::string_view text, std::size_t width);

// The entries sorted without regard to case, an entry equal without regard to case to an
// earlier one dropped (the LO file list of the main window): the list a sorted insert of the
// entries one after another would build, where the first of equal entries stays, built in
// O(n log n) so that a list file of many thousand lines does not stall a map load.
std::vector<std::string> sortedUniqueNoCase(std::vector<std::string> entries);

} // namespace vandor
