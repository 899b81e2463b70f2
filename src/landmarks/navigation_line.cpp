#include "landmarks/navigation_line.h"

#include <charconv>
#include <cstring>

namespace vandor {

std::string navigationLine(int n, const lmRec &rec)
{
    std::string line;
    appendNavigationLine(line, n, rec);
    return line;
}

void appendNavigationLine(std::string &to, int n, const lmRec &rec)
{
    char number[12];
    const std::to_chars_result digits = std::to_chars(number, number + sizeof number, n);
    const void *zero = std::memchr(rec.name.data(), 0, rec.name.size());
    const std::size_t nameLength =
        zero ? static_cast<std::size_t>(static_cast<const char *>(zero) - rec.name.data()) : rec.name.size();
    to.reserve(to.size() + static_cast<std::size_t>(digits.ptr - number) + 1 + nameLength);
    to.append(number, digits.ptr).append(" ").append(rec.name.data(), nameLength);
}

} // namespace vandor
