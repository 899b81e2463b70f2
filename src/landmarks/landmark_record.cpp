#include "landmarks/landmark_record.h"

#include <bit>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "common/byte_order.h"
#include "common/text.h"

namespace vandor {

std::string lmRec::nameText() const
{
    return std::string(name.data(), nameLength(*this));
}

void lmRec::encode(std::uint8_t *out) const
{
    putU16(out + 0, id);
    out[2] = unk1;
    out[3] = unk2;
    out[4] = lotype;
    out[5] = lonum;
    out[6] = side;
    putF32(out + 7, ncord);
    putF32(out + 11, ecord);
    putF32(out + 15, elev);
    putF32(out + 19, rota);
    std::memcpy(out + 23, name.data(), kNameSize);
}

namespace {

// Fills the fields of `r` straight from the bytes (no temporary record in between: a large set is
// decoded at close to the speed of a copy).
void decodeFields(const std::uint8_t *in, lmRec &r)
{
    r.id = getU16(in + 0);
    r.unk1 = in[2];
    r.unk2 = in[3];
    r.lotype = in[4];
    r.lonum = in[5];
    r.side = in[6];
    r.ncord = getF32(in + 7);
    r.ecord = getF32(in + 11);
    r.elev = getF32(in + 15);
    r.rota = getF32(in + 19);
    std::memcpy(r.name.data(), in + 23, lmRec::kNameSize);
}

} // namespace

lmRec lmRec::decode(const std::uint8_t *in)
{
    lmRec r;
    decodeFields(in, r);
    return r;
}

// On a little-endian host the record's bytes are the fields' own bytes: 0..6 are id..side and
// 7..62 are the four floats and the name, which lmRec holds in that order after one pad byte. A
// record is then two block copies.
constexpr bool kFieldsAsOnDisk =
    std::endian::native == std::endian::little && std::is_standard_layout_v<lmRec> &&
    std::is_trivially_copyable_v<lmRec> && sizeof(lmRec) == 64 && offsetof(lmRec, side) == 6 &&
    offsetof(lmRec, ncord) == 8 && offsetof(lmRec, ecord) == 12 && offsetof(lmRec, elev) == 16 &&
    offsetof(lmRec, rota) == 20 && offsetof(lmRec, name) == 24;

void lmRec::decodeRecords(const std::uint8_t *in, std::size_t n, std::vector<lmRec> &out)
{
    if constexpr (kFieldsAsOnDisk) {
        for (std::size_t i = 0; i < n; ++i, in += kSize) {
            auto *to = reinterpret_cast<unsigned char *>(&out.emplace_back());
            std::uint64_t head; // id..side and the first byte of ncord, which becomes the pad
            std::memcpy(&head, in, 8);
            head &= 0x00FF'FFFF'FFFF'FFFFu;
            std::memcpy(to, &head, 8);
            std::memcpy(to + 8, in + 7, kSize - 7);
        }
    } else {
        for (std::size_t i = 0; i < n; ++i, in += kSize)
            decodeFields(in, out.emplace_back());
    }
}

static_assert(23 + lmRec::kNameSize == lmRec::kSize, "a landmark record is 63 bytes");

const char *kindFilePrefix(LandmarkKind kind)
{
    return kind == LandmarkKind::Landmarks ? "lndmrks" : "brigade";
}

const char *kindExtension(LandmarkKind kind)
{
    return kind == LandmarkKind::Landmarks ? ".mlf" : ".mbf";
}

const char *kindLoPrefix(LandmarkKind kind)
{
    return kind == LandmarkKind::Landmarks ? "lo02" : "lo01";
}

std::string loFileName(LandmarkKind kind, std::uint8_t lotype, std::uint8_t lonum)
{
    return std::string(kindLoPrefix(kind)) + hexByte(lotype) + hexByte(lonum) + ".dat";
}

const std::array<const char *, 9> kLandmarkTypeNames = {
    "Airfield", "City/Front pos.", "Supply", "Railyard", "Bridge", "Factory", "unused", "Town", "Village"};

} // namespace vandor
