#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vandor::demo {

// Landmark names are stored in the game's 8-bit Windows code page. Our place tables are written
// in UTF-8 for readability; this turns such a text into Windows-1252 bytes. Nothing when the text
// is not valid UTF-8 or holds a character the code page cannot store: a name is never changed
// silently.
std::optional<std::string> utf8ToWindows1252(std::string_view utf8);

} // namespace vandor::demo
