/*
 * Turns typed text into a signed 32-bit integer in one left-to-right pass, and words the message
 * for refused text. parseInteger moves one index past blanks, sign and "$", then has digitValue
 * judge each remaining character in the base chosen. No state is kept between calls.
 */
#include "editor/integer_text.h"

namespace vandor {

namespace {

int digitValue(char c, int base)
{
    int v = -1;
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    return v < base ? v : -1;
}

} // namespace

std::optional<std::int32_t> parseInteger(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    }
    // Blanks, a lone sign or a lone "$" end here; without this they would read as 0.
    if (i == text.size())
        return std::nullopt;

    // The magnitude is kept below 2^31 + 1 while reading, so leading zeros of any number do not
    // overflow and every longer number is refused.
    constexpr std::int64_t kLimit = std::int64_t{1} << 31;
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const int d = digitValue(text[i], base);
        if (d < 0)
            return std::nullopt;
        // At most 2^31 * 16 + 15, far inside 64 bits, because larger magnitudes have already
        // returned.
        magnitude = magnitude * base + d;
        if (magnitude > kLimit)
            return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    // "2147483648" passes the loop's limit and is refused here, while "-2147483648" fits.
    if (value > INT32_MAX || value < INT32_MIN)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::string integerErrorText(std::string_view text)
{
    return "'" + std::string(text) + "' is not a valid integer value";
}

} // namespace vandor
