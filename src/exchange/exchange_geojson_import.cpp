// GeoJSON import of landmark sets. nlohmann-json's event parser reads the text and words every
// refusal of it as JSON; its events drive one reader of the collection (GeoJsonEvents,
// exchange_geojson_events.h), which keeps each feature's record and no document tree. Numbers
// are read straight as singles, so a decimal is rounded once, to the nearest single.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "exchange/exchange_geojson_events.h"
#include "exchange/landmark_exchange.h"

namespace vandor {

namespace {

using Json =
    nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

// nlohmann-json's events, as the library reads numbers: an integer when it fits 64 bits (signed
// when written with a minus sign, "-0" included), else a single by strtof; one beyond the range
// of a single is a parse error.
class JsonEvents : public nlohmann::json_sax<Json> {
public:
    explicit JsonEvents(exchange::GeoJsonEvents &to) : to_(to) {}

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
    exchange::GeoJsonEvents &to_;
};

} // namespace

Result<ImportedSet> importGeoJson(std::string_view text, const std::string &fileName)
{
    exchange::GeoJsonEvents events(fileName, text.size());
    JsonEvents json(events);
    try {
        Json::sax_parse(text.begin(), text.end(), &json);
    } catch (const Json::exception &e) {
        return Error{fileName, std::string("not valid JSON: ") + e.what()};
    }
    return events.finish();
}

} // namespace vandor
