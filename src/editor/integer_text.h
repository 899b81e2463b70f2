#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vandor {

// The integer conversion of the edit boxes (amounts, angles, rotations, the LO file's bytes).
// Accepted: optional leading blanks, an optional sign ("+" or "-"), then either decimal digits or
// "$" followed by hexadecimal digits (either case), and nothing after them; the value must fit a
// signed 32-bit integer ("$" values included: "$7FFFFFFF" is the largest, "-$80000000" the
// smallest). Refused: an empty text, blanks at the end, any other character, "0x" prefixes,
// decimal points and values out of range.
std::optional<std::int32_t> parseInteger(std::string_view text);

// The conversion's refusal: "'<text>' is not a valid integer value".
std::string integerErrorText(std::string_view text);

} // namespace vandor
