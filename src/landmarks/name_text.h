#pragma once

#include <string>
#include <string_view>

#include "common/codepage.h"
#include "landmarks/landmark_record.h"

namespace vandor {

// Record names are Windows-1252 bytes (common/codepage.h turns typed UTF-8 into them). A name the
// code page cannot hold is refused with a message, never changed silently.

// The message for a refused name (ASCII): names the character by its code point.
std::string nameRefusedText(const Cp1252Text &conversion);

// Writes `bytes` into the 40-byte name field: at most 40 bytes, followed by one zero byte when
// shorter. The bytes after that zero byte keep their previous contents, as they are saved.
void storeName(lmRec &rec, std::string_view bytes);

} // namespace vandor
