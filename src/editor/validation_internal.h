#pragma once

// What the files of the checks share: the frame the positions are checked in, the grid of click
// squares, and how names are measured, compared and hashed.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "editor/validation.h"
#include "landmarks/landmark_record.h"

namespace vandor::checking {

// Positions are checked in the frame the map is shown in after a load: zoom 1.00.
constexpr int kFrameWidth = 4000;
constexpr int kFrameHeight = 3000;
// A click hits a symbol within 7 pixels on both axes; the grid's cells are one hit square wide, so
// two symbols close enough to share a click sit in the same or in neighbouring cells.
constexpr int kHitDistance = 8;

// v / d rounded down (d > 0).
inline std::int32_t floorDiv(std::int32_t v, std::int32_t d)
{
    return v >= 0 ? v / d : -((-static_cast<std::int64_t>(v) + d - 1) / d);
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

// The length of a record's name up to its first zero byte.
inline std::size_t nameLength(const lmRec &rec)
{
    const void *zero = std::memchr(rec.name.data(), 0, rec.name.size());
    return zero ? static_cast<std::size_t>(static_cast<const char *>(zero) - rec.name.data())
                : rec.name.size();
}

// Whether two records have one name (as nameText gives it).
inline bool sameName(const lmRec &a, const lmRec &b)
{
    const std::size_t length = nameLength(a);
    return length == nameLength(b) && std::memcmp(a.name.data(), b.name.data(), length) == 0;
}

// A hash of a record's name up to its first zero byte: its five words, the bytes from the first
// zero byte on cleared, mixed.
inline std::uint32_t nameHash(const lmRec &rec)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighs = 0x8080808080808080u;
    std::uint64_t words[lmRec::kNameSize / 8] = {};
    if constexpr (std::endian::native == std::endian::little)
        std::memcpy(words, rec.name.data(), sizeof words);
    else
        std::memcpy(words, rec.name.data(), nameLength(rec)); // the zero byte test below reads lowest first
    std::uint64_t keep = ~std::uint64_t{0};
    std::uint64_t h = 0x9E3779B97F4A7C15u;
    for (std::uint64_t w : words) {
        w &= keep;
        // The lowest byte flagged here is the word's first zero byte (a borrow only flags bytes
        // above a zero byte); the bytes from it on, and every later word, are cleared.
        const std::uint64_t zero = (w - kOnes) & ~w & kHighs;
        if (std::endian::native == std::endian::little && zero != 0 && keep != 0) {
            const int at = std::countr_zero(zero) / 8;
            const std::uint64_t below = at == 0 ? 0 : ~std::uint64_t{0} >> (64 - 8 * at);
            w &= below;
            keep = 0;
        }
        h = (h ^ w) * 0xBF58476D1CE4E5B9u;
        h ^= h >> 31;
    }
    h ^= h >> 29;
    h *= 0x94D049BB133111EBu;
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

// The last landmark type the type list offers (0..8).
constexpr int kLastListedType = 8;

// Whether an active record whose symbol lies at pixel (x, y) of the frame has nothing that the
// checks of the record alone would report (the checks that look at other records aside): the
// findings of checkRecord, mirrored. No LO files: their check is left out.
inline bool cleanAloneRecord(const lmRec &rec, std::int32_t x, std::int32_t y, LandmarkKind kind,
                             const LoFileIndex *loFiles)
{
    return x >= 0 && x < kFrameWidth && y >= 0 && y < kFrameHeight &&
           (loFiles == nullptr || loFiles->holds(kind, rec.lotype, rec.lonum)) &&
           (kind != LandmarkKind::Landmarks || rec.lotype <= kLastListedType) && std::isfinite(rec.ncord) &&
           std::isfinite(rec.ecord) && std::isfinite(rec.elev) && rec.rota >= 0 && rec.rota <= 360;
}

} // namespace vandor::checking
