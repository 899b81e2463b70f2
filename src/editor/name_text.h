#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "landmarks/landmark_record.h"

namespace vandor {

// Record names are Windows-1252 bytes. These helpers let code without the window library turn a
// typed UTF-8 text into those bytes, refusing what the code page cannot hold instead of
// replacing it.

// The result of converting a UTF-8 text to Windows-1252.
struct Cp1252Text {
    std::optional<std::string> bytes; // nothing when the text was refused
    char32_t refused = 0;             // the first character the code page has no place for
    bool invalidUtf8 = false;         // the text was not well-formed UTF-8
};

// Every Unicode character of Windows-1252 becomes its byte. The five bytes the code page leaves
// undefined (81, 8D, 8F, 90, 9D) stand for the control characters of the same number, as Windows
// itself maps them, so every name byte survives the trip to Unicode and back.
Cp1252Text utf8ToCp1252(std::string_view utf8);

// The UTF-8 text of Windows-1252 bytes. Every byte has a character (the undefined five become
// the control characters of their number), so utf8ToCp1252 gives the same bytes back.
std::string cp1252ToUtf8(std::string_view bytes);

// The message for a refused name (ASCII): names the character by its code point.
std::string nameRefusedText(const Cp1252Text &conversion);

// Writes `bytes` into the 40-byte name field: at most 40 bytes, followed by one zero byte when
// shorter. The bytes after that zero byte keep their previous contents, as they are saved.
void storeName(lmRec &rec, std::string_view bytes);

} // namespace vandor
