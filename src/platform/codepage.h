#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QString>

namespace vandor {

// Record names, comments and reports are bytes in the game's 8-bit code page (Windows-1252). The
// windows turn them into Unicode to show them and back when the user types, through the one table
// of common/codepage.h. File and folder names are not such texts: they are file-system names and
// go through fileNameText / fileNameFromText (platform/controls.h).

// Every byte has a character: the five bytes Windows-1252 leaves undefined (81, 8D, 8F, 90, 9D)
// map to the control characters of the same number, as Windows itself does.
QString fromCp1252(std::string_view bytes);

// The bytes of `text`, or nothing when a character has no place in the code page; such a
// character is never replaced silently.
std::optional<std::string> toCp1252(const QString &text);

// The first character of `text` that the code page cannot hold (for the refusal message).
QString firstCharacterOutsideCp1252(const QString &text);

} // namespace vandor
