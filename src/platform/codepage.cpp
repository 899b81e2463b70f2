/*
 * Converts between Qt's UTF-16 text and Windows-1252 bytes, one code unit to one byte, so a
 * successful conversion keeps length and positions.
 */
#include "platform/codepage.h"

#include "common/codepage.h"

namespace vandor {

namespace {

std::optional<char> encodeOne(char16_t c)
{
    // A surrogate (a character outside the code page's plane) is never in the table.
    return cp1252Byte(c);
}

} // namespace

QString fromCp1252(std::string_view bytes)
{
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        text += QChar(cp1252Character(b));
    }
    return text;
}

std::optional<std::string> toCp1252(const QString &text)
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) {
        const std::optional<char> b = encodeOne(c.unicode());
        // Tests whether a byte exists, not its value, so a zero byte would pass.
        if (!b)
            return std::nullopt;
        bytes += *b;
    }
    return bytes;
}

QString firstCharacterOutsideCp1252(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (encodeOne(text[i].unicode()))
            continue;
        // A character beyond the 16-bit range takes two code units; both are returned so that it
        // can be shown whole. A high surrogate at the very end is returned alone.
        if (text[i].isHighSurrogate() && i + 1 < text.size())
            return text.mid(i, 2);
        return text.mid(i, 1);
    }
    return {};
}

} // namespace vandor
