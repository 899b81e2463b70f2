/*
 * Converts text between Windows-1252 bytes and UTF-8, with single Unicode characters as the step
 * between. Both directions rest on one 32-entry table, indexed to turn a byte into a character and
 * searched to turn a character into a byte. Towards UTF-8 every byte converts; the other way, the
 * first malformed sequence or character without a byte ends the conversion.
 */
#include "common/codepage.h"

#include <array>

namespace vandor {

namespace {

// The characters of bytes 80..9F; every other byte is the Unicode character of its number.
constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Decodes one UTF-8 character at `i`, advancing `i`; nothing for a malformed sequence
// (overlong forms, surrogates and values above U+10FFFF included). Written by hand because the
// core uses no text library and the rule for refusing must be exactly this one.
std::optional<char32_t> decodeUtf8(std::string_view s, std::size_t &i)
{
    const auto lead = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t c = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, c = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, c = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, c = lead & 0x07, least = 0x10000;
    } else {
        return std::nullopt;
    }
    // i + extra is the index of the sequence's last byte, so this keeps the loop below inside the
    // text: a three-byte lead at index 1 of a 3-byte text is refused.
    if (i + static_cast<std::size_t>(extra) >= s.size())
        return std::nullopt;
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80)
            return std::nullopt;
        c = (c << 6) | (b & 0x3F);
    }
    // `least` catches overlong forms: C1 BF decodes to 7F, below the 80 that a two-byte form must
    // reach.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return std::nullopt;
    i += static_cast<std::size_t>(extra) + 1;
    return c;
}

} // namespace

char16_t cp1252Character(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : static_cast<char16_t>(byte);
}

std::optional<char> cp1252Byte(char32_t character)
{
    // U+0080..U+009F must go through the table: U+0081 is found there and gives byte 81, while
    // U+0080 is not, since byte 80 stands for U+20AC.
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return static_cast<char>(character);
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == character)
            return static_cast<char>(0x80 + i);
    return std::nullopt;
}

char *cp1252ToUtf8(std::string_view bytes, char *out)
{
    for (const char b : bytes) {
        const char16_t c = cp1252Character(static_cast<unsigned char>(b));
        // Three bytes are enough, as no table entry exceeds U+2122. Byte 80 becomes U+20AC,
        // written E2 82 AC.
        if (c < 0x80) {
            *out++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *out++ = static_cast<char>(0xC0 | (c >> 6));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            *out++ = static_cast<char>(0xE0 | (c >> 12));
            *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string cp1252ToUtf8(std::string_view bytes)
{
    // Sized for the worst case of three bytes each, then cut to the length written.
    std::string utf8(3 * bytes.size(), '\0');
    utf8.resize(static_cast<std::size_t>(cp1252ToUtf8(bytes, utf8.data()) - utf8.data()));
    return utf8;
}

Cp1252Text utf8ToCp1252(std::string_view utf8)
{
    Cp1252Text result;
    // Collected apart from the result, so that a refusal leaves result.bytes without a value,
    // whereas empty input gives an empty string.
    std::string bytes;
    bytes.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::optional<char32_t> c = decodeUtf8(utf8, i);
        if (!c) {
            result.invalidUtf8 = true;
            return result;
        }
        const std::optional<char> b = cp1252Byte(*c);
        if (!b) {
            result.refused = *c;
            return result;
        }
        bytes.push_back(*b);
    }
    result.bytes = std::move(bytes);
    return result;
}

} // namespace vandor
