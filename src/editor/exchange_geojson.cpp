// GeoJSON exchange of landmark sets. Reading goes through nlohmann-json with singles as its
// floating-point type, so a decimal in the file is rounded once, straight to the nearest single.
// Writing is done here, around nlohmann-json's string escaping: the library prints numbers its
// own way, and a single must appear in its shortest decimal form (std::to_chars) so that GIS
// tools and people read 49.1, not 49.099998474121094, and it still reads back to the same bits.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/exchange_fields.h"
#include "editor/landmark_exchange.h"
#include "editor/name_text.h"

namespace vandor {

namespace {

using namespace exchange;

using Json =
    nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

void appendJsonString(std::string &out, const std::string &utf8)
{
    out += Json(utf8).dump();
}

bool isSingleColumn(std::size_t c)
{
    return c >= kLatitude && c <= kRotation;
}

// A single is a JSON number when finite, else a string in singleText's spelling.
void appendValue(std::string &out, std::size_t column, const std::string &text, float value)
{
    if (column == kName || column == kNameTail || column == kLoFile ||
        (isSingleColumn(column) && !std::isfinite(value)))
        appendJsonString(out, text);
    else
        out += text;
}

FieldValue fieldOf(const Json *v)
{
    FieldValue f;
    if (!v)
        return f;
    switch (v->type()) {
    case Json::value_t::string:
        f.type = FieldValue::Type::Text;
        f.text = v->get_ref<const std::string &>();
        break;
    case Json::value_t::number_unsigned:
        f.type = FieldValue::Type::Unsigned;
        f.unsignedValue = v->get<std::uint64_t>();
        break;
    case Json::value_t::number_integer:
        f.type = FieldValue::Type::Signed;
        f.signedValue = v->get<std::int64_t>();
        break;
    case Json::value_t::number_float:
        f.type = FieldValue::Type::Single;
        f.single = v->get<float>();
        break;
    case Json::value_t::boolean:
        f.type = FieldValue::Type::Boolean;
        f.boolean = v->get<bool>();
        break;
    default:
        f.type = FieldValue::Type::Other;
        break;
    }
    return f;
}

const Json *member(const Json &object, const char *name)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

// A coordinate of a Point: a number (a GIS tool writes no strings there).
std::optional<float> coordinate(const Json &v)
{
    const FieldValue f = fieldOf(&v);
    float out = 0;
    if (f.type == FieldValue::Type::Text || singleField(f, "", out))
        return std::nullopt;
    return out;
}

// The Point of a feature; nothing for a null geometry. Refused: another geometry type, or a Point
// without two finite coordinates.
std::optional<std::string> readGeometry(const Json &feature, std::optional<GeometryPoint> &point)
{
    const Json *geometry = member(feature, "geometry");
    if (!geometry || geometry->is_null())
        return std::nullopt;
    const Json *type = member(*geometry, "type");
    if (!type || *type != "Point")
        return "a landmark is a Point";
    const Json *coordinates = member(*geometry, "coordinates");
    if (!coordinates || !coordinates->is_array() || coordinates->size() < 2 || coordinates->size() > 3)
        return "the Point needs [longitude, latitude]";
    const std::optional<float> lon = coordinate((*coordinates)[0]);
    const std::optional<float> lat = coordinate((*coordinates)[1]);
    if (!lon || !lat || !std::isfinite(*lon) || !std::isfinite(*lat))
        return "the coordinates are not numbers within the range of a single";
    point = GeometryPoint{*lon, *lat};
    return std::nullopt;
}

// The header and trailing bytes of the "vandor" member. Its mark and comment are there to be
// read; an edited one is refused rather than silently ignored, since the header bytes are what
// is written.
std::optional<Error> readVandorMember(const Json &vandor, ImportedSet &imported, const std::string &fileName)
{
    auto refuse = [&](const char *field, const std::string &what) {
        return Error{fileName, std::string("vandor.") + field + ": " + what};
    };
    const Json *header = member(vandor, "header");
    if (!header || !header->is_string())
        return refuse("header", "missing (the 100 header bytes in hex)");
    const std::optional<Bytes> bytes = parseHex(header->get_ref<const std::string &>());
    if (!bytes || bytes->size() != lmT::kHeaderSize)
        return refuse("header", "not 100 bytes in hex");
    LandmarkHeader h{};
    std::copy(bytes->begin(), bytes->end(), h.begin());
    imported.header = h;
    if (const Json *trailing = member(vandor, "trailing_bytes")) {
        const std::optional<Bytes> t =
            trailing->is_string() ? parseHex(trailing->get_ref<const std::string &>()) : std::nullopt;
        if (!t)
            return refuse("trailing_bytes", "not bytes in hex");
        imported.trailing = *t;
    }
    const auto text = [&](std::size_t from, std::size_t size) {
        return cp1252ToUtf8(std::string_view(reinterpret_cast<const char *>(h.data()) + from, size));
    };
    const std::size_t commentEnd =
        static_cast<std::size_t>(std::find(h.begin() + 43, h.end(), 0) - h.begin());
    const std::pair<const char *, std::string> informative[] = {{"mark", text(26, 16)},
                                                                {"comment", text(43, commentEnd - 43)}};
    for (const auto &[name, held] : informative)
        if (const Json *v = member(vandor, name); v && (!v->is_string() || *v != held))
            return refuse(name, "does not agree with the header bytes, which are what is written (change the "
                                "header, or replace the comment with the import's comment option)");
    return std::nullopt;
}

} // namespace

std::string exportGeoJson(const ExchangeSet &set, LandmarkKind kind)
{
    std::string out;
    out.reserve(512 + set.records.size() * 420);
    out += "{\"type\":\"FeatureCollection\",\n\"vandor\":{\"header\":\"";
    out += hexText(set.header.data(), set.header.size());
    out += "\",\"mark\":";
    const auto *header = reinterpret_cast<const char *>(set.header.data());
    appendJsonString(out, cp1252ToUtf8(std::string_view(header + 26, 16)));
    out += ",\"comment\":";
    const std::size_t commentEnd = static_cast<std::size_t>(
        std::find(set.header.begin() + 43, set.header.end(), 0) - set.header.begin());
    appendJsonString(out, cp1252ToUtf8(std::string_view(header + 43, commentEnd - 43)));
    out += ",\"trailing_bytes\":\"";
    out += hexText(set.trailing.data(), set.trailing.size());
    out += "\"},\n\"features\":[";

    std::array<std::string, kColumnCount> texts;
    for (std::size_t i = 0; i < set.records.size(); ++i) {
        const lmRec &rec = set.records[i];
        recordTexts(rec, i + 1, kind, texts);
        out += i == 0 ? "\n" : ",\n";
        out += "{\"type\":\"Feature\",\"id\":";
        out += texts[kRecord];
        out += ",\"geometry\":";
        if (rec == lmRec{} || !std::isfinite(rec.ncord) || !std::isfinite(rec.ecord)) {
            out += "null";
        } else {
            out += "{\"type\":\"Point\",\"coordinates\":[";
            out += singleText(std::fabs(rec.ecord));
            out += ',';
            out += singleText(std::fabs(rec.ncord));
            out += "]}";
        }
        out += ",\"properties\":{";
        const float singles[] = {rec.ncord, rec.ecord, rec.elev, rec.rota};
        for (std::size_t c = 0; c < kColumnCount; ++c) {
            if (c > 0)
                out += ',';
            out += '"';
            out += kExchangeColumns[c];
            out += "\":";
            appendValue(out, c, texts[c], isSingleColumn(c) ? singles[c - kLatitude] : 0.0f);
        }
        out += "}}";
    }
    out += "\n]}\n";
    return out;
}

Result<ImportedSet> importGeoJson(std::string_view text, const std::string &fileName)
{
    Json doc;
    try {
        doc = Json::parse(text.begin(), text.end());
    } catch (const Json::exception &e) {
        return Error{fileName, std::string("not valid JSON: ") + e.what()};
    }
    const Json *type = member(doc, "type");
    const Json *features = member(doc, "features");
    if (!type || *type != "FeatureCollection" || !features || !features->is_array())
        return Error{fileName, "not a GeoJSON FeatureCollection"};

    ImportedSet imported;
    if (const Json *vandor = member(doc, "vandor"))
        if (std::optional<Error> e = readVandorMember(*vandor, imported, fileName))
            return *e;

    std::vector<CheckedRecord> records;
    std::vector<std::string> where;
    records.reserve(features->size());
    where.reserve(features->size());
    std::array<FieldValue, kColumnCount> fields;
    for (std::size_t i = 0; i < features->size(); ++i) {
        const Json &feature = (*features)[i];
        std::string place = "feature " + std::to_string(i + 1);
        if (i >= lmT::kMaxCount)
            return tooManyRecords(fileName, place);
        const Json *properties = member(feature, "properties");
        if (!properties || !properties->is_object())
            return Error{fileName, place + ": no properties"};
        for (std::size_t c = 0; c < kColumnCount; ++c)
            fields[c] = fieldOf(member(*properties, kExchangeColumns[c]));
        std::optional<GeometryPoint> point;
        if (std::optional<std::string> e = readGeometry(feature, point))
            return Error{fileName, place + ", geometry: " + *e};
        CheckedRecord checked;
        if (std::optional<FieldError> e = checkRecord(fields, point, checked))
            return Error{fileName, place + ", " + e->field + ": " + e->what};
        records.push_back(checked);
        where.push_back(std::move(place));
    }
    Result<std::vector<lmRec>> ordered = orderRecords(records, where, fileName);
    if (!ordered)
        return ordered.error();
    imported.records = std::move(ordered).value();
    return imported;
}

} // namespace vandor
