// GeoJSON import of landmark sets. The file is read with nlohmann-json's event (SAX) parser, with
// singles as its floating-point type so that a decimal is rounded once, straight to the nearest
// single. Each feature is checked as soon as it ends and only its record is kept: a document tree
// of 65 535 features would cost many times the file in memory and allocations.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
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

FieldValue typed(FieldValue::Type type)
{
    FieldValue f;
    f.type = type;
    return f;
}

// Where the parser is: the members that matter are read, everything else is passed over.
enum class Frame { Root, Collection, Features, Feature, Properties, Geometry, Coordinates, Vandor, Other };

class GeoJsonReader : public nlohmann::json_sax<Json> {
public:
    explicit GeoJsonReader(const std::string &fileName) : fileName_(fileName) {}

    std::optional<Error> error;
    ImportedSet imported;
    std::vector<CheckedRecord> records;
    std::vector<std::string> where;
    bool isCollection = false;
    bool hasFeatures = false;

    // The "vandor" member's texts, checked once the whole file is read.
    bool hasVandor = false;
    std::optional<std::string> header, trailing, mark, comment;

    bool null() override
    {
        if (top() == Frame::Feature && stack_.back().key == "geometry") {
            hasGeometry_ = false; // a slot with no position
            return true;
        }
        return scalar(typed(FieldValue::Type::Other));
    }
    bool boolean(bool v) override
    {
        FieldValue f = typed(FieldValue::Type::Boolean);
        f.boolean = v;
        return scalar(f);
    }
    bool number_integer(std::int64_t v) override
    {
        FieldValue f = typed(FieldValue::Type::Signed);
        f.signedValue = v;
        return scalar(f);
    }
    bool number_unsigned(std::uint64_t v) override
    {
        FieldValue f = typed(FieldValue::Type::Unsigned);
        f.unsignedValue = v;
        return scalar(f);
    }
    bool number_float(float v, const std::string &) override
    {
        FieldValue f = typed(FieldValue::Type::Single);
        f.single = v;
        return scalar(f);
    }
    bool string(std::string &v) override
    {
        FieldValue f = typed(FieldValue::Type::Text);
        f.text = v;
        return scalar(f);
    }
    bool binary(Json::binary_t &) override { return scalar(typed(FieldValue::Type::Other)); }

    bool start_object(std::size_t) override
    {
        const Frame at = top();
        const std::string &key = stack_.back().key;
        Frame next = Frame::Other;
        if (at == Frame::Root)
            next = Frame::Collection;
        else if (at == Frame::Collection && key == "vandor")
            next = Frame::Vandor, hasVandor = true;
        else if (at == Frame::Features)
            next = startFeature() ? Frame::Feature : Frame::Other;
        else if (at == Frame::Feature && key == "properties")
            next = Frame::Properties, hasProperties_ = true;
        else if (at == Frame::Feature && key == "geometry")
            next = Frame::Geometry, hasGeometry_ = true;
        else if (at == Frame::Properties)
            setField(typed(FieldValue::Type::Other));
        else if (at == Frame::Coordinates)
            coordinatesBad_ = true;
        stack_.push_back({next, {}, kColumnCount});
        return !error;
    }
    bool key(std::string &k) override
    {
        Level &level = stack_.back();
        level.key = k;
        // A property's column is looked up once, where its key is read.
        if (level.frame == Frame::Properties)
            level.column = columnOf(k);
        return true;
    }
    bool end_object() override
    {
        const Frame at = top();
        stack_.pop_back();
        if (at == Frame::Feature)
            endFeature();
        return !error;
    }
    bool start_array(std::size_t) override
    {
        const Frame at = top();
        const std::string &key = stack_.back().key;
        Frame next = Frame::Other;
        if (at == Frame::Collection && key == "features")
            next = Frame::Features, hasFeatures = true;
        else if (at == Frame::Collection && key == "vandor")
            hasVandor = true;
        else if (at == Frame::Geometry && key == "coordinates")
            next = Frame::Coordinates, hasCoordinates_ = true, coordinates_.clear();
        else if (at == Frame::Properties)
            setField(typed(FieldValue::Type::Other));
        else if (at == Frame::Coordinates)
            coordinatesBad_ = true;
        else if (at == Frame::Features && startFeature())
            endFeature(); // not an object: a feature without properties
        stack_.push_back({next, {}, kColumnCount});
        return !error;
    }
    bool end_array() override
    {
        stack_.pop_back();
        return !error;
    }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &e) override
    {
        error = Error{fileName_, std::string("not valid JSON: ") + e.what()};
        return false;
    }

private:
    struct Level {
        Frame frame;
        std::string key;
        std::size_t column = kColumnCount; // of the key in a feature's properties; none: kColumnCount
    };

    static std::size_t columnOf(std::string_view key)
    {
        for (std::size_t c = 0; c < kColumnCount; ++c)
            if (key == kExchangeColumns[c])
                return c;
        return kColumnCount;
    }

    Frame top() const { return stack_.back().frame; }

    bool scalar(const FieldValue &v)
    {
        const Frame at = top();
        const std::string &key = stack_.back().key;
        if (at == Frame::Collection && key == "type")
            isCollection = v.type == FieldValue::Type::Text && v.text == "FeatureCollection";
        else if (at == Frame::Collection && key == "vandor")
            hasVandor = true;
        else if (at == Frame::Features && startFeature())
            endFeature(); // not an object: a feature without properties
        else if (at == Frame::Feature && key == "properties")
            hasProperties_ = false;
        else if (at == Frame::Feature && key == "geometry")
            hasGeometry_ = true, geometryType_.clear(); // not an object: no Point
        else if (at == Frame::Properties)
            setField(v);
        else if (at == Frame::Geometry && key == "type")
            geometryType_ = v.type == FieldValue::Type::Text ? std::string(v.text) : std::string();
        else if (at == Frame::Geometry && key == "coordinates")
            hasCoordinates_ = true, coordinatesBad_ = true;
        else if (at == Frame::Coordinates)
            addCoordinate(v);
        else if (at == Frame::Vandor)
            vandorText(key, v);
        return !error;
    }

    bool startFeature()
    {
        place_ = "feature " + std::to_string(records.size() + 1);
        if (records.size() >= lmT::kMaxCount) {
            error = tooManyRecords(fileName_, place_);
            return false;
        }
        for (FieldValue &f : fields_)
            f = FieldValue{};
        hasProperties_ = hasGeometry_ = hasCoordinates_ = coordinatesBad_ = false;
        geometryType_.clear();
        coordinates_.clear();
        return true;
    }

    void setField(const FieldValue &v)
    {
        const std::size_t c = stack_.back().column;
        if (c == kColumnCount)
            return;
        texts_[c].assign(v.text);
        fields_[c] = v;
        fields_[c].text = texts_[c];
    }

    void addCoordinate(const FieldValue &v)
    {
        float value = 0;
        if (v.type == FieldValue::Type::Text || singleField(v, "", value) || !std::isfinite(value))
            coordinatesBad_ = true;
        else
            coordinates_.push_back(value);
    }

    void vandorText(const std::string &key, const FieldValue &v)
    {
        std::optional<std::string> *slot = key == "header"           ? &header
                                           : key == "trailing_bytes" ? &trailing
                                           : key == "mark"           ? &mark
                                           : key == "comment"        ? &comment
                                                                     : nullptr;
        if (!slot)
            return;
        // Anything but text is refused below as not being what the header holds.
        *slot = v.type == FieldValue::Type::Text ? std::string(v.text) : std::string("\x01(not text)");
    }

    void endFeature()
    {
        if (!hasProperties_) {
            error = Error{fileName_, place_ + ": no properties"};
            return;
        }
        std::optional<GeometryPoint> point;
        if (hasGeometry_) {
            std::string problem;
            if (geometryType_ != "Point")
                problem = "a landmark is a Point";
            else if (!hasCoordinates_ || coordinates_.size() < 2 || coordinates_.size() > 3)
                problem = coordinatesBad_ ? "the coordinates are not numbers within the range of a single"
                                          : "the Point needs [longitude, latitude]";
            else if (coordinatesBad_)
                problem = "the coordinates are not numbers within the range of a single";
            if (!problem.empty()) {
                error = Error{fileName_, place_ + ", geometry: " + problem};
                return;
            }
            point = GeometryPoint{coordinates_[0], coordinates_[1]};
        }
        CheckedRecord checked;
        if (std::optional<FieldError> e = checkRecord(fields_, point, checked)) {
            error = Error{fileName_, place_ + ", " + e->field + ": " + e->what};
            return;
        }
        records.push_back(checked);
        where.push_back(place_);
    }

    const std::string &fileName_;
    std::vector<Level> stack_{{Frame::Root, {}, kColumnCount}};
    std::string place_;
    std::array<FieldValue, kColumnCount> fields_;
    std::array<std::string, kColumnCount> texts_;
    bool hasProperties_ = false, hasGeometry_ = false, hasCoordinates_ = false, coordinatesBad_ = false;
    std::string geometryType_;
    std::vector<float> coordinates_;
};

// The header and trailing bytes of the "vandor" member. Its mark and comment are there to be
// read; an edited one is refused rather than silently ignored, since the header bytes are what
// is written.
std::optional<Error> takeVandorMember(const GeoJsonReader &reader, ImportedSet &imported,
                                      const std::string &fileName)
{
    auto refuse = [&](const char *field, const std::string &what) {
        return Error{fileName, std::string("vandor.") + field + ": " + what};
    };
    const std::optional<Bytes> bytes = reader.header ? parseHex(*reader.header) : std::nullopt;
    if (!reader.header)
        return refuse("header", "missing (the 100 header bytes in hex)");
    if (!bytes || bytes->size() != lmT::kHeaderSize)
        return refuse("header", "not 100 bytes in hex");
    LandmarkHeader h{};
    std::copy(bytes->begin(), bytes->end(), h.begin());
    imported.header = h;
    if (reader.trailing) {
        const std::optional<Bytes> t = parseHex(*reader.trailing);
        if (!t)
            return refuse("trailing_bytes", "not bytes in hex");
        imported.trailing = *t;
    }
    const auto text = [&](std::size_t from, std::size_t size) {
        return cp1252ToUtf8(std::string_view(reinterpret_cast<const char *>(h.data()) + from, size));
    };
    const std::size_t commentEnd =
        static_cast<std::size_t>(std::find(h.begin() + 43, h.end(), 0) - h.begin());
    const std::pair<const char *, const std::optional<std::string> *> informative[] = {
        {"mark", &reader.mark}, {"comment", &reader.comment}};
    const std::string held[] = {text(26, 16), text(43, commentEnd - 43)};
    for (std::size_t i = 0; i < 2; ++i)
        if (*informative[i].second && **informative[i].second != held[i])
            return refuse(informative[i].first,
                          "does not agree with the header bytes, which are what is written (change the "
                          "header, or replace the comment with the import's comment option)");
    return std::nullopt;
}

} // namespace

Result<ImportedSet> importGeoJson(std::string_view text, const std::string &fileName)
{
    GeoJsonReader reader(fileName);
    reader.records.reserve(std::min<std::size_t>(text.size() / 200, lmT::kMaxCount));
    try {
        Json::sax_parse(text.begin(), text.end(), &reader);
    } catch (const Json::exception &e) {
        return Error{fileName, std::string("not valid JSON: ") + e.what()};
    }
    if (reader.error)
        return *reader.error;
    if (!reader.isCollection || !reader.hasFeatures)
        return Error{fileName, "not a GeoJSON FeatureCollection"};
    ImportedSet imported;
    if (reader.hasVandor)
        if (std::optional<Error> e = takeVandorMember(reader, imported, fileName))
            return *e;
    Result<std::vector<lmRec>> ordered = orderRecords(reader.records, reader.where, fileName);
    if (!ordered)
        return ordered.error();
    imported.records = std::move(ordered).value();
    return imported;
}

} // namespace vandor
