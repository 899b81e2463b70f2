// GeoJSON export of landmark sets (the import is in exchange_geojson_import.cpp). Writing is
// done here, around nlohmann-json's string escaping: the library prints numbers its
// own way, and a single must appear in its shortest decimal form (std::to_chars) so that GIS
// tools and people read 49.1, not 49.099998474121094, and it still reads back to the same bits.
// Strings with nothing to escape (every LO file name and tail, nearly every name) are written
// as they are, which is what the library writes for them; the others go through the library.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/codepage.h"
#include "exchange/exchange_fields.h"
#include "exchange/landmark_exchange.h"
#include "landmarks/landmark_file.h"

namespace vandor {

namespace {

using namespace exchange;

using Json =
    nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

void appendJsonString(std::string &out, const std::string &utf8)
{
    out += Json(utf8).dump();
}

// A feature is written into a buffer of its largest size, then appended to the text at once:
// the fixed texts are copied by length known when compiled, the numbers written in place.
// The largest feature: about 330 bytes of fixed text, 11 integers and booleans of at most 5
// characters, 6 singles of at most 14 characters and their quotes, a name of 40 bytes escaped
// to at most 6 each, a tail of 78 hex digits and the LO file's 12 characters.
constexpr std::size_t kFeatureRoom = 1024;

template <std::size_t N> char *put(char *at, const char (&text)[N])
{
    std::memcpy(at, text, N - 1);
    return at + N - 1;
}

char *put(char *at, std::string_view text)
{
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

char *putUnsigned(char *at, unsigned value)
{
    return std::to_chars(at, at + 10, value).ptr;
}

// A single as a JSON number when finite (its shortest decimal form, as singleText), else as a
// string in singleText's spelling.
char *putSingle(char *at, float value)
{
    if (std::isfinite(value))
        return std::to_chars(at, at + 32, value).ptr;
    *at++ = '"';
    at = put(at, singleText(value));
    *at++ = '"';
    return at;
}

// Whether the JSON string of Windows-1252 bytes is the bytes' UTF-8 between quotes: no quote,
// backslash or control character below 0x20, the only characters the library escapes.
bool plainJsonText(std::string_view bytes)
{
    return std::none_of(bytes.begin(), bytes.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b < 0x20 || b == '"' || b == '\\';
    });
}

// The JSON string of Windows-1252 bytes: plain text converted in place; text with characters to
// escape written by the library.
char *putName(char *at, std::string_view bytes)
{
    if (!plainJsonText(bytes)) {
        std::string text;
        appendJsonString(text, cp1252ToUtf8(bytes));
        return put(at, text);
    }
    *at++ = '"';
    at = cp1252ToUtf8(bytes, at);
    *at++ = '"';
    return at;
}

// Feature `number` of record `rec`, with the separator before it.
char *putFeature(char *at, const lmRec &rec, std::size_t number, LandmarkKind kind)
{
    at = put(at, number == 1 ? "\n{\"type\":\"Feature\",\"id\":" : ",\n{\"type\":\"Feature\",\"id\":");
    char *const recordText = at;
    at = putUnsigned(at, static_cast<unsigned>(number));
    const std::string_view record(recordText, static_cast<std::size_t>(at - recordText));
    // The coordinates' texts once: the geometry's are the same without the sign.
    char latitude[32], longitude[32];
    const std::string_view latitudeText(latitude,
                                        static_cast<std::size_t>(putSingle(latitude, rec.ncord) - latitude));
    const std::string_view longitudeText(
        longitude, static_cast<std::size_t>(putSingle(longitude, rec.ecord) - longitude));
    at = put(at, ",\"geometry\":");
    if (rec == lmRec{} || !std::isfinite(rec.ncord) || !std::isfinite(rec.ecord)) {
        at = put(at, "null");
    } else {
        const auto unsigned_ = [](std::string_view t) { return t.starts_with('-') ? t.substr(1) : t; };
        at = put(at, "{\"type\":\"Point\",\"coordinates\":[");
        at = put(at, unsigned_(longitudeText));
        *at++ = ',';
        at = put(at, unsigned_(latitudeText));
        at = put(at, "]}");
    }
    at = put(at, ",\"properties\":{\"record\":");
    at = put(at, record);
    at = put(at, ",\"id\":");
    at = putUnsigned(at, rec.id);
    at = put(at, ",\"unk1\":");
    at = putUnsigned(at, rec.unk1);
    at = put(at, ",\"unk2\":");
    at = putUnsigned(at, rec.unk2);
    at = put(at, ",\"lotype\":");
    at = putUnsigned(at, rec.lotype);
    at = put(at, ",\"lonum\":");
    at = putUnsigned(at, rec.lonum);
    at = put(at, ",\"side\":");
    at = putUnsigned(at, rec.side);
    at = rec.isActive() ? put(at, ",\"active\":true,\"latitude\":")
                        : put(at, ",\"active\":false,\"latitude\":");
    at = put(at, latitudeText);
    at = put(at, ",\"longitude\":");
    at = put(at, longitudeText);
    at = put(at, ",\"elevation\":");
    at = putSingle(at, rec.elev);
    at = put(at, ",\"rotation\":");
    at = putSingle(at, rec.rota);
    at = put(at, ",\"name\":");
    const std::size_t length = nameLength(rec);
    at = putName(at, std::string_view(rec.name.data(), length));
    at = put(at, ",\"name_tail\":\"");
    at = put(at, nameTailText(rec, length));
    at = put(at, "\",\"lo_file\":\"");
    at = put(at, loFileName(kind, rec.lotype, rec.lonum));
    return put(at, "\"}}");
}

} // namespace

std::string exportGeoJson(const ExchangeSet &set, LandmarkKind kind)
{
    std::string out;
    out.reserve(512 + set.records.size() * 420);
    out += "{\"type\":\"FeatureCollection\",\n\"vandor\":{\"header\":\"";
    out += hexText(set.header.data(), set.header.size());
    out += "\",\"mark\":";
    appendJsonString(out, cp1252ToUtf8(headerMark(set.header)));
    out += ",\"comment\":";
    appendJsonString(out, cp1252ToUtf8(headerComment(set.header)));
    out += ",\"trailing_bytes\":\"";
    out += hexText(set.trailing.data(), set.trailing.size());
    out += "\"},\n\"features\":[";

    char feature[kFeatureRoom];
    for (std::size_t i = 0; i < set.records.size(); ++i)
        out.append(feature,
                   static_cast<std::size_t>(putFeature(feature, set.records[i], i + 1, kind) - feature));
    out += "\n]}\n";
    return out;
}

} // namespace vandor
