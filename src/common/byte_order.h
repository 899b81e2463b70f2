#pragma once

#include <bit>
#include <cstdint>

namespace vandor {

// The game's files are little-endian whatever the host: every multi-byte field is read and
// written byte by byte through these, never by casting a buffer. Singles are IEEE 754 bits.

inline std::uint16_t getU16(const std::uint8_t *p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline void putU16(std::uint8_t *p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v & 0xFF);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

inline std::uint32_t getU32(const std::uint8_t *p)
{
    // Spelled out rather than looped so that the compiler merges it into one 32-bit load.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline void putU32(std::uint8_t *p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

inline float getF32(const std::uint8_t *p)
{
    return std::bit_cast<float>(getU32(p));
}

inline void putF32(std::uint8_t *p, float f)
{
    putU32(p, std::bit_cast<std::uint32_t>(f));
}

} // namespace vandor
