#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/byte_order.h"

namespace vandor {

// One landmark record: 63 packed little-endian bytes on disk, read and written field by field.
//
// offset  0  id      u16     offset 7  ncord  f32 latitude, degrees north
//         2  unk1    u8             11  ecord  f32 longitude, degrees east
//         3  unk2    u8             15  elev   f32 feet
//         4  lotype  u8             19  rota   f32 degrees
//         5  lonum   u8             23  name   40 bytes, Windows-1252, ends at the first zero
//         6  side    u8                        byte or fills the field
struct lmRec {
    static constexpr std::size_t kSize = 63;
    static constexpr std::size_t kNameSize = 40;

    std::uint16_t id = 0;
    std::uint8_t unk1 = 0;
    std::uint8_t unk2 = 0;
    std::uint8_t lotype = 0;
    std::uint8_t lonum = 0;
    std::uint8_t side = 0;
    float ncord = 0;
    float ecord = 0;
    float elev = 0;
    float rota = 0;
    std::array<char, kNameSize> name{};

    // Active when both coordinates are above zero; a NaN coordinate is not above zero.
    bool isActive() const { return ncord > 0 && ecord > 0; }
    // De-activated records carry both coordinates negated.
    bool isDeactivated() const { return ncord < 0 && ecord < 0; }
    // The name up to its first zero byte, or all 40 bytes when it has none.
    std::string nameText() const;

    void encode(std::uint8_t *out) const;        // writes kSize bytes
    static lmRec decode(const std::uint8_t *in); // reads kSize bytes
    // Decodes `n` consecutive records (n * kSize bytes) and appends them to `out`.
    static void decodeRecords(const std::uint8_t *in, std::size_t n, std::vector<lmRec> &out);

    bool operator==(const lmRec &) const = default;
};

// The length of a record's name: up to its first zero byte, or all 40 bytes when it has none.
inline std::size_t nameLength(const lmRec &rec)
{
    const void *zero = std::memchr(rec.name.data(), 0, rec.name.size());
    return zero ? static_cast<std::size_t>(static_cast<const char *>(zero) - rec.name.data())
                : rec.name.size();
}

// The landmark set: the 100-byte file header and the records. recs[0] is a spare that is never
// drawn or saved; record n (1..count) is recs[n]. Before any file has been read the header is all
// zero bytes and recs is empty.
//
// header offset  0 head (20 bytes)   20 count u16    22 recsize u16   24 head2 (2 bytes)
//               26 mark (16)         42 separator    43 comment (57 bytes)
struct lmT {
    static constexpr std::size_t kHeaderSize = 100;
    static constexpr std::size_t kMaxCount = 65535;

    std::array<std::uint8_t, kHeaderSize> header{};
    std::vector<lmRec> recs;

    std::uint16_t count() const { return readU16(20); }
    void setCount(std::uint16_t n) { writeU16(20, n); }
    std::uint16_t recsize() const { return readU16(22); }
    void setRecsize(std::uint16_t n) { writeU16(22, n); }

    // Number of records held (recs minus the spare element 0).
    std::size_t recordCount() const { return recs.empty() ? 0 : recs.size() - 1; }

    bool operator==(const lmT &) const = default;

private:
    std::uint16_t readU16(std::size_t at) const { return getU16(header.data() + at); }
    void writeU16(std::size_t at, std::uint16_t v) { putU16(header.data() + at, v); }
};

// The two kinds of template the editor works on.
enum class LandmarkKind { Landmarks, Brigades };

const char *kindFilePrefix(LandmarkKind kind); // "lndmrks" / "brigade"
const char *kindExtension(LandmarkKind kind);  // ".mlf" / ".mbf"
const char *kindLoPrefix(LandmarkKind kind);   // "lo02" / "lo01"

// The LO file of a record: the kind's prefix, hexByte(lotype), hexByte(lonum), ".dat"
// (lotype 10, lonum 31 of the landmark kind give "lo020A1F.dat").
std::string loFileName(LandmarkKind kind, std::uint8_t lotype, std::uint8_t lonum);

// The nine landmark type names, indexed by lotype 0..8.
extern const std::array<const char *, 9> kLandmarkTypeNames;

} // namespace vandor
