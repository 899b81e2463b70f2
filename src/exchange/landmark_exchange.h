#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_io.h"
#include "common/result.h"
#include "landmarks/landmark_record.h"

namespace vandor {

// Landmark sets leave the editor as GeoJSON (for GIS tools) or CSV (for spreadsheets) and come
// back from them. A record nobody changed outside comes back byte for byte; a changed field is
// stored as the user wrote it, or the whole import is refused naming where and why.
//
// Both formats carry, per record, the columns of kExchangeColumns:
//   record      the record number (1..N); records are written in this order
//   id unk1 unk2 lotype lonum side            the integer fields
//   active      true when both coordinates are above 0
//   latitude longitude elevation rotation     the stored singles, signed (see singleText)
//   name        the name up to its first zero byte, in UTF-8
//   name_tail   the bytes of the 40-byte field after that zero byte, in hex, or empty when
//               they are all zero (a shorter name leaves an older one's tail behind)
//   lo_file     the record's LO file name (informative; an edited one must agree with
//               lotype and lonum)

inline constexpr std::array<const char *, 15> kExchangeColumns = {
    "record",   "id",        "unk1",      "unk2",     "lotype", "lonum",     "side",   "active",
    "latitude", "longitude", "elevation", "rotation", "name",   "name_tail", "lo_file"};

using LandmarkHeader = std::array<std::uint8_t, lmT::kHeaderSize>;

// A landmark file as the exchange formats carry it: the header as the file holds it (its own
// stored count included), the records the file holds, and any bytes after the last whole record
// that the reader takes (a file whose size is not 100 + 63 * count, or whose record size is not
// 63), so that the file can be written back exactly.
struct ExchangeSet {
    LandmarkHeader header{};
    std::vector<lmRec> records; // record n is records[n - 1]
    Bytes trailing;
};

// The exchange view of a landmark file's bytes. The records are those the reader takes that the
// file really holds: slots that the header's count promises beyond the end of the file (the
// reader shows them as zero records) are not part of the file and are not exported. Refused as
// the reader refuses (too short, record size 0, too many records).
Result<ExchangeSet> exchangeSetOfFile(std::span<const std::uint8_t> bytes, const std::string &fileName);

// The exchange view of the set in memory (the editor's export): every record 1..count as held,
// de-activated ones with their negated coordinates.
ExchangeSet exchangeSetOfSet(const lmT &set);

// The landmark file of an exchange set: header, records as held (inactive ones included, not
// zeroed as the editor's save does), trailing bytes.
Bytes landmarkFileBytes(const ExchangeSet &set);

// Writes the landmark file of an exchange set, the bytes of landmarkFileBytes, atomically as
// writeFileAtomically does. The file is encoded and written a piece at a time: a full set's 4 MB
// is never held whole, so no fresh memory is taken for it.
Result<void> writeLandmarkFileOf(const std::filesystem::path &path, const ExchangeSet &set);

// The set the editor works on after an import: the header with its count set to the number of
// records, and the records behind the spare element 0.
lmT landmarkSetOf(const LandmarkHeader &header, const std::vector<lmRec> &records);

// The header a save writes before any file has been read (zeros up to 25, the editor mark, an
// empty comment), with the record size 63 so that the records read back.
LandmarkHeader freshHeader();

// Replaces the comment as the editor's save does: bytes 26..99 blank, the editor mark at 26, the
// comment's first 56 bytes at 43 followed by a zero byte when shorter.
void stampComment(LandmarkHeader &header, std::string_view comment);

// The kind whose LO file prefix a file's records get: brigades for ".mbf" (any letter case),
// landmarks otherwise.
LandmarkKind kindOfFileName(const std::filesystem::path &path);

// The text of a single: its shortest decimal form that reads back to the same 32 bits ("49.25",
// "-0", "1e-45"); the infinities as "Infinity" and "-Infinity"; a NaN as "NaN:" and its 32 bits
// in upper-case hex ("NaN:7FC00000", "NaN:FFC00001"), so that sign and payload survive. JSON has
// no NaN or infinity, so these two go there as strings.
std::string singleText(float value);

// Reads a single written by singleText, or any decimal number (rounded once, to the nearest
// single), or "NaN" (the quiet NaN 7FC00000). Nothing for other text or for a number beyond the
// range of a single.
std::optional<float> parseSingle(std::string_view text);

// Export. `kind` decides the LO file prefix of lo_file.
//
// GeoJSON (RFC 7946): a FeatureCollection, one Feature per record and line. The top-level id of
// a feature is its record number (the game's ids repeat); the geometry a Point [longitude,
// latitude] of the absolute coordinates (a de-activated record shows where it was), null for an
// all-zero slot or a coordinate that is not finite. The collection's "vandor" member holds the
// header in hex, its mark and comment as text, and the trailing bytes in hex.
std::string exportGeoJson(const ExchangeSet &set, LandmarkKind kind);

// CSV (RFC 4180, UTF-8, CR LF line ends): one header row with kExchangeColumns, one row per
// record. The header bytes are not in it.
std::string exportCsv(const ExchangeSet &set, LandmarkKind kind);

// What an import brings: the records, and for GeoJSON the header and trailing bytes of its
// "vandor" member when it has one (a GIS tool may drop it).
struct ImportedSet {
    std::optional<LandmarkHeader> header;
    Bytes trailing;
    std::vector<lmRec> records;
};

// Import. Refusals name `fileName`, the feature (GeoJSON, counted from 1) or the physical line
// of the file (CSV, counted from 1), and the field.
//
// The position of a record: the latitude and longitude fields as written, unless the GeoJSON
// geometry differs from their absolute values (moved in a GIS tool), when the geometry's
// position is taken. `active` then decides the signs: an active record gets the position
// above 0, an inactive one the position negated, as de-activating does; a record whose
// `active` disagrees with its coordinates is activated (absolute values, refused when not above
// 0) or de-activated (negated).
Result<ImportedSet> importGeoJson(std::string_view text, const std::string &fileName);
Result<ImportedSet> importCsv(std::string_view text, const std::string &fileName);

// The exchange set an import makes, taking over its records: the imported header and trailing
// bytes, or when the import brings no header, freshHeader counting the records and no trailing
// bytes.
ExchangeSet exchangeSetOfImport(ImportedSet &&imported);

} // namespace vandor
