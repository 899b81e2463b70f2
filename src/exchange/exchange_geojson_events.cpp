/*
 * Turns the events of a JSON parser into checked landmark records without building a tree. Each
 * open object or array has a level on `stack_`, and its frame together with the last key read
 * there decides what an arriving value means. A feature's parts gather in shared members, which
 * `startFeature` resets and `endFeature` turns into one record or an error. The first error makes
 * the event methods return false, which stops the parser. `finish` is called once after parsing;
 * it reports that error, or checks the collection and the "vandor" texts and hands over the
 * ordered records.
 */
#include "exchange/exchange_geojson_events.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/codepage.h"
#include "landmarks/landmark_file.h"

namespace vandor::exchange {

// Takes the values that `value` does not store itself, so the frame here is never Properties. A
// value that matches no branch is passed over.
bool GeoJsonEvents::scalar(const FieldValue &v)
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

// Clears what the previous feature left behind. Returns false with `error_` set when the set is
// already full, and the caller must then not go on to `endFeature`.
bool GeoJsonEvents::startFeature()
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

// Text is turned away before `singleField`, which would accept a number written as a string. A bad
// value is flagged but not stored, so `coordinates_` can end up shorter than the array in the
// file.
void GeoJsonEvents::addCoordinate(const FieldValue &v)
{
    float value = 0;
    if (v.type == FieldValue::Type::Text || singleField(v, "", value) || !std::isfinite(value))
        coordinatesBad_ = true;
    else
        coordinates_.push_back(value);
}

void GeoJsonEvents::vandorText(Member member, const FieldValue &v)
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

// Expects `startFeature` to have run for this feature. The properties and the geometry may come in
// either order, because they are judged together here.
void GeoJsonEvents::endFeature()
{
    if (!hasProperties_) {
        error_ = Error{fileName_, placeOf(records_.size()) + ": no properties"};
        return;
    }
    std::optional<GeometryPoint> point;
    // Stays false for a null or absent geometry; `point` is then empty and `checkRecord` works
    // from the properties alone.
    if (hasGeometry_) {
        std::string problem;
        // The bad flag is looked at inside the count check too, since bad values are not stored:
        // ["8.5", 49.1] leaves one coordinate, and the message should blame the text, not the
        // count.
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
        // The order is longitude, then latitude. A third coordinate is accepted and not used.
        point = GeometryPoint{coordinates_[0], coordinates_[1]};
    }
    CheckedRecord checked;
    if (std::optional<FieldError> e = checkRecord(fields_, point, checked)) {
        error_ = Error{fileName_, placeOf(records_.size()) + ", " + e->field + ": " + e->what};
        return;
    }
    // Both vectors grow together, so `numbers_[i]` belongs to `records_[i]`, and the size of
    // `records_` is also the index of the feature being read.
    records_.push_back(checked.rec);
    numbers_.push_back(static_cast<std::uint32_t>(checked.number));
}

// The frame and member are those of the enclosing level, so they are read before the new level is
// pushed.
bool GeoJsonEvents::startObject()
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
    // A level is pushed even after an error or for an object of no interest, to match the pop in
    // `endObject`. Starting the column at `kColumnCount` makes `columnOf` try column 0 for the
    // first property key.
    stack_.push_back({next, Member::None, kColumnCount});
    return !error_;
}

// An array given as a property's value marks that field as Other rather than leaving it Missing,
// so `checkRecord` can tell the two apart.
bool GeoJsonEvents::startArray()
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

namespace {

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
    // The size must be exact before the copy below, because `h` has a fixed size: 100 bytes means
    // 200 hex digits.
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
    const std::pair<const char *, const std::optional<std::string> *> informative[] = {
        {"mark", &reader.mark}, {"comment", &reader.comment}};
    // Built with the same calls as the export uses, so the mark and comment of an unedited export
    // match. Either may also be absent.
    const std::string held[] = {cp1252ToUtf8(headerMark(h)), cp1252ToUtf8(headerComment(h))};
    for (std::size_t i = 0; i < 2; ++i)
        if (*informative[i].second && **informative[i].second != held[i])
            return refuse(informative[i].first,
                          "does not agree with the header bytes, which are what is written (change the "
                          "header, or replace the comment with the import's comment option)");
    return std::nullopt;
}

} // namespace

Result<ImportedSet> GeoJsonEvents::finish()
{
    // Comes first because a stopped parse can leave the collection flags unset, and the message
    // would then hide the real cause.
    if (error_)
        return *error_;
    // Tested here and not when "features" opens, since "type" may come after it in the file.
    if (!isCollection_ || !hasFeatures_)
        return Error{fileName_, "not a GeoJSON FeatureCollection"};
    ImportedSet imported;
    if (hasVandor)
        if (std::optional<Error> e = takeVandorMember(*this, imported, fileName_))
            return *e;
    // Moves the records out, so the reader cannot be finished a second time.
    Result<std::vector<lmRec>> ordered = orderRecords(std::move(records_), numbers_, placeOf, fileName_);
    if (!ordered)
        return ordered.error();
    imported.records = std::move(ordered).value();
    return imported;
}

} // namespace vandor::exchange
