#pragma once

// What the files of the checks share: the frame the positions are checked in, the grid of click
// squares, and how names are measured, compared and hashed.

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "checks/validation.h"
#include "landmarks/landmark_record.h"

namespace vandor::checking {

// Positions are checked in the frame the map is shown in after a load: zoom 1.00.
constexpr int kFrameWidth = 4000;
constexpr int kFrameHeight = 3000;
// A click hits a symbol within 7 pixels on both axes; the grid's cells are one hit square wide, so
// two symbols close enough to share a click sit in the same or in neighbouring cells.
constexpr int kHitDistance = 8;

// The grid cell of a frame coordinate: v / kHitDistance rounded down, an arithmetic shift (which
// rounds down for negative v too).
inline std::int32_t cellOf(std::int32_t v)
{
    static_assert(kHitDistance == 8);
    return v >> 3;
}

// A grid cell as one key, for the cells beyond the flat array.
inline std::uint64_t cellKey(std::int32_t cx, std::int32_t cy)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(cx)) << 32) |
           static_cast<std::uint32_t>(cy);
}

// The grid's cells in a flat array: the frame's, and a ring of one cell around them, so that the
// neighbours of a symbol on the map never leave the array.
constexpr std::int32_t kGridColumns = kFrameWidth / kHitDistance + 2;
constexpr std::int32_t kGridRows = (kFrameHeight + kHitDistance - 1) / kHitDistance + 2;

// Whether two records have one name (as nameText gives it).
inline bool sameName(const lmRec &a, const lmRec &b)
{
    const std::size_t length = nameLength(a);
    return length == nameLength(b) && std::memcmp(a.name.data(), b.name.data(), length) == 0;
}

// A hash of a record's name up to its first zero byte: the field's bytes from the first zero byte
// on cleared (a mask cut from a row of ones and zeros, byte by byte, so the result is the same
// whatever the byte order), the field folded into two words (bytes 0..7 with 16..23 and 32..39,
// bytes 8..15 with 24..31), each word multiplied by a constant of its own (the length mixed into
// the first). Names that fold alike (two fields whose halves are swapped, say) hash alike: equal
// hashes are no proof, and the names are compared where it matters.
inline std::uint32_t nameHash(const lmRec &rec)
{
    static_assert(lmRec::kNameSize == 40);
    // 40 bytes kept, then 40 cleared: the mask of a name of length L starts at byte 40 - L.
    static constexpr std::array<std::uint8_t, 80> kKeep = [] {
        std::array<std::uint8_t, 80> keep{};
        for (std::size_t i = 0; i < 40; ++i)
            keep[i] = 0xFF;
        return keep;
    }();
    const std::size_t length = nameLength(rec);
    std::uint64_t w[5], keep[5];
    std::memcpy(w, rec.name.data(), sizeof w);
    std::memcpy(keep, kKeep.data() + (40 - length), sizeof keep);
    const std::uint64_t low = (w[0] & keep[0]) ^ (w[2] & keep[2]) ^ (w[4] & keep[4]);
    const std::uint64_t high = (w[1] & keep[1]) ^ (w[3] & keep[3]);
    // The top half of each product depends on every bit of its word.
    const std::uint64_t h = ((low ^ length ^ 0xA0761D6478BD642Fu) * 0xE7037ED1A0B428DBu) ^
                            ((high ^ 0x8EBC6AF09C88C6E3u) * 0x589965CC75374CC3u);
    return static_cast<std::uint32_t>(h >> 32);
}

// The last landmark type the type list offers (0..8).
constexpr int kLastListedType = 8;

} // namespace vandor::checking
