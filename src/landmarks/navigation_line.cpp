/*
 * Builds a navigation list line; the string-returning form delegates to the appending one, so both
 * give the same text.
 */
#include "landmarks/navigation_line.h"

#include <charconv>

namespace vandor {

std::string navigationLine(int n, const lmRec &rec)
{
    std::string line;
    appendNavigationLine(line, n, rec);
    return line;
}

void appendNavigationLine(std::string &to, int n, const lmRec &rec)
{
    // Twelve characters hold any 32-bit int: ten digits and a sign at most.
    char number[12];
    const std::to_chars_result digits = std::to_chars(number, number + sizeof number, n);
    const std::size_t length = nameLength(rec);
    to.reserve(to.size() + static_cast<std::size_t>(digits.ptr - number) + 1 + length);
    to.append(number, digits.ptr).append(" ").append(rec.name.data(), length);
}

} // namespace vandor
