#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "landmarks/landmark_record.h"

namespace vandor {

// The comparison of two landmark sets, the first ("old", the other file in the editor) against
// the second ("new", the open set in the editor): what a modder's edited copy or a game update
// changed, record by record.

enum class DifferenceKind {
    Header,      // a header field (record 0)
    Added,       // only in the second set
    Removed,     // only in the first set
    Moved,       // latitude or longitude differ
    Changed,     // another field differs
    Deactivated, // active in the first, not in the second
    Reactivated, // not active in the first, active in the second
};

// "header", "added", "removed", "moved", "changed", "deactivated", "reactivated".
const char *differenceKindName(DifferenceKind kind);

// How records are paired: by their number (the slot, which the file format addresses them by),
// or the active records by their id (for sets whose order was changed).
enum class MatchBy { Record, Id };

struct Difference {
    // The record number in the second set; for a removed record, in the first (it has none in
    // the second). 0 for the header.
    int record = 0;
    // The record number in the first set; 0 for an added record and for the header.
    int otherRecord = 0;
    DifferenceKind kind = DifferenceKind::Changed;
    // The field: "record" (added, removed, and a slot emptied or filled, which is how a
    // de-activated landmark is saved), "position" (moved), "active" (de- and re-activated in memory),
    // "name", "nametail" (the bytes after the name's terminator), "id", "type", "lofile", "side",
    // "elev", "rota", "unk1", "unk2"; header fields "head", "recsize", "head2", "mark",
    // "separator", "comment", "commenttail", "trailing".
    std::string field;
    // The values as text; names and the comment as Windows-1252 bytes, as the file holds them.
    std::string oldValue;
    std::string newValue;
    // Moved: the distance between the two positions with greatCircleKm, and the bearing from the
    // old position to the new one in degrees clockwise from north (0 .. 360).
    long double km = 0;
    long double bearing = 0;

    bool operator==(const Difference &) const = default;
};

// The bytes a landmark file held after its last whole record (the reader ignores them).
struct ComparedSet {
    const lmT *set = nullptr;
    std::span<const std::uint8_t> trailing;
    std::string name; // names the file in errors ("lndmrks1.mlf")
};

struct CompareOptions {
    MatchBy by = MatchBy::Record;
    LandmarkKind kind = LandmarkKind::Landmarks; // for the LO file names
};

// Every difference of `second` against `first`, sorted by record (the header's first), each
// record's in the order of the fields above. Equal sets give none. Matching by id refuses a set
// in which two active records share an id, with an error naming the id, the file and both
// records; inactive records take no part in that matching.
Result<std::vector<Difference>> compareLandmarkSets(const ComparedSet &first, const ComparedSet &second,
                                                    const CompareOptions &options = {});

// The differences of one record pair (either may be null: added or removed), appended to `out`.
// `record` and `otherRecord` as in Difference.
void compareRecords(const lmRec *first, const lmRec *second, int otherRecord, int record, LandmarkKind kind,
                    std::vector<Difference> &out);

// The initial bearing of the great circle from the first position to the second, degrees
// clockwise from north in 0 .. 360 (0 for one position).
long double initialBearing(long double lat1, long double lon1, long double lat2, long double lon2);

} // namespace vandor
