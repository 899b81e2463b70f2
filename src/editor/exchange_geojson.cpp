// GeoJSON export of landmark sets (the import is in exchange_geojson_import.cpp). Writing is
// done here, around nlohmann-json's string escaping: the library prints numbers its
// own way, and a single must appear in its shortest decimal form (std::to_chars) so that GIS
// tools and people read 49.1, not 49.099998474121094, and it still reads back to the same bits.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/codepage.h"
#include "editor/exchange_fields.h"
#include "editor/landmark_exchange.h"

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

} // namespace vandor
