// GeoJSON import of landmark sets: nlohmann-json's reader, and the import as a whole. The events
// of a JSON parser drive one reader of the collection (GeoJsonEvents, exchange_geojson_events.h).
// A decimal is rounded once, straight to the nearest single.
//
// Two parsers feed it (see exchange_geojson_import.h). RapidJSON's reader (the quick one,
// exchange_geojson_quick.cpp) works on the text in memory and hands numbers over as their own
// text; nlohmann-json's lexer, which copies every character of a token twice, took most of an
// import's time. nlohmann-json stays the judge of what is valid JSON and the author of every
// refusal: where the two parsers differ at the edges of RFC 8259 (see QuickEvents) the cost is a
// second reading, never another result.

#include "exchange/exchange_geojson_import.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "exchange/exchange_geojson_events.h"
#include "exchange/landmark_exchange.h"

namespace vandor::exchange {

namespace {

using Json =
    nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

// nlohmann-json's events, as the library reads numbers: an integer when it fits 64 bits (signed
// when written with a minus sign, "-0" included), else a single by strtof; one beyond the range
// of a single is a parse error.
class FullEvents : public nlohmann::json_sax<Json> {
public:
    explicit FullEvents(GeoJsonEvents &to) : to_(to) {}

    bool null() override { return to_.null(); }
    bool boolean(bool v) override { return to_.boolean(v); }
    bool number_integer(std::int64_t v) override { return to_.integer(v); }
    bool number_unsigned(std::uint64_t v) override { return to_.unsignedInteger(v); }
    bool number_float(float v, const std::string &) override { return to_.single(v); }
    bool string(std::string &v) override { return to_.text(v); }
    bool binary(Json::binary_t &) override { return to_.other(); }
    bool start_object(std::size_t) override { return to_.startObject(); }
    bool key(std::string &k) override { return to_.key(k); }
    bool end_object() override { return to_.endObject(); }
    bool start_array(std::size_t) override { return to_.startArray(); }
    bool end_array() override { return to_.endArray(); }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &e) override
    {
        to_.fail(e.what());
        return false;
    }

private:
    GeoJsonEvents &to_;
};

} // namespace

Result<ImportedSet> importGeoJsonFullReader(std::string_view text, const std::string &fileName)
{
    GeoJsonEvents events(fileName, text.size(), false);
    FullEvents full(events);
    try {
        Json::sax_parse(text.begin(), text.end(), &full);
    } catch (const Json::exception &e) {
        return Error{fileName, std::string("not valid JSON: ") + e.what()};
    }
    return events.finish();
}

} // namespace vandor::exchange

namespace vandor {

Result<ImportedSet> importGeoJson(std::string_view text, const std::string &fileName)
{
    if (std::optional<ImportedSet> imported = exchange::importGeoJsonQuickly(text, fileName))
        return std::move(*imported);
    return exchange::importGeoJsonFullReader(text, fileName);
}

} // namespace vandor
