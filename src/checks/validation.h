#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "geometry/calibration.h"
#include "geometry/conversions.h"
#include "landmarks/landmark_file.h"
#include "landmarks/landmark_record.h"

namespace vandor {

// Validation: the things the game trips on, found before the game does. Every finding names its
// record (1..count; 0 for the file as a whole), a level, the id of the check that found it and a
// message that starts with the record's list line ("19 Reims trenches: LO file lo020113.dat not
// found in LMdefault").

enum class FindingLevel { Error, Warning, Info };

// "error", "warning", "info".
const char *levelName(FindingLevel level);

struct Finding {
    int record = 0;
    FindingLevel level = FindingLevel::Error;
    std::string check;   // stable id, e.g. "lo-file-missing"; the full list is kCheckIds
    std::string message; // Windows-1252 bytes, like the record names it quotes

    bool operator==(const Finding &) const = default;
};

// The ids of every check, in the order they are listed in the user's guide (docs/user-guide.md).
inline constexpr const char *kCheckIds[] = {
    "lo-file-missing", "type-out-of-range", "type-not-listed", "duplicate-id",    "duplicate-name",
    "off-map",         "position-overflow", "not-finite",      "rotation-range",  "count-mismatch",
    "record-size",     "deactivated",       "half-active",     "symbols-overlap",
};

// viewX(lon, lat, cal, 4000): the column of a position in the frame of zoom 1.00, for a position
// whose conversions fit 32 bits; the same result, computed without an 80-bit cosine wherever that
// cannot change it.
std::int32_t frameColumn(long double lat, long double lon, const MapCalibration &cal);

// The pixel of positions in the frame of zoom 1.00 (viewX and viewY at 4000 x 3000), for positions
// whose conversions fit 32 bits at every view and bitmap the editor shows (the checked view
// conversion at the largest view); nothing for the others. The same results as those conversions,
// computed in 64-bit reals wherever that cannot change them, and by the 80-bit conversions near
// the halves where a rounding could go the other way and far from the map.
class FramePositions {
public:
    explicit FramePositions(const MapCalibration &cal);
    std::optional<PixelPosition> operator()(float lat, float lon) const;

private:
    std::optional<PixelPosition> exact(long double lat, long double lon) const;

    MapCalibration cal_;
    long double stepX_; // the frame's degrees per pixel, as viewX and viewY compute them
    long double stepY_;
    double leftLon_;
    double topLat_;
    double columnsPerDegree_;
    double rowsPerDegree_;
    double inverseCosBaseLat_;
};

// Where a position lies as the position checks see it: its view pixel in the 4000 x 3000 frame of
// zoom 1.00. `fits` is false for a position too far off for the pixel conversions
// ("position-overflow"); `onMap` is true when it fits and its pixel lies inside the frame, the
// map's picture (no "off-map" finding).
struct FramePlacement {
    bool fits = false;
    bool onMap = false;
    std::int32_t x = 0;
    std::int32_t y = 0;
};
FramePlacement framePlacement(long double lat, long double lon, const MapCalibration &cal);

// Which LO files a template folder holds, by kind, type and number, from one listing of the
// folder. A name matches as the LO view matches it: without regard to letter case
// ("LO020A1F.DAT" is the file of type 10, number 31 of a landmark). The listing belongs to the
// folder, not to a check: the editor and lmtool list the folder once and check against the index
// as often as they like.
class LoFileIndex {
public:
    LoFileIndex() = default; // no files
    // Lists `folder` (a missing folder holds no files).
    static LoFileIndex ofFolder(const std::filesystem::path &folder);
    // From the names of a folder's files as folderFileNames lists them.
    static LoFileIndex ofFileNames(const std::vector<std::string> &names);

    bool holds(LandmarkKind kind, std::uint8_t type, std::uint8_t number) const
    {
        const std::size_t bit = bitOf(kind, type, number);
        return (bits_[bit / 64] >> (bit % 64)) & 1u;
    }
    // The bits of one kind's files, bit (type << 8 | number): for a check of many records of one
    // kind.
    const std::uint64_t *bitsOf(LandmarkKind kind) const { return bits_.data() + bitOf(kind, 0, 0) / 64; }

private:
    static std::size_t bitOf(LandmarkKind kind, std::uint8_t type, std::uint8_t number)
    {
        return (kind == LandmarkKind::Brigades ? 0x10000u : 0u) | (std::size_t{type} << 8) | number;
    }
    std::vector<std::uint64_t> bits_ = std::vector<std::uint64_t>(2 * 65536 / 64, 0);
};

// What the checks need beside the records.
struct ValidationSettings {
    LandmarkKind kind = LandmarkKind::Landmarks;
    // The calibration of the set's map: positions are checked in the 4000 x 3000 frame of zoom
    // 1.00.
    MapCalibration calibration;
    // The folder the LO files are looked up in, and how the messages name it ("LMdefault"). No
    // folder: the LO file check is left out.
    std::optional<std::filesystem::path> loFolder;
    std::string loFolderName;
    // The LO files of loFolder, listed once by the caller; none: the validator lists the folder
    // itself when it is made.
    std::shared_ptr<const LoFileIndex> loFiles;
    // The count the file's header held when it was read (LoadedLandmarks::storedCount) and the
    // number of records read; nothing once a save has written the set with the right count.
    std::optional<CountAsRead> countAsRead;
};

// The checks over one set. A full check builds indexes of the set (the records of each id, of each
// name and of each cell of a grid of symbol positions, as lists in record order) and checks every
// record with them; from then on a change of one record is re-checked against those indexes: the
// record itself and the records that shared its id, its name or its click square before or after
// the change, and nothing else.
class Validator {
public:
    explicit Validator(ValidationSettings settings);

    // Checks the header and every record; replaces all findings.
    void checkAll(const lmT &set);
    // Record n changed, or was added at the end of the set: re-checks it and the records it
    // affects, and the header. A set with fewer records than the last check gets a full check.
    void recheckRecord(const lmT &set, int n);

    // Every finding in record order (the whole file's first); within a record in check order.
    std::vector<Finding> findings() const;
    // The findings of one record (0: the whole file).
    const std::vector<Finding> &findingsOf(int n) const;
    std::size_t count(FindingLevel level) const;

    const ValidationSettings &settings() const { return settings_; }

private:
    // What the checks see of a record, and what the indexes hold of it, so that a change can be
    // undone in them.
    struct Indexed {
        bool active = false;
        bool placed = false; // active with a position that fits the conversions
        std::int32_t x = 0;  // view position at zoom 1.00
        std::int32_t y = 0;
        std::uint16_t id = 0;
        std::uint32_t nameHash = 0; // of the name up to its first zero byte
    };

    // The records a record's findings name besides itself: all active records of its id and of
    // its name, itself included, in record order (empty when it is the only one), and the lowest
    // earlier record whose symbol takes the clicks on its own (0: none).
    struct Related {
        std::span<const std::int32_t> sameId;
        std::span<const std::int32_t> sameName;
        int winner = 0;
    };

    // One name shared by `count` active records; `head` the lowest of them, the rest follow in
    // nameNext_. An empty slot has head 0. The names themselves are the records': the indexes
    // keep no copy.
    struct NameSlot {
        std::uint32_t hash = 0;
        std::int32_t head = 0;
        std::int32_t count = 0;
    };

    Indexed indexFor(const lmRec &rec) const;
    bool loFileMissing(const lmRec &rec) const;
    void checkRecord(const lmT &set, int n, const Indexed &ix, const Related &related);
    void setFindings(int n, std::vector<Finding> list);
    void checkHeader(const lmT &set);

    // The indexes.
    void checkIndexed(const lmT &set, int n, std::ptrdiff_t sharedNameSlot);
    std::ptrdiff_t sharedNameSlot(const lmT &set, int n) const;
    void addToIndexes(const lmT &set, int n);
    void removeFromIndexes(int n);
    void collectRelated(int n, std::vector<int> &into) const;
    void indexNames(const lmT &set);
    int clickWinner(int n) const;
    std::size_t nameSlotOf(const lmT &set, int n) const;
    std::size_t nameSlotOf(const lmT &set, int n, std::uint32_t hash) const;
    std::size_t slotHolding(int n) const;
    void dropNameSlot(std::size_t slot);
    const std::int32_t *cellHead(std::int32_t cx, std::int32_t cy) const;
    std::int32_t &cellHeadFor(std::int32_t cx, std::int32_t cy);
    void resizeRecords(std::size_t records);

    ValidationSettings settings_;
    FramePositions framePositions_;
    // The LO files of the folder, and the words of the set's kind in it; nothing without a folder.
    std::shared_ptr<const LoFileIndex> loFiles_;
    std::size_t checkedRecords_ = 0; // the record count of the last check
    bool indexed_ = false;           // whether a check has run: the indexes below hold its set
    std::vector<Indexed> records_;   // per record, element 0 unused
    // The records of one id, of one name and of one grid cell, each a list in record order: the
    // first in a head, the next of record n in the record's entry of the *Next_ arrays (0: none).
    std::vector<std::int32_t> idHead_;  // per id
    std::vector<std::int32_t> idCount_; // per id
    std::vector<std::int32_t> idNext_;
    std::vector<NameSlot> nameSlots_; // open addressing, a power of two at most half full
    std::vector<std::int32_t> nameNext_;
    // During a full check: the records in the order they enter the name table, and per record the
    // slot of its name when another active record has it too (-1 otherwise).
    struct Named {
        std::int32_t record;
        std::uint32_t hash;
    };
    std::vector<Named> nameOrder_;
    std::vector<std::int32_t> sharedName_;
    std::vector<std::int32_t> cellHeads_; // the cells of the frame and the ring around it
    std::unordered_map<std::uint64_t, std::int32_t> farCells_; // the cells beyond that
    std::vector<std::int32_t> cellNext_;
    // The records with findings (0: the whole file's), in record order, each with its findings:
    // a full check appends them in that order; a re-check replaces, adds or drops a record's.
    std::vector<std::pair<int, std::vector<Finding>>> findings_;
    std::size_t counts_[3] = {0, 0, 0};
};

} // namespace vandor
