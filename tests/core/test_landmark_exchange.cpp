// GeoJSON and CSV exchange of landmark files: byte-exact round trips over files built here, the
// spelling of singles, edits made outside coming back as written, and every refusal.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/codepage.h"
#include "common/file_io.h"
#include "exchange/landmark_exchange.h"
#include "test_landmark_support.h"

namespace vandor {
namespace {

// Builds a single from its bit pattern, because a literal cannot say which NaN is meant.
// 0x7FC00001 and 0xFFC00001 are both NaN and differ only in sign, and the tests must tell them
// apart.
float bitsToSingle(std::uint32_t bits)
{
    return std::bit_cast<float>(bits);
}

// A landmark file laid out byte by byte: a header, records and any bytes after them.
struct FileBuilder {
    // Starts as a header of 100 zero bytes. header() and headerBytes() overwrite inside what is
    // there, while record() and raw() append, so the order of the appending calls is the order in
    // the file.
    Bytes bytes = Bytes(100, 0);

    // Both numbers are stored low byte first: a count of 999 is 0x03E7 and becomes E7 at byte 20
    // and 03 at byte 21. The count is written as given and is not worked out from the records
    // appended, which lets a case hold a count that disagrees with its records.
    FileBuilder &header(std::uint16_t storedCount, std::uint16_t recsize)
    {
        bytes[20] = static_cast<std::uint8_t>(storedCount);
        bytes[21] = static_cast<std::uint8_t>(storedCount >> 8);
        bytes[22] = static_cast<std::uint8_t>(recsize);
        bytes[23] = static_cast<std::uint8_t>(recsize >> 8);
        return *this;
    }
    // Copies the text without a zero byte after it; the zeros of the initial fill end it. There is
    // no bounds check, so at plus the length has to stay within bytes: the one use, 30 characters
    // at 26, ends at byte 56.
    FileBuilder &headerBytes(std::size_t at, std::string_view text)
    {
        std::memcpy(bytes.data() + at, text.data(), text.size());
        return *this;
    }
    // Appends the full 63 bytes of a record whatever record size the header declares. The
    // record_size cases rely on this: two records are 126 bytes whether the header says 62 or 10.
    FileBuilder &record(const lmRec &rec)
    {
        std::uint8_t r[lmRec::kSize];
        rec.encode(r);
        bytes.insert(bytes.end(), r, r + lmRec::kSize);
        return *this;
    }
    FileBuilder &raw(std::string_view extra)
    {
        bytes.insert(bytes.end(), extra.begin(), extra.end());
        return *this;
    }
};

// Fills the fields with values that differ from zero, so that one lost on the way shows. Type 10
// and number 31 are 0A and 1F in hex, the source of lo020A1F.dat in the expected texts. A name is
// cut at the 40 bytes of the field, and one of exactly 40 leaves no zero byte to end it.
lmRec makeRec(std::uint16_t id, float lat, float lon, std::string_view name)
{
    lmRec r;
    r.id = id;
    r.unk1 = 5;
    r.unk2 = 250;
    r.lotype = 10;
    r.lonum = 31;
    r.side = 1;
    r.ncord = lat;
    r.ecord = lon;
    r.elev = 150;
    r.rota = 90;
    std::memcpy(r.name.data(), name.data(), std::min(name.size(), r.name.size()));
    return r;
}

// Writes bytes into the name field from index at and leaves those before it alone. To make a tail,
// at must lie beyond the name's zero byte: "Ay" has its zero at index 2, so writing from 3 keeps
// the name as it is. The end, at plus the tail's length, must stay within the 40 bytes.
lmRec withTail(lmRec r, std::size_t at, std::string_view tail)
{
    std::memcpy(r.name.data() + at, tail.data(), tail.size());
    return r;
}

// The file is both the input and the expected output of a round trip. The name becomes part of the
// test's name, so GoogleTest wants it unique and made of letters, digits and underscores.
struct RoundTripCase {
    const char *name;
    Bytes file;
};

std::vector<RoundTripCase> roundTripCases()
{
    const lmRec reims = makeRec(1234, 49.25f, 3.5f, "Reims");
    // Both coordinates are negative, which marks the record as de-activated. As the id is held
    // twice in one file, the way back can depend only on the record number.
    lmRec deactivated = makeRec(1234, -49.1f, -4.0333333f, "Epernay"); // repeats the id
    // A record is active only with both coordinates above 0, so this one exports as not active
    // although its latitude is positive. An import that answered "not active" by negating whatever
    // it found would return -48.5 and break the round trip.
    lmRec oddSigns = makeRec(7, 48.5f, 0.0f, "Half active");
    // One quiet NaN with a payload and one signalling NaN with the sign bit set. Written as plain
    // "NaN" they would both come back as 0x7FC00000, so their bits have to travel in the text.
    lmRec specials = makeRec(8, bitsToSingle(0x7FC00001), bitsToSingle(0xFFA00000), "NaN payloads");
    specials.elev = std::numeric_limits<float>::infinity();
    specials.rota = -std::numeric_limits<float>::infinity();
    // Values that a careless spelling flattens: minus zero loses its sign when written as 0, and
    // the least denormal becomes zero when written with too few places.
    lmRec zeros = makeRec(9, -0.0f, 1e-45f, "Signed zero and the least denormal");
    zeros.elev = -0.0f;
    zeros.rota = std::numeric_limits<float>::max();
    // Holds what CSV must quote (a comma, quotes, CR LF and a bare LF) and what JSON must escape.
    // Of the last three bytes, 0x80 is the euro sign, while Windows-1252 assigns no character to
    // 0x81 and 0x9D; all three must still come back as the same bytes.
    lmRec quoting = makeRec(10, 49.2f, 4.1f, "Ch\xE2teau \"Nord\", r\xE9serve\r\nsud\n\x80\x81\x9D");
    lmRec full = makeRec(11, 50.0f, 2.5f, "A name of exactly forty bytes, no zero!!");
    lmRec tail = withTail(makeRec(12, 49.0f, 3.0f, "Ay"), 3, "ette-sur-Marne\x01\xFF");
    lmRec allBytes = makeRec(13, 49.0f, 3.0f, "");
    // The fill has to come before the zero at index 0, or it would overwrite it. What remains is a
    // tail of 39 bytes, the longest that can follow a name's zero byte.
    allBytes.name.fill('\xFF');
    allBytes.name[0] = 0; // an empty name with a full tail

    std::vector<RoundTripCase> cases;
    // Empty slots stand between and after used records because a record is known by its place:
    // dropping one would shift the numbers of those behind it and shorten the file.
    cases.push_back({"mixed_slots", FileBuilder()
                                        .header(5, 63)
                                        .headerBytes(26, "Gravik-mark-2003 Flanders 1917")
                                        .record(reims)
                                        .record(lmRec{})
                                        .record(deactivated)
                                        .record(oddSigns)
                                        .record(lmRec{})
                                        .bytes});
    cases.push_back({"singles", FileBuilder().header(2, 63).record(specials).record(zeros).bytes});
    cases.push_back(
        {"names",
         FileBuilder().header(4, 63).record(quoting).record(full).record(tail).record(allBytes).bytes});
    // Header bytes no editor writes: a stored count that is wrong, odd marks, a comment without
    // its zero byte, bytes the code page leaves undefined.
    FileBuilder odd;
    // 37 is odd, so the 100 values are all different modulo 256. The formula first gives 0 at i =
    // 145, beyond the header, so no zero byte ends the comment.
    for (std::size_t i = 0; i < 100; ++i)
        odd.bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
    // header() must follow the loop, since it replaces bytes 20 to 23. With the pattern left there
    // the record size would be 57 + 94 * 256 = 24121, and the 63 bytes of the record would not
    // amount to one. The stored count of 999 stands against a single record and must survive
    // unchanged.
    cases.push_back({"odd_header", odd.header(999, 63).record(reims).bytes});
    cases.push_back({"header_only", FileBuilder().header(0, 63).bytes});
    cases.push_back(
        {"bytes_after_the_records", FileBuilder().header(1, 63).record(reims).raw("ten bytes!").bytes});
    // 126 / 62 = 2 records: both whole, nothing left over.
    cases.push_back({"record_size_62", FileBuilder().header(2, 62).record(reims).record(deactivated).bytes});
    // 189 / 64 = 2 records: the third, unread, travels as bytes after the records.
    cases.push_back(
        {"record_size_64", FileBuilder().header(3, 64).record(reims).record(deactivated).record(tail).bytes});
    // 126 / 10 = 12 records promised, 2 in the file.
    cases.push_back({"record_size_10", FileBuilder().header(2, 10).record(reims).record(deactivated).bytes});
    return cases;
}

// The GeoJSON of a set of two records ("One", "Two"), the text the refusal tests edit.
std::string twoRecordGeoJson()
{
    // Both records share the elevation, the longitude and the other values of makeRec, and differ
    // in id, latitude and name. That is why a member such as the elevation occurs once in each
    // feature with the same text, and why the edits below have to choose between them.
    ExchangeSet set;
    set.header = freshHeader();
    set.records = {makeRec(1, 49.25f, 3.5f, "One"), makeRec(2, 49.5f, 3.5f, "Two")};
    return exportGeoJson(set, LandmarkKind::Landmarks);
}

// `text` with the last `from` in it replaced by `to`, or a text that says `from` was not there.
std::string editedText(std::string text, const std::string &from, const std::string &to)
{
    // Searching from the end picks record 2 when both features hold the same text, which is why
    // the expected messages speak of feature 2. The searched text must match the exporter's
    // spelling exactly, with no blanks after colons or commas. The replacement for a missing text
    // is not JSON, so a row that expects to be taken fails and prints what was not found.
    const std::size_t at = text.rfind(from);
    return at == std::string::npos ? std::string("(not found: ") + from + ")"
                                   : text.replace(at, from.size(), to);
}

class ExchangeRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// The file goes through the set, the GeoJSON text and the import, and is then rebuilt from the
// import alone: the text carries the header and the trailing bytes as well as the records. Bytes
// are compared rather than records, since a NaN does not equal itself.
TEST_P(ExchangeRoundTrip, GeoJsonGivesTheFileBackByteForByte)
{
    const Bytes &file = GetParam().file;
    const Result<ExchangeSet> set = exchangeSetOfFile(file, "f.mlf");
    ASSERT_TRUE(set) << set.error().message();
    const std::string json = exportGeoJson(*set, LandmarkKind::Landmarks);
    const Result<ImportedSet> back = importGeoJson(json, "f.geojson");
    ASSERT_TRUE(back) << back.error().message();
    // The header is optional in an import, and the lines below dereference it. The ASSERT ends the
    // test here if it is missing.
    ASSERT_TRUE(back->header);
    ExchangeSet written{*back->header, back->records, back->trailing};
    EXPECT_EQ(landmarkFileBytes(written), file);
}

// A CSV carries only the records, so the rebuilt file borrows its header and trailing bytes from
// the set that was exported. The import itself must report that it has no header.
TEST_P(ExchangeRoundTrip, CsvWithTheFilesHeaderGivesTheFileBackByteForByte)
{
    const Bytes &file = GetParam().file;
    const Result<ExchangeSet> set = exchangeSetOfFile(file, "f.mlf");
    ASSERT_TRUE(set) << set.error().message();
    // Exported as brigades while the other round trip uses landmarks. The kind shows in the
    // lo_file column, lo01 instead of lo02, and the import is not told the kind, so it has to
    // accept either prefix.
    const std::string csv = exportCsv(*set, LandmarkKind::Brigades);
    const Result<ImportedSet> back = importCsv(csv, "f.csv");
    ASSERT_TRUE(back) << back.error().message();
    EXPECT_FALSE(back->header);
    ExchangeSet written{set->header, back->records, set->trailing};
    EXPECT_EQ(landmarkFileBytes(written), file);
}

// Each file becomes two tests, one for GeoJSON and one for CSV, so a new entry in roundTripCases
// is checked in both formats without further code.
INSTANTIATE_TEST_SUITE_P(Files, ExchangeRoundTrip, ::testing::ValuesIn(roundTripCases()),
                         [](const auto &info) { return std::string(info.param.name); });

// A finite single is written with just enough digits to read back as the same bits: 0x42446666 is
// 49.1, not 49.099998. A NaN has no such decimal, so its eight hex digits follow the word.
TEST(ExchangeSingles, SpellingKeepsEveryBit)
{
    const struct {
        std::uint32_t bits;
        const char *text;
    } rows[] = {
        {0x42450000, "49.25"},        {0x42446666, "49.1"},          {0x80000000, "-0"},
        {0x00000001, "1e-45"},        {0x7F7FFFFF, "3.4028235e+38"}, {0x7F800000, "Infinity"},
        {0xFF800000, "-Infinity"},    {0x7FC00000, "NaN:7FC00000"},  {0xFFC00001, "NaN:FFC00001"},
        {0x7F800001, "NaN:7F800001"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(singleText(bitsToSingle(row.bits)), row.text);
        const std::optional<float> back = parseSingle(row.text);
        ASSERT_TRUE(back);
        // The bits are compared because the values would mislead: -0 equals 0, which would hide a
        // lost sign, and a NaN equals nothing, which would fail a correct result.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(*back), row.bits);
    }
    // Plain NaN, as typed by hand, stands for one fixed pattern; the export writes that same
    // pattern out in full as NaN:7FC00000.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(*parseSingle("NaN")), 0x7FC00000u);
    EXPECT_EQ(*parseSingle("+49.25"), 49.25f);
    EXPECT_EQ(*parseSingle("4.925E1"), 49.25f);
    EXPECT_EQ(*parseSingle("49.099998474121094"), 49.1f); // a GIS tool's double of 49.1f
    // What must not be taken: other spellings of the special values, hex floats, a decimal comma
    // and a leading blank. NaN:7F800000 has the form but holds the bits of infinity, and NaN:12
    // lacks six digits. 1e39 exceeds the largest single, about 3.4e38, and 1e-50 would silently
    // become zero.
    for (const char *bad :
         {"", "nan", "inf", "0x1p3", "NaN:7F800000", "NaN:12", "1e39", "1e-50", "4,5", " 1"})
        EXPECT_FALSE(parseSingle(bad)) << bad;
}

// Shows both texts of one de-activated record. The geometry gives longitude before latitude, as
// GeoJSON orders them, and without the minus signs, so that the point lies on its real place; the
// latitude and longitude properties keep the stored signs. In the CSV the name is quoted for its
// comma and its inner quotes are doubled.
TEST(ExchangeExport, GeoJsonFeatureAndCsvRowOfARecord)
{
    ExchangeSet set;
    set.records = {makeRec(1234, -49.25f, -3.5f, "Reims, \"Nord\"")};
    EXPECT_NE(
        exportGeoJson(set, LandmarkKind::Landmarks)
            .find(
                "{\"type\":\"Feature\",\"id\":1,\"geometry\":{\"type\":\"Point\",\"coordinates\":[3.5,49.25]}"
                ","
                "\"properties\":{\"record\":1,\"id\":1234,\"unk1\":5,\"unk2\":250,\"lotype\":10,\"lonum\":31,"
                "\"side\":1,\"active\":false,\"latitude\":-49.25,\"longitude\":-3.5,\"elevation\":150,"
                "\"rotation\":90,\"name\":\"Reims, "
                "\\\"Nord\\\"\",\"name_tail\":\"\",\"lo_file\":\"lo020A1F.dat\"}}"),
        std::string::npos);
    EXPECT_EQ(exportCsv(set, LandmarkKind::Brigades),
              "record,id,unk1,unk2,lotype,lonum,side,active,latitude,longitude,elevation,rotation,name,name_"
              "tail,lo_file\r\n"
              "1,1234,5,250,10,31,1,false,-49.25,-3.5,150,90,\"Reims, \"\"Nord\"\"\",,lo010A1F.dat\r\n");
}

// A name's JSON string is the one nlohmann-json writes for its UTF-8 text, for every byte of the
// code page: plain names are written directly, names with a byte to escape by the library.
TEST(ExchangeExport, GeoJsonNamesAreTheLibrarysStringsForEveryByte)
{
    ExchangeSet set;
    std::vector<std::string> names;
    // Starts at 1 because a zero byte would end the name. The byte stands between two letters so
    // that an error at either side of it shows.
    for (int b = 1; b < 256; ++b)
        names.push_back(std::string("a") + static_cast<char>(b) + "z");
    names.push_back(std::string(40, '\xE9'));                                // fills the field, no zero byte
    names.push_back(std::string(39, '\x01'));                                // escaped to six bytes each
    names.push_back("\"Quoted\\\" \x80\x81\x9F\xFF" + std::string(20, 'x')); // both ways in one name
    for (const std::string &name : names)
        set.records.push_back(makeRec(static_cast<std::uint16_t>(set.records.size() + 1), 49.0f, 3.0f, name));
    const std::string json = exportGeoJson(set, LandmarkKind::Landmarks);
    for (const std::string &name : names) {
        // The library's own dump is the reference. Including the empty name_tail after the name
        // ties the match to the end of the string, so a name with extra characters behind it would
        // not be found.
        const std::string expected =
            "\"name\":" + nlohmann::json(cp1252ToUtf8(name)).dump() + ",\"name_tail\":\"\",";
        EXPECT_NE(json.find(expected), std::string::npos) << expected;
    }
    const nlohmann::json parsed = nlohmann::json::parse(json);
    ASSERT_EQ(parsed["features"].size(), names.size());
    // Names start at byte 1, so index 33 holds byte 34, the double quote. Parsing the text back
    // checks the escape independently of the search above.
    EXPECT_EQ(parsed["features"][33]["properties"]["name"], cp1252ToUtf8(names[33])); // "a\"z"
}

TEST(ExchangeExport, GeometryIsNullForEmptySlotsAndNonFinitePositions)
{
    ExchangeSet set;
    lmRec nan = makeRec(1, bitsToSingle(0x7FC00000), 3.0f, "x");
    // Its coordinates are 0,0 like those of an empty slot, but its id, name and other fields are
    // not zero. Only a wholly empty record or a position that is not finite loses its geometry, so
    // this one must get a point at [0,0].
    lmRec atZero = makeRec(1, 0.0f, 0.0f, "Null Island");
    set.records = {lmRec{}, nan, atZero};
    const std::string json = exportGeoJson(set, LandmarkKind::Landmarks);
    EXPECT_NE(json.find("\"id\":1,\"geometry\":null"), std::string::npos);
    EXPECT_NE(json.find("\"id\":2,\"geometry\":null"), std::string::npos);
    EXPECT_NE(json.find("\"latitude\":\"NaN:7FC00000\""), std::string::npos);
    EXPECT_NE(json.find("\"id\":3,\"geometry\":{\"type\":\"Point\",\"coordinates\":[0,0]}"),
              std::string::npos);
}

// A CSV of the header row and the given rows.
std::string csvOf(std::initializer_list<std::string> rows)
{
    std::string text = "record,id,unk1,unk2,lotype,lonum,side,active,latitude,longitude,elevation,rotation,"
                       "name,name_tail,lo_file\r\n";
    for (const std::string &row : rows)
        text += row + "\r\n";
    return text;
}

TEST(ExchangeImport, EditsMadeOutsideAreStoredAsWritten)
{
    // Rows in another order, LF line ends, a renamed record that keeps its tail, an activated and
    // a de-activated record, an empty lo_file.
    const Result<ImportedSet> back = importCsv("record,id,unk1,unk2,lotype,lonum,side,active,latitude,"
                                               "longitude,elevation,rotation,name,name_tail,lo_file\n"
                                               "3,3,0,0,1,2,0,false,49.5,3.25,0,0,Active now off,,\n"
                                               "1,1,0,0,1,2,0,true,-49.5,-3.25,0,0,Back on,,lo02010 2.dat\n",
                                               "e.csv");
    ASSERT_FALSE(back);
    EXPECT_EQ(back.error().message(),
              "e.csv: line 3, lo_file: 'lo02010 2.dat' is not an LO file name like lo020A1F.dat");

    // Columns are found by their names and not by their place: name_tail comes second here and the
    // unknown column extra is passed over. The LO file's name is taken in upper case, and
    // LO020102.DAT agrees with type 1 and number 2.
    const Result<ImportedSet> ok =
        importCsv("record,name_tail,id,unk1,unk2,lotype,lonum,side,active,latitude,longitude,"
                  "elevation,rotation,name,lo_file,extra\n"
                  "3,,3,0,0,1,2,0,false,49.5,3.25,0,0,Active now off,,x\n"
                  "1,00FF,1,0,0,1,2,0,true,-49.5,-3.25,0,0,Back on,LO020102.DAT,y\n"
                  "2,00FF,2,0,0,1,2,0,false,-49.5,-3.25,0,0,Longer than before,,z\n",
                  "e.csv");
    ASSERT_TRUE(ok) << ok.error().message();
    ASSERT_EQ(ok->records.size(), 3u);
    // The rows came as 3, 1, 2; the record column decides where each is stored. The active column
    // decides the sign as well: record 1 was written at -49.5 with active true and comes back at
    // 49.5.
    EXPECT_EQ(ok->records[0].nameText(), "Back on");
    EXPECT_EQ(ok->records[0].ncord, 49.5f);
    EXPECT_EQ(ok->records[0].ecord, 3.25f);
    // The tail 00FF is two bytes and its FF lands on index 39, the last of the field. A tail is
    // therefore laid against the end of the field and not straight after the name, whose zero byte
    // is at index 7, so a longer or shorter name does not shift it.
    EXPECT_EQ(static_cast<std::uint8_t>(ok->records[0].name[39]), 0xFF); // the tail keeps its place
    EXPECT_EQ(ok->records[1].nameText(), "Longer than before");
    EXPECT_EQ(ok->records[2].ncord, -49.5f); // de-activated as the editor does it
    EXPECT_EQ(ok->records[2].ecord, -3.25f);
}

// Only the geometry is edited, as a map tool would do, while the latitude and longitude properties
// keep their old values. The results therefore show that a changed geometry wins over them, and
// that the sign of the stored position follows from whether the record is active.
TEST(ExchangeImport, AGeometryMovedInAGisToolGivesThePosition)
{
    ExchangeSet set;
    set.header = freshHeader();
    set.records = {makeRec(1, 49.25f, 3.5f, "Active"), makeRec(2, -49.25f, -3.5f, "Inactive"), lmRec{}};
    std::string json = exportGeoJson(set, LandmarkKind::Landmarks);
    // Replaces the first match, unlike editedText, which takes the last. The ASSERT inside returns
    // from the lambda only, so after a failed search the test goes on with the text unchanged.
    auto replaceFirst = [&](const std::string &from, const std::string &to) {
        const std::size_t at = json.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        json.replace(at, from.size(), to);
    };
    // Features 1 and 2 both export [3.5,49.25]. This call must come first: once feature 1 has
    // changed, the same search finds feature 2.
    replaceFirst("[3.5,49.25]", "[4.125,49.0,12]"); // feature 1, with a height the import ignores
    replaceFirst("[3.5,49.25]", "[4.125,49.0]");    // feature 2, shown at its absolute position
    replaceFirst("\"id\":3,\"geometry\":null",
                 "\"id\":3,\"geometry\":{\"type\":\"Point\",\"coordinates\":[4.0,50.0]}");
    const Result<ImportedSet> back = importGeoJson(json, "m.geojson");
    ASSERT_TRUE(back) << back.error().message();
    EXPECT_EQ(back->records[0].ncord, 49.0f);
    EXPECT_EQ(back->records[0].ecord, 4.125f);
    EXPECT_EQ(back->records[1].ncord, -49.0f); // still de-activated, at the new place
    EXPECT_EQ(back->records[1].ecord, -4.125f);
    EXPECT_EQ(back->records[2].ncord, -50.0f); // an empty slot placed on the map, not active
    EXPECT_EQ(back->records[2].ecord, -4.0f);
}

TEST(ExchangeImport, CsvRefusalsNameTheLineAndTheField)
{
    // A row that is accepted by itself. Put before a faulty row, it shows that the message names
    // the later line and not simply the first row of data.
    const std::string okRow = "1,1,0,0,1,2,0,true,49.5,3.25,0,0,Name,,";
    const struct {
        std::string text;
        const char *message;
    } rows[] = {
        {"", "c.csv: the file is empty (no header row)"},
        {"record,id\r\n1,2\r\n", "c.csv: line 1: the column unk1 is missing"},
        {csvOf({okRow, "2,1,0"}), "c.csv: line 3: 3 fields, the header row has 15"},
        {csvOf({"1,70000,0,0,1,2,0,true,49.5,3.25,0,0,N,,"}),
         "c.csv: line 2, id: '70000' is out of range 0..65535"},
        {csvOf({"1,1,256,0,1,2,0,true,49.5,3.25,0,0,N,,"}),
         "c.csv: line 2, unk1: '256' is out of range 0..255"},
        {csvOf({"1,1,0,-1,1,2,0,true,49.5,3.25,0,0,N,,"}),
         "c.csv: line 2, unk2: '-1' is out of range 0..255"},
        {csvOf({"1,1,0,0,1.5,2,0,true,49.5,3.25,0,0,N,,"}),
         "c.csv: line 2, lotype: '1.5' is not a whole number"},
        {csvOf({"1,1,0,0,1,2,0,yes,49.5,3.25,0,0,N,,"}), "c.csv: line 2, active: 'yes' is not true or false"},
        {csvOf({"1,1,0,0,1,2,0,true,1e39,3.25,0,0,N,,"}),
         "c.csv: line 2, latitude: '1e39' is not a number (a decimal number, Infinity, -Infinity, NaN or "
         "NaN: and 8 "
         "hex digits) within the range of a single"},
        {csvOf({"1,1,0,0,1,2,0,true,49.5,3.25,0,0,\"Two\nlines\",,\"lo02x\""}),
         "c.csv: line 3, lo_file: 'lo02x' is not an LO file name like lo020A1F.dat"},
        {csvOf({"1,1,0,0,1,2,0,true,49.5,3.25,0,0,\xE4\xB8\xAD,,"}),
         "c.csv: line 2, name: the character U+4E2D has no place in the Windows-1252 code page of landmark "
         "names"},
        {csvOf({"1,1,0,0,1,2,0,true,49.5,3.25,0,0,\xC3,,"}),
         "c.csv: line 2, name: the text is not valid UTF-8"},
        {csvOf({"1,1,0,0,1,2,0,true,49.5,3.25,0,0,A name of forty-one bytes; one too many!!,,"}),
         "c.csv: line 2, name: 41 bytes in Windows-1252, longer than the 40 the field holds"},
        {csvOf({"1,1,0,0,1,2,0,true,49.5,3.25,0,0,N,0G,"}),
         "c.csv: line 2, name_tail: '0G' is not hex digits in pairs"},
        {csvOf({"1,1,0,0,1,2,0,true,49.5,3.25,0,0,N," + std::string(80, '1') + ","}),
         "c.csv: line 2, name_tail: 40 bytes, longer than the 39 that can follow a name's zero byte"},
        {csvOf({"1,1,0,0,1,2,0,true,49.5,3.25,0,0,N,,lo020103.dat"}),
         "c.csv: line 2, lo_file: 'lo020103.dat' does not agree with lotype 1 and lonum 2 (change both, or "
         "leave "
         "lo_file empty)"},
        {csvOf({"1,1,0,0,1,2,0,true,0,3.25,0,0,N,,"}),
         "c.csv: line 2, active: the record has no latitude and longitude above 0 to be active at"},
        {csvOf({okRow, okRow}), "c.csv: line 3, record: 1 is also the number of line 2"},
        {csvOf({okRow, "3,1,0,0,1,2,0,true,49.5,3.25,0,0,N,,"}),
         "c.csv: line 3, record: 3 is beyond the 2 records (record numbers run 1..2, each once)"},
        {csvOf({"1,1,0,0,1,2,0,true,49.5,3.25,0,0,\"open"}), "c.csv: line 2: a quoted field is not closed"},
        {csvOf({"1,1,0,0,1,2,0,true,49.5,3.25,0,0,\"N\"x,,"}),
         "c.csv: line 2: text after the closing quote of a field"},
        {csvOf({"1,1,0,0,1,2,0,true,49.5,3.25,0,0,N\"x,,"}),
         "c.csv: line 2: a quote inside a field that does not start with one"},
        {"record,record\r\n", "c.csv: line 1: the column record appears twice"},
    };
    for (const auto &row : rows) {
        const Result<ImportedSet> got = importCsv(row.text, "c.csv");
        ASSERT_FALSE(got) << row.message;
        EXPECT_EQ(got.error().message(), row.message);
    }
}

// The reader finds the ends of fields a block of 16 bytes at a time. A column the import ignores,
// of 0 to 31 letters, opens every row, so each comma, quote, CR and LF after it falls at every
// place in a block, and the text ends at every place in its last block. The text lies in memory of
// its own size, where a sanitizer build sees a read past it.
TEST(ExchangeImport, CsvFieldEndsAreFoundAtEveryPlaceInABlock)
{
    const std::string header = "pad,record,id,unk1,unk2,lotype,lonum,side,active,latitude,longitude,"
                               "elevation,rotation,name,name_tail,lo_file,note\r\n";
    // Line 2: a name longer than two blocks, LF ending. Lines 3 and 4: a quoted name with doubled
    // quotes, a comma and a CR LF in it, and a note whose doubled quotes move the name's unquoted
    // text. Lines 5 and 6: empty. Line 7: the last row, with no line end. The letters open each
    // piece that starts a row.
    const std::pair<bool, std::string> pieces[] = {
        {true, "1,1,0,0,1,2,0,true,49.5,3.25,0,0,A plain name of thirty-nine bytes......,,,\n"},
        {true, "2,2,0,0,1,2,0,false,-49.5,-3.25,0,0,\"Say \"\"hi\"\",\r\n"},
        {false, "then go\",,,\"A \"\"long\"\" note, longer than a short string's room\"\r\n"},
        {false, "\r\n"},
        {false, "\n"},
    };
    // Its name field is four quotes: the outer pair encloses a doubled quote, so the name is a
    // single quote character. The row ends in a comma, which leaves the note empty, and each
    // accepted case below ends the text in a different way.
    const std::string goodLast = "3,3,0,0,1,2,0,true,50.125,4.5,0,0,\"\"\"\",,\"lo020102.dat\",";
    const struct {
        std::string last;
        const char *refusal; // nothing when the text is taken
    } cases[] = {
        {goodLast + "\"\"", nullptr},  // the text ends with a closing quote,
        {goodLast, nullptr},           // a comma,
        {goodLast + "x\r\n", nullptr}, // and a line end
        {"3,3,0,0,1,2,0,true,50.125,4.5,0,0,Bad\rname,,,",
         "line 7: a carriage return outside quotes that does not end the line"},
        {"3,3,0,0,1,2,0,true,50.125,4.5,0,0,Bad,,\r",
         "line 7: a carriage return outside quotes that does not end the line"},
        {"3,3,0,0,1,2,0,true,50.125,4.5,0,0,Bad\"name,,,",
         "line 7: a quote inside a field that does not start with one"},
        {"3,3,0,0,1,2,0,true,50.125,4.5,0,0,Bad,,x\"",
         "line 7: a quote inside a field that does not start with one"},
        {"3,3,0,0,1,2,0,true,50.125,4.5,0,0,\"Bad\"name,,,",
         "line 7: text after the closing quote of a field"},
        {"3,3,0,0,1,2,0,true,50.125,4.5,0,0,\"Bad\"\r,,,", "line 7: text after the closing quote of a field"},
        {"3,3,0,0,1,2,0,true,50.125,4.5,0,0,\"Bad\nname\"\",,", "line 7: a quoted field is not closed"},
        {"3,3,0,0,1,2,0,true,50.125,4.5,0,0,Bad,,\"", "line 7: a quoted field is not closed"},
        {"3,3", "line 7: 3 fields, the header row has 17"},
        {"3,3,0,0,1,2,0,true,50.125,4.5,0,0,\"Two\nlines\",,lo02x,",
         "line 8, lo_file: 'lo02x' is not an LO file name like lo020A1F.dat"},
    };
    // The padding opens each row, so it adds up: text in the second data row moves by twice the
    // number of letters, which reaches only even places in a block. The byte order mark is three
    // bytes long and supplies the odd ones. Together the loops make 2 * 32 * 13 = 832 imports.
    for (const bool byteOrderMark : {false, true})
        for (std::size_t letters = 0; letters < 32; ++letters)
            for (const auto &c : cases) {
                SCOPED_TRACE(std::to_string(letters) + " letters" +
                             (byteOrderMark ? " after a byte order mark" : "") + ", last row " + c.last);
                std::string text = byteOrderMark ? "\xEF\xBB\xBF" + header : header;
                const std::string pad = std::string(letters, 'x') + ",";
                for (const auto &[startsRow, piece] : pieces)
                    text += (startsRow ? pad : std::string()) + piece;
                text += pad + c.last;
                // A std::string keeps a zero byte after its text, so reading one byte too far
                // would go unnoticed there. This buffer ends with the last character of the text.
                const auto own = std::make_unique_for_overwrite<char[]>(text.size());
                std::memcpy(own.get(), text.data(), text.size());
                const Result<ImportedSet> got = importCsv(std::string_view(own.get(), text.size()), "b.csv");
                if (c.refusal) {
                    ASSERT_FALSE(got);
                    EXPECT_EQ(got.error().message(), std::string("b.csv: ") + c.refusal);
                    continue;
                }
                ASSERT_TRUE(got) << got.error().message();
                ASSERT_EQ(got->records.size(), 3u);
                EXPECT_EQ(got->records[0].nameText(), "A plain name of thirty-nine bytes......");
                EXPECT_EQ(got->records[0].ncord, 49.5f);
                // The CR LF inside the quotes belongs to the name and is stored as the two bytes
                // it was, not turned into a single line end. Only the doubled quotes are reduced
                // to one each.
                EXPECT_EQ(got->records[1].nameText(), "Say \"hi\",\r\nthen go");
                EXPECT_EQ(got->records[1].ecord, -3.25f);
                EXPECT_EQ(got->records[2].nameText(), "\"");
                EXPECT_EQ(got->records[2].ncord, 50.125f);
                EXPECT_EQ(got->records[2].lonum, 2);
            }
}

TEST(ExchangeImport, MoreThan65535RecordsAreRefusedAtTheFirstOneTooMany)
{
    std::string csv = csvOf({});
    for (int i = 1; i <= 65536; ++i)
        csv += std::to_string(i) + ",0,0,0,0,0,0,false,0,0,0,0,,,\r\n";
    const Result<ImportedSet> got = importCsv(csv, "big.csv");
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().message(),
              "big.csv: line 65537: more than the 65535 records a landmark file can count");
}

TEST(ExchangeImport, GeoJsonRefusalsNameTheFeatureAndTheField)
{
    const std::string good = twoRecordGeoJson();
    auto edited = [&](const std::string &from, const std::string &to) { return editedText(good, from, to); };
    // Each row changes one place in a valid text, so the message can only come from that change.
    // The search for the id includes the unk1 behind it, because a feature also has an id of its
    // own, its record number, which is followed by the geometry. 1e39 would fit a double; it is
    // refused against the range of a single.
    const struct {
        std::string text;
        const char *message;
    } rows[] = {
        {"{\"type\":",
         "g.geojson: not valid JSON: [json.exception.parse_error.101] parse error at line 1, column 9: "
         "syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
        {"{\"type\":\"Feature\"}", "g.geojson: not a GeoJSON FeatureCollection"},
        {edited("\"elevation\":150,", ""), "g.geojson: feature 2, elevation: missing"},
        {edited("\"elevation\":150", "\"elevation\":1e39"),
         "g.geojson: not valid JSON: [json.exception.out_of_range.406] number overflow parsing '1e39'"},
        {edited("\"elevation\":150", "\"elevation\":null"),
         "g.geojson: feature 2, elevation: the value is not a number"},
        {edited("\"id\":2,\"unk1\"", "\"id\":-2,\"unk1\""),
         "g.geojson: feature 2, id: -2 is out of range 0..65535"},
        {edited("\"name\":\"Two\"", "\"name\":\"T\\u0000wo\""),
         "g.geojson: feature 2, name: holds a zero character, which would end the name"},
        {edited("\"name\":\"Two\"", "\"name\":\"\\u0416\""),
         "g.geojson: feature 2, name: the character U+0416 has no place in the Windows-1252 code page of "
         "landmark names"},
        {edited("\"type\":\"Point\"", "\"type\":\"LineString\""),
         "g.geojson: feature 2, geometry: a landmark is a Point"},
        {edited("[3.5,49.5]", "[-3.5,49.5]"),
         "g.geojson: feature 2, geometry: a landmark's position needs a latitude and a longitude above 0"},
        {edited("\"record\":2", "\"record\":1"),
         "g.geojson: feature 2, record: 1 is also the number of feature 1"},
        {edited("\"comment\":\"\"", "\"comment\":\"edited\""),
         "g.geojson: vandor.comment: does not agree with the header bytes, which are what is written (change "
         "the "
         "header, or replace the comment with the import's comment option)"},
        {edited("\"header\":\"", "\"header\":\"00"), "g.geojson: vandor.header: not 100 bytes in hex"},
    };
    for (const auto &row : rows) {
        const Result<ImportedSet> got = importGeoJson(row.text, "g.geojson");
        ASSERT_FALSE(got) << row.message;
        EXPECT_EQ(got.error().message(), row.message);
    }
}

// At the edges of RFC 8259, where parsers differ, each text is taken or refused as nlohmann-json
// takes or refuses it, with its words.
TEST(ExchangeImport, GeoJsonAtTheEdgesOfJsonIsReadAsNlohmannJsonReadsIt)
{
    const std::string good = twoRecordGeoJson();
    auto edited = [&](const std::string &from, const std::string &to) { return editedText(good, from, to); };
    // A thousand arrays inside one another, put into a member the import does not use. It must be
    // passed over without a limit on depth refusing the file.
    const std::string deep = std::string(1000, '[') + std::string(1000, ']');
    // The elevation is given as bits: 0x43160000 is 150, 0x40000000 is 2 and 0x80000000 is minus
    // zero. A number too small for a single becomes a signed zero here, while parseSingle, which
    // the singles test covers, refuses 1e-50. Texts with a zero byte are built with an explicit
    // length, since a literal alone would end at that byte.
    const struct {
        const char *name;
        std::string text;
        std::uint32_t elevation; // of feature 2 when taken
        const char *refusal;     // a part of the message when refused
    } rows[] = {
        {"byte order mark", "\xEF\xBB\xBF" + good, 0x43160000, nullptr},
        {"blanks of every kind", edited("\"elevation\":150", "\r\n\t \"elevation\" :\t150 \r\n"), 0x43160000,
         nullptr},
        {"duplicate key, the last one counts", edited("\"elevation\":150", "\"elevation\":1,\"elevation\":2"),
         0x40000000, nullptr},
        {"minus zero", edited("\"elevation\":150", "\"elevation\":-0"), 0x80000000, nullptr},
        {"zero with a huge exponent", edited("\"elevation\":150", "\"elevation\":0e400"), 0, nullptr},
        {"underflow to zero", edited("\"elevation\":150", "\"elevation\":-1e-50"), 0x80000000, nullptr},
        {"integer beyond 64 bits", edited("\"elevation\":150", "\"elevation\":20000000000000000000"),
         0x5F8AC723, nullptr},
        {"surrogate pair in another member",
         edited("\"elevation\":150", "\"elevation\":150,\"x\":\"\\uD83D\\uDE00\""), 0x43160000, nullptr},
        {"deep nesting in another member", edited("\"elevation\":150", "\"elevation\":150,\"x\":" + deep),
         0x43160000, nullptr},
        {"integer beyond 64 bits as an id", edited("\"id\":2,", "\"id\":18446744073709551616,"), 0,
         "feature 2, id: the value is not a whole number"},
        {"surrogate pair in a name", edited("\"name\":\"Two\"", "\"name\":\"\\uD83D\\uDE00\""), 0,
         "feature 2, name: the character U+1F600 has no place"},
        {"lone low surrogate", edited("\"name\":\"Two\"", "\"name\":\"\\uDC00\""), 0,
         "not valid JSON: [json.exception.parse_error.101]"},
        {"lone low surrogate in another member",
         edited("\"elevation\":150", "\"elevation\":150,\"x\":\"\\uDFFF\""), 0,
         "surrogate U+DC00..U+DFFF must follow U+D800..U+DBFF"},
        {"lone high surrogate", edited("\"name\":\"Two\"", "\"name\":\"\\uD800x\""), 0,
         "not valid JSON: [json.exception.parse_error.101]"},
        {"cut-off UTF-8", edited("\"name\":\"Two\"", "\"name\":\"T\xC3\""), 0, "ill-formed UTF-8 byte"},
        {"over-long UTF-8 in another member",
         edited("\"elevation\":150", "\"elevation\":150,\"x\":\"\xC0\xAF\""), 0, "ill-formed UTF-8 byte"},
        {"encoded surrogate", edited("\"name\":\"Two\"", "\"name\":\"\xED\xA0\x80\""), 0,
         "ill-formed UTF-8 byte"},
        // nlohmann-json ends the text at a zero byte outside a string.
        {"zero byte after the collection", good + std::string("\0{", 2), 0x43160000, nullptr},
        {"zero byte in a name", edited("\"name\":\"Two\"", std::string("\"name\":\"T\0o\"", 12)), 0,
         "not valid JSON"},
        {"overflow", edited("\"elevation\":150", "\"elevation\":-4e38"), 0,
         "number overflow parsing '-4e38'"},
        {"leading zero", edited("\"elevation\":150", "\"elevation\":0150"), 0, "not valid JSON"},
        {"trailing comma", edited("\"lo_file\":\"lo020A1F.dat\"", "\"lo_file\":\"lo020A1F.dat\","), 0,
         "not valid JSON"},
        {"NaN as a number", edited("\"elevation\":150", "\"elevation\":NaN"), 0, "not valid JSON"},
        {"comment", edited("\"elevation\":150", "\"elevation\":150 /* m */"), 0, "not valid JSON"},
        {"single quotes", edited("\"name\":\"Two\"", "\"name\":'Two'"), 0, "not valid JSON"},
        {"control character in a string", edited("\"name\":\"Two\"", "\"name\":\"T\to\""), 0,
         "not valid JSON"},
        // A control character at the end of a long key.
        {"control character 0x1F in a key",
         edited("\"elevation\":150", "\"elevation\":150,\"a long key of \x1F\":1"), 0,
         "control character U+001F (US) must be escaped"},
        {"text after the collection", good + "{}", 0, "not valid JSON"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const Result<ImportedSet> got = importGeoJson(row.text, "g.geojson");
        if (row.refusal) {
            ASSERT_FALSE(got);
            EXPECT_NE(got.error().message().find(row.refusal), std::string::npos) << got.error().message();
        } else {
            ASSERT_TRUE(got) << got.error().message();
            ASSERT_EQ(got->records.size(), 2u);
            // Compared as bits so that the rows expecting minus zero do not pass with plain zero.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(got->records[1].elev), row.elevation);
        }
    }
}

// A byte above 0x7F, below 0x20 or a backslash is decoded or refused wherever it falls in a
// string, after 0 to 32 plain letters, in the name and in a member the import passes over.
TEST(ExchangeImport, GeoJsonBytesThatNeedALookAreFoundAtEveryPlaceInAWord)
{
    const std::string good = twoRecordGeoJson();
    // The same bytes are tried in the name, which is stored, and in a member that is ignored,
    // because bad text must be refused in both. The longest name taken is 32 letters and one more
    // byte, 33 of the 40 the field holds, so no row is refused for its length; many more letters
    // would change that.
    const struct {
        const char *name;
        std::string text;      // after 0 to 32 letters x in a string
        const char *nameBytes; // the stored name after the letters when taken
        const char *refusal;   // a part of the message when refused
    } rows[] = {
        {"two-byte UTF-8", "\xC3\xA9", "\xE9", nullptr},
        {"three-byte UTF-8", "\xE2\x82\xAC", "\x80", nullptr},
        {"escaped quote", "\\\"", "\"", nullptr},
        {"lone low surrogate", "\\uDC00", nullptr, "not valid JSON"},
        {"low surrogate in lower case", "\\udfff", nullptr, "not valid JSON"},
        {"control character 0x1F", "\x1F", nullptr, "not valid JSON"},
        {"cut-off UTF-8", "\xE2\x82", nullptr, "ill-formed UTF-8 byte"},
    };
    for (const auto &row : rows)
        for (const bool inName : {true, false})
            for (std::size_t letters = 0; letters < 33; ++letters) {
                SCOPED_TRACE(std::string(row.name) + (inName ? " in the name" : " in another member") +
                             " after " + std::to_string(letters) + " letters");
                const std::string string = "\"" + std::string(letters, 'x') + row.text + "\"";
                const std::string text =
                    inName ? editedText(good, "\"name\":\"Two\"", "\"name\":" + string)
                           : editedText(good, "\"elevation\":150", "\"elevation\":150,\"x\":" + string);
                // When the string went into the other member, the name of record 2 is untouched
                // and must still be Two. Rows that are refused have no name bytes, and the check
                // keeps a null pointer from being added to a string.
                const std::string name =
                    inName && row.nameBytes ? std::string(letters, 'x') + row.nameBytes : "Two";
                const Result<ImportedSet> got = importGeoJson(text, "g.geojson");
                if (row.refusal) {
                    ASSERT_FALSE(got);
                    EXPECT_NE(got.error().message().find(row.refusal), std::string::npos)
                        << got.error().message();
                } else {
                    ASSERT_TRUE(got) << got.error().message();
                    ASSERT_EQ(got->records.size(), 2u);
                    EXPECT_EQ(got->records[1].nameText(), name);
                }
            }
}

// Keys and texts with escapes at the start, amid and at the end are decoded: a key is still found,
// a text is stored as the characters it stands for.
TEST(ExchangeImport, GeoJsonStringsWithEscapesAreDecoded)
{
    const std::string good = twoRecordGeoJson();
    // The elevation is not compared, but a key that was not recognised would be refused as
    // missing, so taking the file proves that the escaped key was decoded. Names are expected in
    // Windows-1252: the two UTF-8 bytes C3 A8 become the single byte E8.
    const struct {
        const char *name;
        const char *from;
        const char *to;
        const char *nameText; // of record 2
    } rows[] = {
        {"escape opening a key", "\"elevation\":150", "\"\\u0065levation\":150", "Two"},
        {"escape amid a key", "\"elevation\":150", "\"elev\\u0061tion\":150", "Two"},
        {"escape closing a key", "\"lo_file\"", "\"lo_fil\\u0065\"", "Two"},
        {"escape amid a name", "\"name\":\"Two\"", "\"name\":\"T\\u0077o\"", "Two"},
        {"escapes one after another", "\"name\":\"Two\"", "\"name\":\"\\\"T\\/w\\u006F\\\"\"", "\"T/wo\""},
        {"escape amid the LO file's name", "\"lo020A1F.dat\"", "\"lo020A1F\\u002edat\"", "Two"},
        // Long runs of plain characters between escapes, and bytes above 0x7F among them.
        {"escape, then a run of several words", "\"name\":\"Two\"",
         "\"name\":\"\\u0054wo bridges over the Marne at D\"", "Two bridges over the Marne at D"},
        {"runs of whole words between escapes", "\"name\":\"Two\"",
         "\"name\":\"Abcdefgh\\/Ijklmnopqrstuvwx\\\"yz\"", "Abcdefgh/Ijklmnopqrstuvwx\"yz"},
        {"accents in a run after an escape", "\"name\":\"Two\"",
         "\"name\":\"\\\"F\xC3\xA8re-en-Tardenois\\\" dump\"", "\"F\xE8re-en-Tardenois\" dump"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const std::string text = editedText(good, row.from, row.to);
        const Result<ImportedSet> got = importGeoJson(text, "g.geojson");
        ASSERT_TRUE(got) << got.error().message();
        ASSERT_EQ(got->records.size(), 2u);
        EXPECT_EQ(got->records[1].nameText(), row.nameText);
    }
}

TEST(ExchangeImport, GeoJsonFeaturesInAnotherOrderAreStoredInRecordOrder)
{
    ExchangeSet set;
    set.header = freshHeader();
    set.records = {makeRec(1, 49.25f, 3.5f, "One"), makeRec(2, 49.5f, 3.5f, "Two"),
                   makeRec(3, 49.75f, 3.5f, "Three")};
    const std::string json = exportGeoJson(set, LandmarkKind::Landmarks);
    // The features one per line: the first and the last swapped.
    std::vector<std::string> lines;
    // Cuts the text at its line feeds and drops them. The text has to end with a line feed: from
    // then reaches json.size() after the last line and the loop stops.
    for (std::size_t from = 0, to = 0; from < json.size(); from = to + 1) {
        to = json.find('\n', from);
        lines.push_back(json.substr(from, to - from));
    }
    ASSERT_EQ(lines.size(), 7u); // collection, vandor, features, three features, end
    ASSERT_EQ(lines[3].back(), ',');
    // The last feature has no comma behind it, so the comma must stay with the place and not move
    // with the feature; otherwise the swapped text would not be valid JSON. The middle feature
    // keeps its own.
    std::string first = lines[3].substr(0, lines[3].size() - 1), last = lines[5];
    lines[3] = last + ",";
    lines[5] = first;
    std::string swapped;
    for (const std::string &line : lines)
        swapped += line + "\n";
    const Result<ImportedSet> back = importGeoJson(swapped, "s.geojson");
    ASSERT_TRUE(back) << back.error().message();
    EXPECT_EQ(back->records, set.records);
}

TEST(ExchangeSets, HeaderStampsAndTheEditorsSet)
{
    const LandmarkHeader fresh = freshHeader();
    EXPECT_EQ(fresh[22], 63);
    EXPECT_EQ(std::string(fresh.begin() + 26, fresh.begin() + 42), "Gravik-mark-2003");
    EXPECT_EQ(fresh[43], 0);
    EXPECT_EQ(fresh[99], ' ');
    LandmarkHeader stamped = fresh;
    // A record size other than the fresh 63, to show that stampComment changes the comment alone
    // and does not rebuild the header. The comment starts at byte 43, so the 11 characters of
    // "Spring 1918" put its zero byte at 54.
    stamped[22] = 62;
    stampComment(stamped, "Spring 1918");
    EXPECT_EQ(std::string(stamped.begin() + 43, stamped.begin() + 55), std::string("Spring 1918\0", 12));
    EXPECT_EQ(stamped[22], 62); // the record size as held

    lmT loaded;
    loaded.header = fresh;
    // In an lmT the element at index 0 is a placeholder and record 1 stands at index 1. An
    // ExchangeSet has no placeholder, so exchangeSetOfSet drops it and landmarkSetOf puts it back
    // and sets the count. The count in this header is still 0, so the one record is found from
    // recs.
    loaded.recs = {lmRec{}, makeRec(1, -49.0f, -3.0f, "Off")};
    const ExchangeSet set = exchangeSetOfSet(loaded);
    ASSERT_EQ(set.records.size(), 1u);
    EXPECT_EQ(set.records[0].ncord, -49.0f); // de-activated records keep their coordinates
    const lmT back = landmarkSetOf(set.header, set.records);
    EXPECT_EQ(back.count(), 1);
    EXPECT_EQ(back.recs, loaded.recs);
    EXPECT_EQ(kindOfFileName("x/brigade2.MBF"), LandmarkKind::Brigades);
    EXPECT_EQ(kindOfFileName("lndmrks2.dat"), LandmarkKind::Landmarks);
}

// The file is encoded a piece at a time while it is written: whatever the number of records and
// trailing bytes (none, a piece's worth and one more, a full set), it holds the bytes of
// landmarkFileBytes. One target takes every set in turn, larger and smaller ones, as saves
// over an existing file do.
TEST(ExchangeSets, TheLandmarkFileWrittenInPiecesHoldsTheBytesOfTheWholeFile)
{
    struct Case {
        std::size_t records;
        std::size_t trailing;
    };
    // The sizes sit on both sides of 1024, and 65535 is the largest count a file can store. Two
    // records come last, after the full set, so that bytes left over from the larger file would
    // show.
    const Case cases[] = {{0, 0},     {0, 5},    {1, 0},      {1023, 0}, {1024, 0},
                          {1025, 62}, {3000, 1}, {65535, 17}, {2, 0}};
    testing_support::ScratchFolder dir;
    const std::filesystem::path target = dir / "lndmrks0.mlf";
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.records) + " records, " + std::to_string(c.trailing) +
                     " trailing bytes");
        ExchangeSet set;
        set.header = freshHeader();
        stampComment(set.header, std::to_string(c.records));
        // Each record gets its own id, name and latitude, so a piece written twice or out of order
        // changes the bytes. The steps of 1/65536 are exact in a single near 49, so no two
        // latitudes round to the same value.
        for (std::size_t n = 1; n <= c.records; ++n)
            set.records.push_back(makeRec(static_cast<std::uint16_t>(n),
                                          49.0f + static_cast<float>(n) / 65536.0f, -3.0f,
                                          "Landmark " + std::to_string(n)));
        for (std::size_t i = 0; i < c.trailing; ++i)
            set.trailing.push_back(static_cast<std::uint8_t>(0xA0 + i));

        ASSERT_TRUE(writeLandmarkFileOf(target, set));
        const Bytes expected = landmarkFileBytes(set);
        // For the full set this is 100 + 65535 * 63 + 17 = 4128822 bytes. The size is checked by
        // itself because the comparison below is between two results of the code under test.
        EXPECT_EQ(expected.size(), lmT::kHeaderSize + c.records * lmRec::kSize + c.trailing);
        EXPECT_TRUE(testing_support::bytesOf(target) == expected);
        // The target must be the only entry in the folder after each save, so any helper file used
        // while writing has to be gone by then.
        EXPECT_EQ(testing_support::entriesOf(dir.path()), std::vector<std::string>{"lndmrks0.mlf"});
    }
}

TEST(ExchangeSets, AnImportTakesItsHeaderAndTrailingBytesOrAFreshHeader)
{
    LandmarkHeader header{};
    // Marks the header as the import's own, as a fresh one holds 63 here. Its stored count is 0
    // although one record follows, and the expected header is the same: a header that came with
    // the import is kept as it is and not counted anew.
    header[22] = 62;
    ImportedSet imported{header, Bytes{1, 2, 3}, {makeRec(1, 49.0f, 3.0f, "One")}};
    ExchangeSet set = exchangeSetOfImport(std::move(imported));
    EXPECT_EQ(set.header, header);
    EXPECT_EQ(set.trailing, (Bytes{1, 2, 3}));
    ASSERT_EQ(set.records.size(), 1u);
    EXPECT_EQ(set.records[0].id, 1);

    // Trailing bytes without the header they followed (a reader that kept one and not the other)
    // are not written after a fresh header.
    set = exchangeSetOfImport(ImportedSet{std::nullopt, Bytes{1, 2, 3}, {}});
    EXPECT_EQ(set.header, freshHeader());
    EXPECT_TRUE(set.trailing.empty());
    EXPECT_TRUE(set.records.empty());

    // A fresh header counts the records, as a save's does; the rest is freshHeader's.
    set = exchangeSetOfImport(ImportedSet{
        std::nullopt, {}, {makeRec(1, 49.0f, 3.0f, "One"), makeRec(2, 49.5f, 3.5f, "Two"),
                           makeRec(3, 50.0f, 4.0f, "Three")}});
    // An lmT is used only to read and reset the count in the header bytes. With the count back at
    // 0 the header must equal a fresh one, which shows that nothing else was changed.
    lmT counted;
    counted.header = set.header;
    EXPECT_EQ(counted.count(), 3);
    counted.setCount(0);
    EXPECT_EQ(counted.header, freshHeader());
}

} // namespace
} // namespace vandor
