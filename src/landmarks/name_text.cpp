/*
 * Words the refusal of a name that the code page cannot hold, and copies accepted bytes into a
 * record's fixed name field.
 */
#include "landmarks/name_text.h"

#include <algorithm>
#include <cstdio>

namespace vandor {

std::string nameRefusedText(const Cp1252Text &conversion)
{
    if (conversion.invalidUtf8)
        return "The name is not valid text; it is left unchanged.";
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(conversion.refused));
    return std::string("The name cannot hold the character ") + code +
           ": landmark names are stored in the Windows-1252 code page, which has no place for it. "
           "The name is left unchanged.";
}

void storeName(lmRec &rec, std::string_view bytes)
{
    const std::size_t n = std::min(bytes.size(), lmRec::kNameSize);
    std::copy_n(bytes.begin(), n, rec.name.begin());
    // A name of exactly 40 bytes gets no terminator; nameLength copes by stopping at the field's
    // size.
    if (n < lmRec::kNameSize)
        rec.name[n] = 0;
}

} // namespace vandor
