/*
 * Turns landmark records into one text per exchange column and reads such fields back, checking
 * them on the way. On import each row passes through checkRecord, which reads the fields in a
 * fixed order, stops at the first one it refuses and then settles the position against the
 * geometry and the active flag. Once the rows are read, orderRecords puts the records in the
 * places their numbers give. A FieldError holds only the field and the reason; the caller adds the
 * file and the place.
 */
#include "exchange/exchange_fields.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "common/text.h"
#include "landmarks/name_text.h"

namespace vandor::exchange {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// The largest 64-bit value has 20 digits, so the buffer holds any value and to_chars cannot run
// out of room. Assigning to `out` replaces the previous record's text and can reuse its storage.
void putDecimal(std::string &out, std::uint64_t value)
{
    char text[24];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
    out.assign(text, end.ptr);
}

// Takes both letter cases. -1 marks a character that is no hex digit, and callers have to rule it
// out before they combine two digits into a byte.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// For error messages: at most the first 60 bytes are shown, so a message stays short however long
// the refused field is.
std::string quoted(std::string_view text)
{
    std::string out = "'";
    out.append(text.substr(0, 60));
    if (text.size() > 60)
        out += "...";
    return out + "'";
}

// An integer field: a JSON integer, or decimal text without sign or blanks.
std::optional<FieldError> integerField(const FieldValue &v, const char *field, std::uint64_t least,
                                       std::uint64_t most, std::uint64_t &out)
{
    bool ok = false;
    // Set for a signed value or a text with a leading minus, so that -5 is refused as out of range
    // 0..255 and not as something other than a whole number.
    bool negative = false;
    if (v.type == FieldValue::Type::Unsigned) {
        out = v.unsignedValue;
        ok = true;
    } else if (v.type == FieldValue::Type::Signed) {
        negative = true;
    } else if (v.type == FieldValue::Type::Text) {
        const char *end = v.text.data() + v.text.size();
        const std::from_chars_result r = std::from_chars(v.text.data(), end, out);
        // from_chars stops at the first character it cannot use, so the end must be reached as
        // well: "12 " and "1.5" both start with valid digits and are refused here. Leading zeros
        // pass, and "007" is 7.
        ok = !v.text.empty() && r.ec == std::errc() && r.ptr == end;
        negative = !v.text.empty() && v.text.front() == '-';
    }
    if (v.type == FieldValue::Type::Missing)
        return FieldError{field, "missing"};
    if (!ok && !negative)
        return FieldError{field,
                          (v.type == FieldValue::Type::Text ? quoted(v.text) : std::string("the value")) +
                              " is not a whole number"};
    // `negative` is tested first because `out` was not set from the field in that case.
    if (negative || out < least || out > most)
        return FieldError{field, (v.type == FieldValue::Type::Text ? quoted(v.text)
                                  : negative                       ? std::to_string(v.signedValue)
                                                                   : std::to_string(out)) +
                                     " is out of range " + std::to_string(least) + ".." +
                                     std::to_string(most)};
    return std::nullopt;
}

// Takes a JSON boolean, the numbers 0 and 1, and the texts true, false, 1 and 0. Anything else is
// refused, including the number 2 and an empty text.
std::optional<FieldError> booleanField(const FieldValue &v, const char *field, bool &out)
{
    if (v.type == FieldValue::Type::Boolean) {
        out = v.boolean;
        return std::nullopt;
    }
    if (v.type == FieldValue::Type::Unsigned && v.unsignedValue <= 1) {
        out = v.unsignedValue == 1;
        return std::nullopt;
    }
    if (v.type == FieldValue::Type::Text) {
        if (equalsNoCase(v.text, "true") || v.text == "1") {
            out = true;
            return std::nullopt;
        }
        if (equalsNoCase(v.text, "false") || v.text == "0") {
            out = false;
            return std::nullopt;
        }
    }
    if (v.type == FieldValue::Type::Missing)
        return FieldError{field, "missing"};
    return FieldError{field, (v.type == FieldValue::Type::Text ? quoted(v.text) : std::string("the value")) +
                                 " is not true or false"};
}

// An empty text is accepted and differs from a missing field, which is an error. `out` only views
// the characters of v.text, so it must not be used after they are gone.
std::optional<FieldError> textField(const FieldValue &v, const char *field, std::string_view &out)
{
    if (v.type == FieldValue::Type::Missing)
        return FieldError{field, "missing"};
    if (v.type != FieldValue::Type::Text)
        return FieldError{field, "the value is not text"};
    out = v.text;
    return std::nullopt;
}

// The name field: the tail first, in the place it had (it always reached the end of the field),
// then the name and its zero byte over it, as renaming a record in the editor leaves the bytes
// after the new name's zero byte in place.
std::optional<FieldError> storeNameField(std::string_view nameUtf8, std::string_view tailHex, lmRec &rec)
{
    // Plain ASCII is the same bytes in Windows-1252; most names are, and need no conversion.
    const bool ascii = std::all_of(nameUtf8.begin(), nameUtf8.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    const Cp1252Text name = ascii ? Cp1252Text{} : utf8ToCp1252(nameUtf8);
    // `bytes` views either the caller's text or the buffer inside `name`, so `name` has to live
    // until storeName is done. For a text that could not be converted the view is empty, and the
    // two checks below return before it is used.
    const std::string_view bytes = ascii        ? nameUtf8
                                   : name.bytes ? std::string_view(*name.bytes)
                                                : std::string_view();
    if (name.invalidUtf8)
        return FieldError{"name", "the text is not valid UTF-8"};
    if (!ascii && !name.bytes) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(name.refused));
        return FieldError{"name", std::string("the character ") + code +
                                      " has no place in the Windows-1252 code page of landmark names"};
    }
    if (bytes.find('\0') != std::string_view::npos)
        return FieldError{"name", "holds a zero character, which would end the name"};
    if (bytes.size() > lmRec::kNameSize)
        return FieldError{"name", std::to_string(bytes.size()) +
                                      " bytes in Windows-1252, longer than the 40 the field holds"};
    const std::optional<Bytes> tail = parseHex(tailHex);
    if (!tail)
        return FieldError{"name_tail", quoted(tailHex) + " is not hex digits in pairs"};
    // Only an empty name leaves room for 39 bytes: its zero byte takes the first of the 40.
    if (tail->size() > lmRec::kNameSize - 1)
        return FieldError{"name_tail", std::to_string(tail->size()) +
                                           " bytes, longer than the 39 that can follow a name's zero byte"};
    // The tail is aligned to the end of the field: 34 bytes go to offsets 6..39, just behind a
    // 5-byte name at 0..4 and its zero byte at 5. With a shorter tail the gap stays zero from the
    // fill. The name has to be stored last, since a name that has grown since the export takes
    // over the start of the old tail.
    rec.name.fill(0);
    std::copy(tail->begin(), tail->end(), rec.name.end() - static_cast<std::ptrdiff_t>(tail->size()));
    storeName(rec, bytes);
    return std::nullopt;
}

// An lo_file that is not empty must name the record's lotype and lonum (the prefix follows the
// kind and is not checked beyond its form).
std::optional<FieldError> checkLoFile(std::string_view loFile, const lmRec &rec)
{
    if (loFile.empty())
        return std::nullopt;
    // The length is tested first: substr(8) throws on a text shorter than 8 bytes, and the digit
    // range would run past its end.
    const bool form =
        loFile.size() == 12 &&
        (equalsNoCase(loFile.substr(0, 4), "lo01") || equalsNoCase(loFile.substr(0, 4), "lo02")) &&
        equalsNoCase(loFile.substr(8), ".dat") &&
        std::all_of(loFile.begin() + 4, loFile.begin() + 8, [](char c) { return hexValue(c) >= 0; });
    if (!form)
        return FieldError{"lo_file", quoted(loFile) + " is not an LO file name like lo020A1F.dat"};
    // For lo020A1F.dat the digits at 4 give 10 and those at 6 give 31, so the record needs lotype
    // 10 and lonum 31. The form check has already ruled out a -1 from hexValue.
    const auto byteAt = [&](std::size_t at) { return hexValue(loFile[at]) * 16 + hexValue(loFile[at + 1]); };
    if (byteAt(4) != rec.lotype || byteAt(6) != rec.lonum)
        return FieldError{"lo_file", quoted(loFile) + " does not agree with lotype " +
                                         std::to_string(rec.lotype) + " and lonum " +
                                         std::to_string(rec.lonum) +
                                         " (change both, or leave lo_file empty)"};
    return std::nullopt;
}

// The common cases of integerField and singleField, taken without a call that returns an
// optional error: a JSON integer within range, and a JSON number that is a finite single or an
// integer. The others, and every refusal, go through the field readers.
bool plainInteger(const FieldValue &v, std::uint64_t least, std::uint64_t most, std::uint64_t &out)
{
    // False is not yet a refusal: `out` is untouched and the caller goes on to integerField, which
    // may still accept the value, for instance as decimal text.
    if (v.type != FieldValue::Type::Unsigned || v.unsignedValue < least || v.unsignedValue > most)
        return false;
    out = v.unsignedValue;
    return true;
}

bool plainSingle(const FieldValue &v, float &out)
{
    // A NaN is taken here just as singleField takes it. An infinity is left to singleField, which
    // words the refusal.
    if (v.type == FieldValue::Type::Single && !std::isinf(v.single)) {
        out = v.single;
        return true;
    }
    if (v.type == FieldValue::Type::Unsigned) {
        out = static_cast<float>(v.unsignedValue); // as singleField rounds it
        return true;
    }
    return false;
}

// A NaN compares false, so a position with one in either coordinate does not count as active.
bool isActivePosition(float lat, float lon)
{
    return lat > 0 && lon > 0;
}

} // namespace

std::optional<FieldError> singleField(const FieldValue &v, const char *field, float &out)
{
    switch (v.type) {
    case FieldValue::Type::Missing:
        return FieldError{field, "missing"};
    case FieldValue::Type::Single:
        // Written before the test, so after a refusal `out` holds the infinity and must not be
        // used.
        out = v.single;
        // A JSON number never means an infinity (those are written as text): it overflowed.
        if (std::isinf(out))
            return FieldError{field, "the number is beyond the range of a single"};
        return std::nullopt;
    case FieldValue::Type::Unsigned:
        out = static_cast<float>(v.unsignedValue); // rounded once, to the nearest single
        return std::nullopt;
    case FieldValue::Type::Signed:
        // JSON's "-0" is an integer to the parser; the sign is kept.
        out = v.signedValue == 0 ? -0.0f : static_cast<float>(v.signedValue);
        return std::nullopt;
    case FieldValue::Type::Text:
        if (const std::optional<float> f = parseSingle(v.text)) {
            out = *f;
            return std::nullopt;
        }
        return FieldError{field, quoted(v.text) +
                                     " is not a number (a decimal number, Infinity, -Infinity, NaN or "
                                     "NaN: and 8 hex digits) within the range of a single"};
    default:
        return FieldError{field, "the value is not a number"};
    }
}

// The bytes behind the name's zero byte as hex, or an empty text when they are all zero. A 5-byte
// name leaves 34 bytes, written as 68 digits. Trailing zeros are written too, because
// storeNameField finds the tail's place from its length alone.
std::string nameTailText(const lmRec &rec, std::size_t length)
{
    const auto *tail = reinterpret_cast<const std::uint8_t *>(rec.name.data()) + length;
    // The guard keeps the unsigned subtraction from wrapping when the name fills all 40 bytes.
    // Lengths 39 and 40 both leave no tail.
    const std::size_t tailSize = length < lmRec::kNameSize ? lmRec::kNameSize - length - 1 : 0;
    const bool anyTail = std::any_of(tail + 1, tail + 1 + tailSize, [](std::uint8_t b) { return b != 0; });
    return anyTail ? hexText(tail + 1, tailSize) : std::string();
}

// Two upper-case digits a byte, high half first: the bytes 10 and 31 give "0A1F".
std::string hexText(const std::uint8_t *bytes, std::size_t size)
{
    std::string out(2 * size, '0');
    for (std::size_t i = 0; i < size; ++i) {
        out[2 * i] = kHexDigits[bytes[i] >> 4];
        out[2 * i + 1] = kHexDigits[bytes[i] & 0x0F];
    }
    return out;
}

// An empty text gives an empty byte list, not a failure; that is how a record with an empty
// name_tail passes. An odd number of digits or any other character gives nullopt.
std::optional<Bytes> parseHex(std::string_view text)
{
    if (text.size() % 2 != 0)
        return std::nullopt;
    Bytes out(text.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const int high = hexValue(text[2 * i]);
        const int low = hexValue(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        out[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return out;
}

// Every element of `out` is overwritten, so one array can serve record after record. `number` is
// the record's place counted from 1, which the record itself does not hold.
void recordTexts(const lmRec &rec, std::size_t number, LandmarkKind kind,
                 std::array<std::string, kColumnCount> &out)
{
    putDecimal(out[kRecord], number);
    putDecimal(out[kId], rec.id);
    putDecimal(out[kUnk1], rec.unk1);
    putDecimal(out[kUnk2], rec.unk2);
    putDecimal(out[kLotype], rec.lotype);
    putDecimal(out[kLonum], rec.lonum);
    putDecimal(out[kSide], rec.side);
    // Derived from the record and not a value of its own; on import checkRecord turns it back into
    // the signs of the coordinates.
    out[kActive] = rec.isActive() ? "true" : "false";
    out[kLatitude] = singleText(rec.ncord);
    out[kLongitude] = singleText(rec.ecord);
    out[kElevation] = singleText(rec.elev);
    out[kRotation] = singleText(rec.rota);
    // The name and its tail are cut at this same length, so together they account for the whole
    // field.
    const std::size_t length = nameLength(rec);
    out[kName] = cp1252ToUtf8(std::string_view(rec.name.data(), length));
    out[kNameTail] = nameTailText(rec, length);
    out[kLoFile] = loFileName(kind, rec.lotype, rec.lonum);
}

// `out` is filled along the way and is complete only when no error comes back. Without a geometry,
// as for CSV rows, the position comes from the latitude and longitude fields alone.
std::optional<FieldError> checkRecord(const std::array<FieldValue, kColumnCount> &fields,
                                      const std::optional<GeometryPoint> &geometry, CheckedRecord &out)
{
    lmRec &rec = out.rec;
    std::uint64_t v = 0;
    if (!plainInteger(fields[kRecord], 1, lmT::kMaxCount, v))
        if (auto e = integerField(fields[kRecord], "record", 1, lmT::kMaxCount, v))
            return e;
    out.number = static_cast<std::size_t>(v);
    if (!plainInteger(fields[kId], 0, 65535, v))
        if (auto e = integerField(fields[kId], "id", 0, 65535, v))
            return e;
    rec.id = static_cast<std::uint16_t>(v);
    // The loop pairs these with the columns by position, so their order must match kUnk1 to kSide.
    // A mismatch would put values into the wrong bytes without any error.
    std::uint8_t *bytes[] = {&rec.unk1, &rec.unk2, &rec.lotype, &rec.lonum, &rec.side};
    for (std::size_t c = kUnk1; c <= kSide; ++c) {
        if (!plainInteger(fields[c], 0, 255, v))
            if (auto e = integerField(fields[c], kExchangeColumns[c], 0, 255, v))
                return e;
        *bytes[c - kUnk1] = static_cast<std::uint8_t>(v);
    }
    bool active = false;
    if (auto e = booleanField(fields[kActive], "active", active))
        return e;
    // Paired by position with the columns kLatitude to kRotation, like the bytes above; the names
    // are those an error reports.
    const std::pair<float *, const char *> singles[] = {{&rec.ncord, "latitude"},
                                                        {&rec.ecord, "longitude"},
                                                        {&rec.elev, "elevation"},
                                                        {&rec.rota, "rotation"}};
    for (std::size_t c = kLatitude; c <= kRotation; ++c) {
        const auto &[to, field] = singles[c - kLatitude];
        if (!plainSingle(fields[c], *to))
            if (auto e = singleField(fields[c], field, *to))
                return e;
    }
    std::string_view name, tail, loFile;
    if (auto e = textField(fields[kName], "name", name))
        return e;
    if (auto e = textField(fields[kNameTail], "name_tail", tail))
        return e;
    if (auto e = textField(fields[kLoFile], "lo_file", loFile))
        return e;
    if (auto e = storeNameField(name, tail, rec))
        return e;
    // Needs the lotype and lonum stored above, so it cannot move ahead of the byte columns.
    if (auto e = checkLoFile(loFile, rec))
        return e;

    // The position: moved in a GIS tool when the geometry is not where the fields put it.
    const bool moved = geometry && !(geometry->latitude == std::fabs(rec.ncord) &&
                                     geometry->longitude == std::fabs(rec.ecord));
    // The geometry is compared with the coordinates stripped of their signs: an inactive record at
    // -12.5, -30.25 with a geometry of 12.5, 30.25 has not moved. A NaN on either side never
    // compares equal and counts as moved.
    if (moved) {
        if (!isActivePosition(geometry->latitude, geometry->longitude))
            return FieldError{"geometry", "a landmark's position needs a latitude and a longitude above 0"};
        // The geometry replaces both coordinates, and the active field alone decides the sign: a
        // move to 12.5, 30.25 with active false stores -12.5, -30.25.
        rec.ncord = active ? geometry->latitude : -geometry->latitude;
        rec.ecord = active ? geometry->longitude : -geometry->longitude;
    } else if (active && !rec.isActive()) {
        // With active true, -12.5, -30.25 becomes 12.5, 30.25. Dropping the sign cannot help a
        // latitude of 0, so the record is asked again before it is accepted.
        rec.ncord = std::fabs(rec.ncord);
        rec.ecord = std::fabs(rec.ecord);
        if (!rec.isActive())
            return FieldError{"active", "the record has no latitude and longitude above 0 to be active at"};
    } else if (!active && rec.isActive()) {
        rec.ncord = -rec.ncord; // de-activated as the editor does it
        rec.ecord = -rec.ecord;
    }
    // When the active field already agreed with an unmoved position, no branch above ran and the
    // coordinates keep exactly the values read, including the sign of a zero.
    return std::nullopt;
}

// Expects one number per record, each at least 1, as checkRecord ensures; a 0 is not caught here
// and would index before the first element. With n numbers, none above n and none repeated, each
// of 1..n occurs exactly once, so no gap needs a check of its own.
Result<std::vector<lmRec>> orderRecords(std::vector<lmRec> &&records,
                                        const std::vector<std::uint32_t> &numbers,
                                        const std::function<std::string(std::size_t)> &placeOf,
                                        const std::string &fileName)
{
    const std::size_t n = records.size();
    std::vector<bool> taken(n + 1); // one bit a record number: a set's worth is 8 KB
    bool inOrder = true;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t number = numbers[i];
        if (number > n)
            return Error{fileName, placeOf(i) + ", record: " + std::to_string(number) + " is beyond the " +
                                       std::to_string(n) + " records (record numbers run 1.." +
                                       std::to_string(n) + ", each once)"};
        if (taken[number]) {
            // The bits only tell that a number was used, so the earlier record is searched for
            // when the message needs it. It is always found before i.
            const auto first =
                std::find(numbers.begin(), numbers.begin() + static_cast<std::ptrdiff_t>(i), number);
            return Error{fileName, placeOf(i) + ", record: " + std::to_string(number) +
                                       " is also the number of " +
                                       placeOf(static_cast<std::size_t>(first - numbers.begin()))};
        }
        taken[number] = true;
        inOrder = inOrder && number == i + 1;
    }
    // Records already in order are handed back without building a second vector. An empty set ends
    // here too.
    if (inOrder)
        return std::move(records);
    std::vector<lmRec> ordered(n);
    // With the numbers 3, 1, 2 the first record goes to element 2, the second to 0 and the third
    // to 1.
    for (std::size_t i = 0; i < n; ++i)
        ordered[numbers[i] - 1] = records[i];
    return ordered;
}

// `where` is the caller's wording of the place; importCsv passes the line of the first row beyond
// the limit.
Error tooManyRecords(const std::string &fileName, const std::string &where)
{
    return Error{fileName, where + ": more than the 65535 records a landmark file can count"};
}

} // namespace vandor::exchange
