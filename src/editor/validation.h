#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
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

// The ids of every check, in the order they are listed in the README.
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
    // The count the file's header held when it was read (LoadedLandmarks::storedCount) and the
    // number of records read; nothing once a save has written the set with the right count.
    std::optional<CountAsRead> countAsRead;
};

// The checks over one set. A full check reads every record once and builds indexes (ids, names,
// a grid of symbol positions) in flat arrays, then checks again only the records that may have a
// finding (one that is clean alone and shares no id, name or click square has none); a change
// of one record is then re-checked against those indexes: the record itself and the records that shared its
// id, its name or its click square before or after the change, and nothing else.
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
    // What the indexes hold of a record, so a change can be undone in them.
    struct Indexed {
        bool active = false;
        bool placed = false; // active with a position that fits the conversions
        std::int32_t x = 0;  // view position at zoom 1.00
        std::int32_t y = 0;
        std::uint16_t id = 0;
        std::uint32_t nameHash = 0; // of the name up to its first zero byte
    };

    // One name shared by `count` active records; `head` the lowest of them, the rest follow in
    // nameNext_. An empty slot has head 0. The names themselves are the records': the indexes
    // keep no copy, so a full check touches little memory besides the records.
    struct NameSlot {
        std::uint32_t hash = 0;
        std::int32_t head = 0;
        std::int32_t count = 0;
    };

    Indexed indexFor(const lmRec &rec) const;
    void addToIndexes(const lmT &set, int n);
    void removeFromIndexes(int n);
    void collectRelated(int n, std::vector<int> &into) const;
    void indexNames(const lmT &set);
    // `names`: the slot of the record's name, or none for a name no other active record has.
    void checkRecord(const lmT &set, int n, const NameSlot *names);
    const NameSlot *nameSlotFor(const lmT &set, int n) const;
    int clickWinner(int n) const;
    bool cleanAlone(const lmRec &rec, const Indexed &ix) const;
    void checkHeader(const lmT &set);
    std::size_t nameSlotOf(const lmT &set, int n) const;
    std::size_t nameSlotOf(const lmT &set, int n, std::uint32_t hash) const;
    std::size_t slotHolding(int n) const;
    void dropNameSlot(std::size_t slot);
    const std::int32_t *cellHead(std::int32_t cx, std::int32_t cy) const;
    std::int32_t &cellHeadFor(std::int32_t cx, std::int32_t cy);
    void resizeRecords(std::size_t records);

    ValidationSettings settings_;
    FramePositions framePositions_;
    // Whether the folder holds the LO file of each (type, number) of the set's kind.
    std::vector<bool> loPresent_;
    std::vector<Indexed> indexed_; // per record, element 0 unused
    // The records of one id, of one name and of one grid cell, each a list in record order: the
    // first in a head, the next of record n in the record's entry of the *Next_ arrays (0: none).
    std::vector<std::int32_t> idHead_;  // per id
    std::vector<std::int32_t> idCount_; // per id
    std::vector<std::int32_t> idNext_;
    std::vector<NameSlot> nameSlots_; // open addressing, a power of two at most half full
    std::vector<std::int32_t> nameNext_;
    // During a full check: the records in the order they enter the name table, and per record
    // the slot of its name when another active record has it too (-1 otherwise).
    struct Named {
        std::int32_t record;
        std::uint32_t hash;
    };
    std::vector<Named> nameOrder_;
    std::vector<std::int32_t> sharedName_;
    std::vector<bool> clean_;
    std::vector<std::int32_t> cellHeads_; // the cells of the frame and the ring around it
    std::unordered_map<std::uint64_t, std::int32_t> farCells_; // the cells beyond that
    std::vector<std::int32_t> cellNext_;
    std::vector<std::vector<Finding>> findings_; // per record, element 0 the whole file's
    std::size_t counts_[3] = {0, 0, 0};
};

} // namespace vandor
