// GeoJSON import of landmark sets. The events of a JSON parser drive one reader of the collection
// (GeoJsonEvents): each feature is checked as soon as it ends and only its record is kept, since a
// document tree of 65 535 features would cost many times the file in memory and allocations. A
// decimal is rounded once, straight to the nearest single.
//
// Two parsers feed it (see exchange_geojson_import.h). RapidJSON's reader works on the text in
// memory and hands numbers over as their own text; nlohmann-json's lexer, which copies every
// character of a token twice, took most of an import's time. nlohmann-json stays the judge of
// what is valid JSON and the author of every refusal: where the two parsers differ at the edges
// of RFC 8259 (see QuickEvents) the cost is a second reading, never another result.

#include "editor/exchange_geojson_import.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>
// RapidJSON's plain scans, not its SSE2 ones: the keys and values of a feature are a few bytes
// each, shorter than the 16-byte blocks the SSE2 scans set up for, and the import ran about an
// eighth slower with them.
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include "common/codepage.h"
#include "common/file_io.h"
#include "editor/exchange_fields.h"
#include "editor/landmark_exchange.h"

namespace vandor::exchange {

namespace {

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

// Equality of short texts, compared in place: the keys of a feature are a few bytes each, less
// than the call of a library comparison costs.
bool sameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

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

Member memberOf(std::string_view key)
{
    static constexpr std::pair<std::string_view, Member> kNames[] = {
        {"type", Member::Type},         {"features", Member::Features},
        {"vandor", Member::Vandor},     {"properties", Member::Properties},
        {"geometry", Member::Geometry}, {"coordinates", Member::Coordinates},
        {"header", Member::Header},     {"trailing_bytes", Member::Trailing},
        {"mark", Member::Mark},         {"comment", Member::Comment}};
    for (const auto &[name, member] : kNames)
        if (sameText(key, name))
            return member;
    return Member::None;
}

constexpr std::array<std::string_view, kColumnCount> kColumnNames = [] {
    std::array<std::string_view, kColumnCount> names;
    for (std::size_t c = 0; c < kColumnCount; ++c)
        names[c] = kExchangeColumns[c];
    return names;
}();

// The column of a property's key (kColumnCount for none). Properties mostly come in the export's
// order, so the column after the previous key's is tried first.
std::size_t columnOf(std::string_view key, std::size_t previous)
{
    const std::size_t next = previous + 1 < kColumnCount ? previous + 1 : 0;
    if (sameText(key, kColumnNames[next]))
        return next;
    for (std::size_t c = 0; c < kColumnCount; ++c)
        if (sameText(key, kColumnNames[c]))
            return c;
    return kColumnCount;
}

// The collection as its events arrive, whichever parser sends them.
class GeoJsonEvents {
public:
    // `textsLast`: the texts of the events stay where they are until the parse ends, so a
    // property's text is kept as the parser's own, not copied.
    GeoJsonEvents(const std::string &fileName, std::size_t textSize, bool textsLast)
        : fileName_(fileName), textsLast_(textsLast)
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

    bool startObject()
    {
        const Frame at = top();
        const Member member = stack_.back().member;
        Frame next = Frame::Other;
        if (at == Frame::Root)
            next = Frame::Collection;
        else if (at == Frame::Collection && member == Member::Vandor)
            next = Frame::Vandor, hasVandor = true;
        else if (at == Frame::Features)
            next = startFeature() ? Frame::Feature : Frame::Other;
        else if (at == Frame::Feature && member == Member::Properties)
            next = Frame::Properties, hasProperties_ = true;
        else if (at == Frame::Feature && member == Member::Geometry)
            next = Frame::Geometry, hasGeometry_ = true;
        else if (at == Frame::Properties)
            setField(typed(FieldValue::Type::Other));
        else if (at == Frame::Coordinates)
            coordinatesBad_ = true;
        stack_.push_back({next, Member::None, kColumnCount});
        return !error_;
    }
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
    bool startArray()
    {
        const Frame at = top();
        const Member member = stack_.back().member;
        Frame next = Frame::Other;
        if (at == Frame::Collection && member == Member::Features)
            next = Frame::Features, hasFeatures_ = true;
        else if (at == Frame::Collection && member == Member::Vandor)
            hasVandor = true;
        else if (at == Frame::Geometry && member == Member::Coordinates)
            next = Frame::Coordinates, hasCoordinates_ = true, coordinates_.clear();
        else if (at == Frame::Properties)
            setField(typed(FieldValue::Type::Other));
        else if (at == Frame::Coordinates)
            coordinatesBad_ = true;
        else if (at == Frame::Features && startFeature())
            endFeature(); // not an object: a feature without properties
        stack_.push_back({next, Member::None, kColumnCount});
        return !error_;
    }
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
        if (type == FieldValue::Type::Text && !textsLast_) {
            texts_[c].assign(field.text); // the parser's text lasts only for its event
            field.text = texts_[c];
        }
        return !error_;
    }

    bool scalar(const FieldValue &v)
    {
        const Frame at = top();
        const Member member = stack_.back().member;
        if (at == Frame::Collection && member == Member::Type)
            isCollection_ = v.type == FieldValue::Type::Text && v.text == "FeatureCollection";
        else if (at == Frame::Collection && member == Member::Vandor)
            hasVandor = true;
        else if (at == Frame::Features && startFeature())
            endFeature(); // not an object: a feature without properties
        else if (at == Frame::Feature && member == Member::Properties)
            hasProperties_ = false;
        else if (at == Frame::Feature && member == Member::Geometry)
            hasGeometry_ = true, isPoint_ = false; // not an object: no Point
        else if (at == Frame::Geometry && member == Member::Type)
            isPoint_ = v.type == FieldValue::Type::Text && v.text == "Point";
        else if (at == Frame::Geometry && member == Member::Coordinates)
            hasCoordinates_ = true, coordinatesBad_ = true;
        else if (at == Frame::Coordinates)
            addCoordinate(v);
        else if (at == Frame::Vandor)
            vandorText(member, v);
        return !error_;
    }

    // Features are counted from 1; each one taken gives one record.
    static std::string placeOf(std::size_t index) { return "feature " + std::to_string(index + 1); }

    bool startFeature()
    {
        if (records_.size() >= lmT::kMaxCount) {
            error_ = tooManyRecords(fileName_, placeOf(records_.size()));
            return false;
        }
        for (FieldValue &f : fields_)
            f.type = FieldValue::Type::Missing; // a field is read by its type alone
        hasProperties_ = hasGeometry_ = hasCoordinates_ = coordinatesBad_ = false;
        isPoint_ = false;
        coordinates_.clear();
        return true;
    }

    void setField(const FieldValue &v)
    {
        const std::size_t c = stack_.back().column;
        if (c == kColumnCount)
            return;
        fields_[c] = v;
        if (v.type == FieldValue::Type::Text && !textsLast_) {
            texts_[c].assign(v.text); // the parser's text lasts only for its event
            fields_[c].text = texts_[c];
        }
    }

    void addCoordinate(const FieldValue &v)
    {
        float value = 0;
        if (v.type == FieldValue::Type::Text || singleField(v, "", value) || !std::isfinite(value))
            coordinatesBad_ = true;
        else
            coordinates_.push_back(value);
    }

    void vandorText(Member member, const FieldValue &v)
    {
        std::optional<std::string> *slot = member == Member::Header     ? &header
                                           : member == Member::Trailing ? &trailing
                                           : member == Member::Mark     ? &mark
                                           : member == Member::Comment  ? &comment
                                                                        : nullptr;
        if (!slot)
            return;
        // Anything but text is refused below as not being what the header holds.
        *slot = v.type == FieldValue::Type::Text ? std::string(v.text) : std::string("\x01(not text)");
    }

    void endFeature()
    {
        if (!hasProperties_) {
            error_ = Error{fileName_, placeOf(records_.size()) + ": no properties"};
            return;
        }
        std::optional<GeometryPoint> point;
        if (hasGeometry_) {
            std::string problem;
            if (!isPoint_)
                problem = "a landmark is a Point";
            else if (!hasCoordinates_ || coordinates_.size() < 2 || coordinates_.size() > 3)
                problem = coordinatesBad_ ? "the coordinates are not numbers within the range of a single"
                                          : "the Point needs [longitude, latitude]";
            else if (coordinatesBad_)
                problem = "the coordinates are not numbers within the range of a single";
            if (!problem.empty()) {
                error_ = Error{fileName_, placeOf(records_.size()) + ", geometry: " + problem};
                return;
            }
            point = GeometryPoint{coordinates_[0], coordinates_[1]};
        }
        CheckedRecord checked;
        if (std::optional<FieldError> e = checkRecord(fields_, point, checked)) {
            error_ = Error{fileName_, placeOf(records_.size()) + ", " + e->field + ": " + e->what};
            return;
        }
        records_.push_back(checked.rec);
        numbers_.push_back(static_cast<std::uint32_t>(checked.number));
    }

    const std::string &fileName_;
    bool textsLast_;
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

// The header and trailing bytes of the "vandor" member. Its mark and comment are there to be
// read; an edited one is refused rather than silently ignored, since the header bytes are what
// is written.
std::optional<Error> takeVandorMember(const GeoJsonEvents &reader, ImportedSet &imported,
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

Result<ImportedSet> GeoJsonEvents::finish()
{
    if (error_)
        return *error_;
    if (!isCollection_ || !hasFeatures_)
        return Error{fileName_, "not a GeoJSON FeatureCollection"};
    ImportedSet imported;
    if (hasVandor)
        if (std::optional<Error> e = takeVandorMember(*this, imported, fileName_))
            return *e;
    Result<std::vector<lmRec>> ordered = orderRecords(std::move(records_), numbers_, placeOf, fileName_);
    if (!ordered)
        return ordered.error();
    imported.records = std::move(ordered).value();
    return imported;
}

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

// RapidJSON's events, with the numbers as their text so that each is read as nlohmann-json reads
// it. The parse is given up (and the full reader decides) where the two libraries could differ:
// - a \u escape of a lone low surrogate, which RapidJSON 1.1 takes and turns into three bytes that
//   are not UTF-8, and nlohmann-json refuses (RapidJSON refuses such bytes written as they are);
// - a number that is not a finite single once rounded: nlohmann-json's strtof takes an underflow
//   as zero and refuses an overflow with a message of its own;
// - nesting deeper than kDepth: RapidJSON's reader recurses once per level, nlohmann-json's does
//   not, and a text of nothing but brackets must not exhaust the stack.
class QuickEvents {
public:
    using Ch = char;
    static constexpr int kDepth = 64;

    QuickEvents(GeoJsonEvents &to, bool mayHoldSurrogates) : to_(to), mayHoldSurrogates_(mayHoldSurrogates) {}

    bool Null() { return to_.null(); }
    bool Bool(bool v) { return to_.boolean(v); }
    // With numbers as text, RapidJSON calls none of these.
    bool Int(int) { return false; }
    bool Uint(unsigned) { return false; }
    bool Int64(std::int64_t) { return false; }
    bool Uint64(std::uint64_t) { return false; }
    bool Double(double) { return false; }
    bool RawNumber(const char *text, rapidjson::SizeType size, bool)
    {
        const char *end = text + size;
        if (std::none_of(text, end, [](char c) { return c == '.' || c == 'e' || c == 'E'; })) {
            if (text[0] == '-') {
                std::int64_t v = 0;
                const std::from_chars_result r = std::from_chars(text, end, v);
                if (r.ec == std::errc() && r.ptr == end)
                    return to_.integer(v);
            } else {
                std::uint64_t v = 0;
                const std::from_chars_result r = std::from_chars(text, end, v);
                if (r.ec == std::errc() && r.ptr == end)
                    return to_.unsignedInteger(v);
            }
        }
        float v = 0;
        const std::from_chars_result r = std::from_chars(text, end, v);
        if (r.ec != std::errc() || r.ptr != end || !std::isfinite(v))
            return false;
        return to_.single(v);
    }
    bool String(const char *text, rapidjson::SizeType size, bool)
    {
        return !(mayHoldSurrogates_ && holdsSurrogate(text, size)) && to_.text(std::string_view(text, size));
    }
    bool Key(const char *text, rapidjson::SizeType size, bool)
    {
        return !(mayHoldSurrogates_ && holdsSurrogate(text, size)) && to_.key(std::string_view(text, size));
    }
    bool StartObject() { return ++depth_ <= kDepth && to_.startObject(); }
    bool EndObject(rapidjson::SizeType)
    {
        --depth_;
        return to_.endObject();
    }
    bool StartArray() { return ++depth_ <= kDepth && to_.startArray(); }
    bool EndArray(rapidjson::SizeType)
    {
        --depth_;
        return to_.endArray();
    }

private:
    // A surrogate's code point in UTF-8's three-byte form (ED A0..BF): the encoding check has
    // refused those bytes in the text, so they came from an escape.
    static bool holdsSurrogate(const char *text, std::size_t size)
    {
        const char *end = text + size;
        for (const char *p = text;
             (p = static_cast<const char *>(std::memchr(p, 0xED, static_cast<std::size_t>(end - p)))) !=
             nullptr;
             ++p)
            if (p + 1 < end && static_cast<unsigned char>(p[1]) >= 0xA0)
                return true;
        return false;
    }

    GeoJsonEvents &to_;
    bool mayHoldSurrogates_;
    int depth_ = 0;
};

// RapidJSON's check of one UTF-8 sequence writes the bytes it passes; here they go nowhere.
struct NoOutput {
    void Put(char) {}
};

// Copies the text to `to` for the quick reader, and says whether that reader may read it: UTF-8
// without a zero byte or a control character from 0x1A to 0x1F. RFC 8259 allows bytes above 0x7F
// only within strings, so this is the check of every string's encoding that nlohmann-json makes,
// done once over the whole text, eight plain ASCII bytes at a time as they are copied. RapidJSON
// takes a zero byte for the end of the text. `escapesLowSurrogate` tells whether the text holds a
// \u escape of a low surrogate (\uDC00 to \uDFFF), alone or as the second half of a pair: only
// then can a string hold a lone one (QuickEvents).
bool copyForQuickReader(std::string_view text, char *to, bool &escapesLowSurrogate)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighBits = 0x8080808080808080u;
    const char *p = text.data();
    const char *end = p + text.size();
    char *q = to;
    escapesLowSurrogate = false;
    while (p < end) {
        if (end - p >= 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, p, 8);
            std::memcpy(q, &word, 8);
            const std::uint64_t belowBlank = (word - 0x20 * kOnes) & ~word & kHighBits; // bytes below 0x20
            const std::uint64_t noBackslash = word ^ (0x5C * kOnes);                    // a backslash as 0
            const std::uint64_t backslash = (noBackslash - kOnes) & ~noBackslash & kHighBits;
            const std::uint64_t marked = (word & kHighBits) | belowBlank | backslash;
            // The lowest marked byte is exact (the borrows of the tests above run only upwards):
            // the bytes before it are plain, and copied already.
            const std::size_t plain =
                marked == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(marked)) / 8;
            p += plain;
            q += plain;
            if (plain == 8)
                continue;
        }
        const auto c = static_cast<unsigned char>(*p);
        if (c == 0 || (c >= 0x1A && c <= 0x1F))
            return false;
        if (c < 0x80) {
            if (c == '\\' && end - p >= 4 && p[1] == 'u' && (p[2] | 0x20) == 'd' && (p[3] | 0x20) >= 'c' &&
                (p[3] | 0x20) <= 'f')
                escapesLowSurrogate = true;
            *q++ = *p++;
            continue;
        }
        rapidjson::MemoryStream sequence(p, static_cast<std::size_t>(end - p));
        NoOutput nowhere;
        if (!rapidjson::UTF8<>::Validate(sequence, nowhere))
            return false;
        std::memcpy(q, p, sequence.Tell());
        p += sequence.Tell();
        q += sequence.Tell();
    }
    return true;
}

// The memory of the quick reader's copy. An import is mostly a first one, into fresh memory, and
// the copy is as large as the text: it is taken in huge pages where the system has them, since a
// fresh 4 KB page costs a fault of its own (nearly half of a first import of 65 535 features went
// into the faults of this copy).
struct TextCopy {
    explicit TextCopy(std::size_t size) : block(allocateHugeBlock(size))
    {
        if (block.bytes) {
            bytes = reinterpret_cast<char *>(block.bytes);
        } else {
            plain = std::make_unique_for_overwrite<char[]>(size);
            bytes = plain.get();
        }
    }
    ~TextCopy() { releaseHugeBlock(block); }
    TextCopy(const TextCopy &) = delete;
    TextCopy &operator=(const TextCopy &) = delete;

    HugeBlock block;
    std::unique_ptr<char[]> plain;
    char *bytes = nullptr;
};

// The quick reader: the set, or nothing when it leaves the text to the full reader.
std::optional<ImportedSet> importQuickly(std::string_view text, const std::string &fileName)
{
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3); // nlohmann-json passes over a UTF-8 byte order mark
    if (text.size() >= 0xFFFFFFFFu)
        return std::nullopt; // RapidJSON's lengths are 32 bits; nlohmann-json words the refusal
    // RapidJSON reads a copy and decodes each string in its place. The copy ends with a zero
    // byte, where RapidJSON stops.
    const std::size_t size = text.size();
    const TextCopy copy(size + 1);
    bool escapesLowSurrogate = false;
    if (!copyForQuickReader(text, copy.bytes, escapesLowSurrogate))
        return std::nullopt;
    copy.bytes[size] = 0;

    GeoJsonEvents events(fileName, size, true);
    QuickEvents quick(events, escapesLowSurrogate);
    rapidjson::InsituStringStream stream(copy.bytes);
    rapidjson::Reader reader;
    constexpr unsigned kFlags = rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag;
    if (reader.Parse<kFlags>(stream, quick).IsError() || stream.Tell() != size)
        return std::nullopt;
    Result<ImportedSet> imported = events.finish();
    if (!imported)
        return std::nullopt;
    return std::move(imported).value();
}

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
    if (std::optional<ImportedSet> imported = exchange::importQuickly(text, fileName))
        return std::move(*imported);
    return exchange::importGeoJsonFullReader(text, fileName);
}

} // namespace vandor
