#pragma once

// The reader of a GeoJSON collection of landmarks, driven by the events of a JSON parser (see
// exchange_geojson_import.cpp): each feature is checked as soon as it ends and only its record is
// kept, since a document tree of 65 535 features would cost many times the file in memory and
// allocations.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/result.h"
#include "exchange/exchange_fields.h"
#include "exchange/landmark_exchange.h"

namespace vandor::exchange {

inline FieldValue typed(FieldValue::Type type)
{
    FieldValue f;
    f.type = type;
    return f;
}

// Where the parser is: the members that matter are read, everything else is passed over.
enum class Frame { Root, Collection, Features, Feature, Properties, Geometry, Coordinates, Vandor, Other };

// The member names the import looks for outside a feature's properties.
enum class Member {
    None,
    Type,
    Features,
    Vandor,
    Properties,
    Geometry,
    Coordinates,
    Header,
    Trailing,
    Mark,
    Comment
};

inline Member memberOf(std::string_view key)
{
    static constexpr std::pair<std::string_view, Member> kNames[] = {
        {"type", Member::Type},         {"features", Member::Features},
        {"vandor", Member::Vandor},     {"properties", Member::Properties},
        {"geometry", Member::Geometry}, {"coordinates", Member::Coordinates},
        {"header", Member::Header},     {"trailing_bytes", Member::Trailing},
        {"mark", Member::Mark},         {"comment", Member::Comment}};
    for (const auto &[name, member] : kNames)
        if (key == name)
            return member;
    return Member::None;
}

inline constexpr std::array<std::string_view, kColumnCount> kColumnNames = [] {
    std::array<std::string_view, kColumnCount> names;
    for (std::size_t c = 0; c < kColumnCount; ++c)
        names[c] = kExchangeColumns[c];
    return names;
}();

// The column of a property's key (kColumnCount for none). Properties mostly come in the export's
// order, so the column after the previous key's is tried first.
inline std::size_t columnOf(std::string_view key, std::size_t previous)
{
    const std::size_t next = previous + 1 < kColumnCount ? previous + 1 : 0;
    if (key == kColumnNames[next])
        return next;
    for (std::size_t c = 0; c < kColumnCount; ++c)
        if (key == kColumnNames[c])
            return c;
    return kColumnCount;
}

// The collection as its events arrive.
class GeoJsonEvents {
public:
    GeoJsonEvents(const std::string &fileName, std::size_t textSize) : fileName_(fileName)
    {
        const std::size_t expected = std::min<std::size_t>(textSize / 200, lmT::kMaxCount);
        records_.reserve(expected);
        numbers_.reserve(expected);
    }

    // The "vandor" member's texts, checked once the whole file is read.
    bool hasVandor = false;
    std::optional<std::string> header, trailing, mark, comment;

    bool null()
    {
        if (top() == Frame::Feature && stack_.back().member == Member::Geometry) {
            hasGeometry_ = false; // a slot with no position
            return true;
        }
        return value(FieldValue::Type::Other, [](FieldValue &) {});
    }
    bool boolean(bool v)
    {
        return value(FieldValue::Type::Boolean, [v](FieldValue &f) { f.boolean = v; });
    }
    bool integer(std::int64_t v)
    {
        return value(FieldValue::Type::Signed, [v](FieldValue &f) { f.signedValue = v; });
    }
    bool unsignedInteger(std::uint64_t v)
    {
        return value(FieldValue::Type::Unsigned, [v](FieldValue &f) { f.unsignedValue = v; });
    }
    bool single(float v)
    {
        return value(FieldValue::Type::Single, [v](FieldValue &f) { f.single = v; });
    }
    bool text(std::string_view v)
    {
        return value(FieldValue::Type::Text, [v](FieldValue &f) { f.text = v; });
    }
    bool other()
    {
        return value(FieldValue::Type::Other, [](FieldValue &) {});
    }

    bool startObject();
    bool key(std::string_view k)
    {
        Level &level = stack_.back();
        // A property's column is looked up once, where its key is read.
        if (level.frame == Frame::Properties)
            level.column = columnOf(k, level.column);
        else
            level.member = memberOf(k);
        return true;
    }
    bool endObject()
    {
        const Frame at = top();
        stack_.pop_back();
        if (at == Frame::Feature)
            endFeature();
        return !error_;
    }
    bool startArray();
    bool endArray()
    {
        stack_.pop_back();
        return !error_;
    }

    // The parser's refusal of the text.
    void fail(const std::string &what) { error_ = Error{fileName_, "not valid JSON: " + what}; }

    // The set, once the parser has passed the whole text.
    Result<ImportedSet> finish();

private:
    struct Level {
        Frame frame;
        Member member = Member::None;      // of the last key, outside properties
        std::size_t column = kColumnCount; // of the last key in a feature's properties; none: kColumnCount
    };

    Frame top() const { return stack_.back().frame; }

    // A value that is not an object or an array. Most are a feature's properties, and go straight
    // into their field; the others are read as a whole by `scalar`.
    template <class Fill> bool value(FieldValue::Type type, Fill fill)
    {
        if (top() != Frame::Properties) {
            FieldValue v = typed(type);
            fill(v);
            return scalar(v);
        }
        const std::size_t c = stack_.back().column;
        if (c == kColumnCount)
            return !error_;
        FieldValue &field = fields_[c];
        field.type = type;
        fill(field);
        if (type == FieldValue::Type::Text) {
            texts_[c].assign(field.text); // the parser's text lasts only for its event
            field.text = texts_[c];
        }
        return !error_;
    }

    bool scalar(const FieldValue &v);

    // Features are counted from 1; each one taken gives one record.
    static std::string placeOf(std::size_t index) { return "feature " + std::to_string(index + 1); }

    bool startFeature();

    void setField(const FieldValue &v)
    {
        const std::size_t c = stack_.back().column;
        if (c == kColumnCount)
            return;
        fields_[c] = v;
        if (v.type == FieldValue::Type::Text) {
            texts_[c].assign(v.text); // the parser's text lasts only for its event
            fields_[c].text = texts_[c];
        }
    }

    void addCoordinate(const FieldValue &v);

    void vandorText(Member member, const FieldValue &v);

    void endFeature();

    const std::string &fileName_;
    std::optional<Error> error_;
    std::vector<lmRec> records_;         // in the order of the features
    std::vector<std::uint32_t> numbers_; // the record number of each
    bool isCollection_ = false;
    bool hasFeatures_ = false;
    std::vector<Level> stack_{{Frame::Root, Member::None, kColumnCount}};
    std::array<FieldValue, kColumnCount> fields_;
    std::array<std::string, kColumnCount> texts_;
    bool hasProperties_ = false, hasGeometry_ = false, hasCoordinates_ = false, coordinatesBad_ = false;
    bool isPoint_ = false; // the geometry's type is "Point"
    std::vector<float> coordinates_;
};

} // namespace vandor::exchange
