#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vandor {

// Record names, comments and the lists the editor writes are bytes in the game's 8-bit code page,
// Windows-1252. This is the one table between those bytes and Unicode; the window layer wraps it
// for its own strings and everything else works on UTF-8.
//
// Every byte has a character: the five bytes the code page leaves undefined (81, 8D, 8F, 90, 9D)
// stand for the control characters of the same number, as Windows itself maps them, so any name
// read from a file survives the trip to Unicode and back unchanged.

// The Unicode character of a byte.
char16_t cp1252Character(unsigned char byte);

// The byte of a Unicode character, or nothing when the code page has no place for it.
std::optional<char> cp1252Byte(char32_t character);

// The UTF-8 text of Windows-1252 bytes (never fails).
std::string cp1252ToUtf8(std::string_view bytes);
// The same written at `out`, which has room for three bytes a byte; returns the end of the text.
char *cp1252ToUtf8(std::string_view bytes, char *out);

// The result of converting a UTF-8 text to Windows-1252.
struct Cp1252Text {
    std::optional<std::string> bytes; // nothing when the text was refused
    char32_t refused = 0;             // the first character the code page has no place for
    bool invalidUtf8 = false;         // the text was not well-formed UTF-8
};

// The bytes of a UTF-8 text. A character the code page cannot hold is refused, never replaced,
// and so is text that is not well-formed UTF-8 (cut-off and over-long sequences, surrogates,
// values above U+10FFFF).
Cp1252Text utf8ToCp1252(std::string_view utf8);

} // namespace vandor
