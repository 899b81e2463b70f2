#pragma once

// What the GeoJSON and the CSV exchange share: the column texts of a record on the way out, and
// on the way in the checks that turn the fields of a row or feature into a record.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "exchange/landmark_exchange.h"

namespace vandor::exchange {

inline constexpr std::size_t kColumnCount = kExchangeColumns.size();

enum Column : std::size_t {
    kRecord,
    kId,
    kUnk1,
    kUnk2,
    kLotype,
    kLonum,
    kSide,
    kActive,
    kLatitude,
    kLongitude,
    kElevation,
    kRotation,
    kName,
    kNameTail,
    kLoFile
};

// The column texts of record `number`: integers in decimal, active "true"/"false", singles by
// singleText, the name in UTF-8, the tail in hex. `out` is reused from record to record.
void recordTexts(const lmRec &rec, std::size_t number, LandmarkKind kind,
                 std::array<std::string, kColumnCount> &out);

// The name_tail column: the hex of the field's bytes after the first zero byte (of a name of
// `length` bytes), or empty when they are all zero.
std::string nameTailText(const lmRec &rec, std::size_t length);

// Upper-case hex of bytes, and back (either case; nothing for an odd length or a non-hex digit).
std::string hexText(const std::uint8_t *bytes, std::size_t size);
std::optional<Bytes> parseHex(std::string_view text);

// A field as a format found it. Text (a CSV cell or a JSON string) is read by the text rules;
// JSON numbers and booleans come typed.
struct FieldValue {
    enum class Type { Missing, Text, Signed, Unsigned, Single, Boolean, Other };
    Type type = Type::Missing;
    std::string_view text;
    std::int64_t signedValue = 0; // a JSON integer written with a minus sign ("-0" included)
    std::uint64_t unsignedValue = 0;
    float single = 0;
    bool boolean = false;
};

// Where a field failed, without the place of the row or feature (the format adds it).
struct FieldError {
    std::string field;
    std::string what;
};

// A single field: a JSON number (rounded once to the nearest single; an overflow is refused) or
// text by parseSingle.
std::optional<FieldError> singleField(const FieldValue &v, const char *field, float &out);

// A record as checked, and its record number.
struct CheckedRecord {
    std::size_t number = 0;
    lmRec rec;
};

// The position a GeoJSON geometry gives: longitude and latitude.
struct GeometryPoint {
    float longitude = 0;
    float latitude = 0;
};

// Checks the fields of one row or feature and builds its record into `out`; the first field
// that cannot be stored exactly is refused. `geometry` is the feature's Point (nothing for CSV
// and for a null geometry).
std::optional<FieldError> checkRecord(const std::array<FieldValue, kColumnCount> &fields,
                                      const std::optional<GeometryPoint> &geometry, CheckedRecord &out);

// Puts the records in record order; numbers[i] is the record number of records[i]. Record numbers
// must be 1..N, each once; `placeOf(i)` names the row or feature of records[i] for the refusal.
// Records already in order (as an export writes them) are given back as they are, with no copy.
Result<std::vector<lmRec>> orderRecords(std::vector<lmRec> &&records,
                                        const std::vector<std::uint32_t> &numbers,
                                        const std::function<std::string(std::size_t)> &placeOf,
                                        const std::string &fileName);

// The refusal for a set of more than 65535 records, at the place of the first record too many.
Error tooManyRecords(const std::string &fileName, const std::string &where);

} // namespace vandor::exchange
