#include "common/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace vandor {

namespace {

constexpr int kSignificantDigits = 18;
constexpr std::size_t kMaxRealText = 80;

std::string capped(std::string text)
{
    if (text.size() > kMaxRealText)
        text.resize(kMaxRealText);
    return text;
}

// The 18 significant decimal digits of a positive finite value and the power of ten of the first.
void significantDigits(long double magnitude, std::string &digits, int &exponent)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*Le", kSignificantDigits - 1, magnitude);
    // buf is "d.ddddddddddddddddde+XX"
    digits.clear();
    const char *p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits.push_back(*p);
    exponent = *p == 'e' ? std::atoi(p + 1) : 0;
}

} // namespace

std::string realToText(long double value, int width, int decimals)
{
    return realToText(value, width, decimals, ".");
}

std::string realToText(long double value, int width, int decimals, std::string_view decimalPoint)
{
    const std::size_t w = width > 0 ? static_cast<std::size_t>(width) : 0;
    if (std::isnan(value))
        return capped(padLeft("Nan", w));
    if (std::isinf(value))
        return capped(padLeft(value > 0 ? "+Inf" : "-Inf", w));
    if (decimals < 0)
        decimals = 0;

    // Digits of the value, most significant first; `intDigits` of them stand before the point.
    std::string digits;
    int intDigits = 1;
    const long double magnitude = std::fabs(value);
    if (magnitude != 0) {
        int exponent = 0;
        significantDigits(magnitude, digits, exponent);
        intDigits = exponent + 1;
    }

    // Keep the digits up to the last decimal shown and round half away from zero on the next one.
    const int keep = intDigits + decimals;
    if (keep < static_cast<int>(digits.size())) {
        const bool up = keep >= 0 && digits[static_cast<std::size_t>(keep)] >= '5';
        if (keep <= 0) {
            // Everything shown lies above the first significant digit: the value rounds to zero,
            // or up to one unit of the last place shown.
            digits = (keep == 0 && up) ? "1" : "";
            if (!digits.empty())
                ++intDigits;
        } else {
            digits.resize(static_cast<std::size_t>(keep));
            if (up) {
                int i = keep - 1;
                while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9')
                    digits[static_cast<std::size_t>(i--)] = '0';
                if (i >= 0) {
                    ++digits[static_cast<std::size_t>(i)];
                } else {
                    digits.insert(digits.begin(), '1');
                    ++intDigits;
                }
            }
        }
    }

    // Lay the digits out around the point, filling with zeros.
    auto digitAt = [&](int pos) -> char { // pos 0 = first digit of `digits` at place intDigits-1
        return pos >= 0 && pos < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(pos)]
                                                                 : '0';
    };
    std::string text;
    if (intDigits <= 0 || digits.empty()) {
        text = "0";
    } else {
        for (int i = 0; i < intDigits; ++i)
            text.push_back(digitAt(i));
    }
    std::string fraction;
    for (int d = 0; d < decimals; ++d)
        fraction.push_back(digitAt(intDigits + d));
    const bool nonZero = text.find_first_not_of('0') != std::string::npos ||
                         fraction.find_first_not_of('0') != std::string::npos;
    if (decimals > 0) {
        text.append(decimalPoint);
        text.append(fraction);
    }
    // A negative value that rounds to zero shows as zero: a minus sign on "0.000" would tell a
    // direction that the digits do not carry (and a negated zero coordinate is not negative).
    if (value < 0 && nonZero)
        text.insert(text.begin(), '-');
    return capped(padLeft(text, w));
}

std::string hexByte(std::uint8_t b)
{
    static const char kDigits[] = "0123456789ABCDEF";
    return {kDigits[b >> 4], kDigits[b & 0x0F]};
}

std::string lowerAscii(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

namespace {

// One byte as lowerAscii leaves it, as the unsigned value std::string compares by.
unsigned char lowerByte(char c)
{
    return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
}

} // namespace

// Both compare byte by byte without building lowered copies: the sorted lists compare every
// entry many times.
bool equalsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lowerByte(x) == lowerByte(y); });
}

bool lessNoCase(std::string_view a, std::string_view b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return lowerByte(x) < lowerByte(y); });
}

const std::string &pickText(int flag, const std::string &first, const std::string &second)
{
    return flag == 1 ? first : second;
}

std::string decimal(long long value)
{
    return std::to_string(value);
}

std::string padLeft(std::string_view text, std::size_t width)
{
    std::string out;
    if (text.size() < width)
        out.assign(width - text.size(), ' ');
    out.append(text);
    return out;
}

std::vector<std::string> sortedUniqueNoCase(std::vector<std::string> entries)
{
    // Each entry is lowered once; a stable sort keeps equal entries in the order they came, so the
    // first of each run is the one an insert that drops later equals would have kept.
    std::vector<std::pair<std::string, std::size_t>> keys;
    keys.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        keys.emplace_back(lowerAscii(entries[i]), i);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<std::string> out;
    out.reserve(keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k)
        if (k == 0 || keys[k].first != keys[k - 1].first)
            out.push_back(std::move(entries[keys[k].second]));
    return out;
}

} // namespace vandor
