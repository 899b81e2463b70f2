// Writes the seed corpora of the fuzz targets: small files of each kind, built with the core's
// own encoders, into OUTDIR/<target>/, chosen to reach the branches that matter (record sizes
// 0, 1, 62, 63, 64 and 65535, counts at their edges, reals that are not numbers or infinite,
// names and comments without a zero byte), and a dictionary per target, OUTDIR/<target>.dict,
// with the words and values those branches compare against. Every seed stays below libFuzzer's
// default input length (4096 bytes); a target whose source names a shorter -max_len for fuzz/run
// reads a longer seed cut to that length (a landmark file then ends inside a record).
// Usage: fuzz_make_seeds OUTDIR

#include <bit>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "exchange/landmark_exchange.h"
#include "exchange/recovery_copy.h"
#include "landmarks/landmark_file.h"
#include "objects/lo_file.h"
#include "objects/lo_file_list.h"

namespace {

namespace fs = std::filesystem;
using vandor::Bytes;

void writeFile(const fs::path &path, const Bytes &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

void writeText(const fs::path &path, const std::string &text)
{
    writeFile(path, Bytes(text.begin(), text.end()));
}

// A libFuzzer dictionary: one quoted entry a line, every byte that is not plain printable text
// written as \xNN.
void writeDictionary(const fs::path &path, const std::vector<std::string> &entries)
{
    std::string text = "# Written by fuzz_make_seeds.\n";
    char hex[8];
    for (std::size_t n = 0; n < entries.size(); ++n) {
        text += "w" + std::to_string(n) + "=\"";
        for (const char c : entries[n]) {
            const auto b = static_cast<unsigned char>(c);
            if (b < 0x20 || b > 0x7E || c == '"' || c == '\\') {
                std::snprintf(hex, sizeof hex, "\\x%02X", b);
                text += hex;
            } else {
                text += c;
            }
        }
        text += "\"\n";
    }
    writeText(path, text);
}

std::string u16(std::uint16_t v)
{
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

std::string f32(float f)
{
    const auto v = std::bit_cast<std::uint32_t>(f);
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
            static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The reals whose handling differs from that of ordinary numbers.
std::vector<std::string> specialReals()
{
    return {f32(kNaN),
            f32(-kNaN),
            f32(kInf),
            f32(-kInf),
            f32(-0.0f),
            f32(std::numeric_limits<float>::denorm_min()),
            f32(std::numeric_limits<float>::max()),
            f32(std::numeric_limits<float>::lowest()),
            f32(1e9f),
            f32(-1e9f)};
}

// The 16-bit values at the edges of counts and record sizes.
std::vector<std::string> edgeCounts()
{
    return {u16(0), u16(1), u16(2), u16(62), u16(63), u16(64), u16(255), u16(256), u16(65534), u16(65535)};
}

vandor::lmRec landmark(int n)
{
    vandor::lmRec r;
    r.id = static_cast<std::uint16_t>(100 + n);
    r.unk1 = static_cast<std::uint8_t>(n);
    r.lotype = static_cast<std::uint8_t>(n % 9);
    r.lonum = static_cast<std::uint8_t>(n);
    r.side = static_cast<std::uint8_t>(n % 2);
    r.ncord = 48.0f + 0.1f * static_cast<float>(n);
    r.ecord = 3.0f + 0.2f * static_cast<float>(n);
    r.elev = 150.0f * static_cast<float>(n);
    r.rota = 45.0f * static_cast<float>(n % 8);
    const std::string name = "Landmark " + std::to_string(n);
    std::copy(name.begin(), name.end(), r.name.begin());
    return r;
}

vandor::lmT landmarkSet(int count, std::uint16_t recsize = 63)
{
    vandor::lmT set;
    for (int i = 0; i < 20; ++i)
        set.header[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    set.setCount(static_cast<std::uint16_t>(count));
    set.setRecsize(recsize);
    set.recs.resize(static_cast<std::size_t>(count) + 1);
    for (int n = 1; n <= count; ++n)
        set.recs[static_cast<std::size_t>(n)] = landmark(n);
    return set;
}

// The landmark seed files by name; landmarkSeeds writes them, and the exchange seeds are their
// GeoJSON and CSV exports.
std::vector<std::pair<std::string, Bytes>> landmarkFiles()
{
    std::vector<std::pair<std::string, Bytes>> files;
    const auto add = [&files](const std::string &name, const Bytes &bytes) { files.emplace_back(name, bytes); };
    vandor::lmT empty = landmarkSet(0);
    add("empty.mlf", vandor::encodeLandmarkFile(empty, "no landmarks"));

    vandor::lmT five = landmarkSet(5);
    add("five.mlf", vandor::encodeLandmarkFile(five, "five landmarks"));

    vandor::lmT deactivated = landmarkSet(4);
    deactivated.recs[2].ncord = -deactivated.recs[2].ncord;
    deactivated.recs[2].ecord = -deactivated.recs[2].ecord;
    deactivated.recs[3].ecord = 0;
    Bytes bytes = vandor::encodeLandmarkFile(deactivated, "");
    // Keep the de-activated record's data in its slot, as the game's own files may.
    deactivated.recs[2].encode(bytes.data() + 100 + 63);
    add("deactivated.dat", bytes);

    vandor::lmT longComment = landmarkSet(2);
    add("long_comment.mlf", vandor::encodeLandmarkFile(longComment, std::string(60, 'c')));

    vandor::lmT trailing = landmarkSet(3);
    bytes = vandor::encodeLandmarkFile(trailing, "trailing bytes");
    bytes.insert(bytes.end(), 10, 0x55);
    add("trailing.mbf", bytes);

    // Record sizes at the edges over the same five records: 0 is refused, 1 promises a record
    // per byte (most of them beyond the data, read as zeros), 62 and 64 one more or one fewer
    // than the 63 the records are apart, 65535 none at all.
    for (const std::uint16_t recsize : {0, 1, 62, 64, 65535}) {
        vandor::lmT odd = landmarkSet(5);
        bytes = vandor::encodeLandmarkFile(odd, "record size " + std::to_string(recsize));
        bytes[22] = static_cast<std::uint8_t>(recsize & 0xFF);
        bytes[23] = static_cast<std::uint8_t>(recsize >> 8);
        add("recsize" + std::to_string(recsize) + ".mlf", bytes);
    }

    // The header alone, a byte short of it, and a file a byte short of its last record.
    bytes = vandor::encodeLandmarkFile(empty, "header only");
    add("header_only.mlf", bytes);
    bytes.pop_back();
    add("short_header.mlf", bytes);
    bytes = vandor::encodeLandmarkFile(five, "cut");
    bytes.pop_back();
    add("cut_record.mlf", bytes);

    // Header counts the reader must not trust.
    for (const std::uint16_t count : {1, 65535}) {
        bytes = vandor::encodeLandmarkFile(five, "header count " + std::to_string(count));
        bytes[20] = static_cast<std::uint8_t>(count & 0xFF);
        bytes[21] = static_cast<std::uint8_t>(count >> 8);
        add("header_count" + std::to_string(count) + ".mlf", bytes);
    }

    // Reals that are not numbers or are infinite, in every field, and negative zero: a NaN or
    // zero coordinate makes the record inactive, an infinite one does not.
    vandor::lmT reals = landmarkSet(8);
    const float specials[] = {kNaN, kInf, -kInf, -0.0f, kNaN, kInf, -kInf, -0.0f};
    for (int n = 1; n <= 8; ++n) {
        vandor::lmRec &r = reals.recs[static_cast<std::size_t>(n)];
        const float f = specials[n - 1];
        if (n <= 4)
            r.ncord = f;
        else
            r.ecord = f;
        r.elev = f;
        r.rota = f;
    }
    bytes = vandor::encodeLandmarkFile(reals, "special reals");
    // Inactive records are saved as zeros: put them back so that the reader meets them.
    for (int n = 1; n <= 8; ++n)
        reals.recs[static_cast<std::size_t>(n)].encode(bytes.data() + 100 +
                                                       63 * static_cast<std::size_t>(n - 1));
    add("special_reals.mlf", bytes);

    // Names that fill their 40 bytes without a zero byte, with bytes past ASCII; a comment of
    // exactly 56 bytes and a header without a zero byte after the comment.
    vandor::lmT names = landmarkSet(3);
    names.recs[1].name.fill('N');
    names.recs[2].name.fill(static_cast<char>(0xE9));
    names.recs[3].name.fill(static_cast<char>(0xFF));
    bytes = vandor::encodeLandmarkFile(names, std::string(56, 'x'));
    add("full_names.mlf", bytes);
    std::fill(bytes.begin() + 26, bytes.begin() + 100, std::uint8_t{'z'});
    add("no_zero_in_header.mlf", bytes);
    return files;
}

void landmarkSeeds(const fs::path &dir)
{
    for (const auto &[name, bytes] : landmarkFiles())
        writeFile(dir / name, bytes);
}

// The landmark seeds for the exchange of whole files, whose first header byte picks the format
// (odd: GeoJSON, even: CSV): each file once for either.
void landmarkExchangeSeeds(const fs::path &dir)
{
    for (auto [name, bytes] : landmarkFiles()) {
        writeFile(dir / ("csv_" + name), bytes);
        if (!bytes.empty())
            bytes[0] |= 1;
        writeFile(dir / ("geojson_" + name), bytes);
    }
}

// The exchange sets of the landmark seeds that read, each cut to its first `records` records so
// that its export fits the target's input length.
std::vector<std::pair<std::string, vandor::ExchangeSet>> exchangeSets(std::size_t records)
{
    std::vector<std::pair<std::string, vandor::ExchangeSet>> sets;
    for (const auto &[name, bytes] : landmarkFiles()) {
        vandor::Result<vandor::ExchangeSet> set = vandor::exchangeSetOfFile(bytes, name);
        if (!set)
            continue;
        if (set->records.size() > records)
            set->records.resize(records);
        sets.emplace_back(fs::path(name).stem().string(), std::move(*set));
    }
    return sets;
}

void geoJsonSeeds(const fs::path &dir)
{
    for (const auto &[name, set] : exchangeSets(2))
        writeText(dir / (name + ".geojson"), vandor::exportGeoJson(set, vandor::LandmarkKind::Landmarks));
    // What a GIS tool may leave of a file: no vandor member, members in another order, a point
    // moved away from the coordinates in the properties, an active record stored negated, a
    // feature without geometry or properties, and text that is not JSON at all.
    const std::string properties =
        R"("record":1,"id":7,"unk1":0,"unk2":0,"lotype":2,"lonum":1,"side":0,"active":true,)"
        R"("latitude":49.25,"longitude":3.5,"elevation":120,"rotation":"NaN:7FC00001",)"
        R"("name":"Ferme été","name_tail":"","lo_file":"lo020201.dat")";
    writeText(dir / "no_vandor.geojson",
              R"({"type":"FeatureCollection","features":[{"type":"Feature","geometry":)"
              R"({"type":"Point","coordinates":[3.5,49.25]},"properties":{)" + properties + "}}]}");
    writeText(dir / "moved.geojson",
              R"({"features":[{"properties":{)" + properties +
                  R"(},"geometry":{"coordinates":[4.75,50.5],"type":"Point"},"type":"Feature","id":1}],)"
                  R"("type":"FeatureCollection"})");
    std::string negated = properties;
    negated.replace(negated.find("49.25"), 5, "-49.25");
    writeText(dir / "negated.geojson", R"({"type":"FeatureCollection","features":[{"type":"Feature",)"
                                       R"("geometry":null,"properties":{)" + negated + "}}]}");
    writeText(dir / "bare_feature.geojson",
              R"({"type":"FeatureCollection","features":[{"type":"Feature"},{"type":"Feature",)"
              R"("properties":{},"geometry":{"type":"LineString","coordinates":[[1,2],[3,4]]}}]})");
    writeText(dir / "not_json.geojson", R"({"type":"FeatureCollection","features":[{"type":"Feature",)");
}

std::vector<std::string> geoJsonWords()
{
    std::vector<std::string> words = {"{", "}", "[", "]", ":", ",", "\"", "null", "true", "false",
                                      "\"type\"", "\"FeatureCollection\"", "\"Feature\"", "\"features\"",
                                      "\"properties\"", "\"geometry\"", "\"Point\"", "\"coordinates\"",
                                      "\"vandor\"", "\"header\"", "\"mark\"", "\"comment\"",
                                      "\"trailing_bytes\"", "\"id\"", "\"NaN\"", "\"NaN:7FC00000\"",
                                      "\"Infinity\"", "\"-Infinity\"", "\\u0000", "\\u00e9", "\\ud83d",
                                      "-0", "1e-45", "3.4028235e38", "3.5e38", "65535", "65536", "-1",
                                      "lo020101.dat", "lo010101.dat", std::string(vandor::kEditorMark)};
    for (const char *column : vandor::kExchangeColumns)
        words.push_back("\"" + std::string(column) + "\"");
    return words;
}

void csvSeeds(const fs::path &dir)
{
    for (const auto &[name, set] : exchangeSets(5))
        writeText(dir / (name + ".csv"), vandor::exportCsv(set, vandor::LandmarkKind::Brigades));
    // As spreadsheets write it back: LF line ends, a byte order mark, fields quoted that need no
    // quotes, a name holding a comma, a quote and a line break, a name tail, columns in another
    // order, and a row with a field too few.
    std::string header;
    for (std::size_t c = 0; c < vandor::kExchangeColumns.size(); ++c)
        header += (c > 0 ? "," : "") + std::string(vandor::kExchangeColumns[c]);
    const std::string row = R"(1,7,0,0,2,1,0,true,49.25,3.5,120,-0,"Ferme, ""la"")" "\r\n"
                            R"(haute",4100,lo020201.dat)";
    writeText(dir / "quoted.csv", header + "\r\n" + row + "\r\n");
    writeText(dir / "lf_bom.csv", "\xEF\xBB\xBF" + header + "\n" +
                                      R"("1","7","0","0","2","1","1","false","-49.25","-3.5",)"
                                      R"("Infinity","NaN:FFC00001","bois","","lo020201.dat")" "\n");
    writeText(dir / "reordered.csv",
              "name,record,id,unk1,unk2,lotype,lonum,side,active,latitude,longitude,elevation,rotation,"
              "name_tail,lo_file\r\nbois,1,7,0,0,2,1,0,true,49.25,3.5,120,0,,\r\n"
              "bois,2,8,0,0,2,1,0,true,49.25,3.5,120\r\n");
}

std::vector<std::string> csvWords()
{
    std::vector<std::string> words = {",", "\"", "\"\"", "\r\n", "\n", "\r", "\xEF\xBB\xBF", "true",
                                      "false", "NaN", "NaN:7FC00000", "Infinity", "-Infinity", "-0",
                                      "1e-45", "3.4028235e38", "3.5e38", "65535", "65536", "-1",
                                      "lo020101.dat", "lo010101.dat"};
    for (const char *column : vandor::kExchangeColumns)
        words.emplace_back(column);
    return words;
}

std::vector<std::string> landmarkWords()
{
    std::vector<std::string> words = {std::string(vandor::kEditorMark), std::string(56, ' '),
                                      std::string(1, '\0'), std::string(40, 'N')};
    for (const std::string &w : edgeCounts())
        words.push_back(w);
    for (const std::string &w : specialReals())
        words.push_back(w);
    return words;
}

Bytes loFile(int count, int stored, std::size_t cut = 0)
{
    Bytes bytes(100 + 20 * static_cast<std::size_t>(stored), 0);
    bytes[20] = static_cast<std::uint8_t>(count & 0xFF);
    bytes[21] = static_cast<std::uint8_t>(count >> 8);
    for (int i = 0; i < stored; ++i) {
        vandor::loObj obj;
        obj.category = static_cast<std::uint8_t>(i % 21);
        obj.subtype = static_cast<std::uint8_t>(i % 43);
        obj.unk = 1;
        obj.x = 120.0f * static_cast<float>(i) - 500.0f;
        obj.y = -340.0f + 33.5f * static_cast<float>(i);
        obj.encode(bytes.data() + 100 + 20 * static_cast<std::size_t>(i));
    }
    bytes.resize(bytes.size() - cut);
    return bytes;
}

void loSeeds(const fs::path &dir)
{
    writeFile(dir / "lo020000.dat", loFile(0, 0));
    writeFile(dir / "lo020001.dat", loFile(1, 1));
    writeFile(dir / "lo020101.dat", loFile(3, 3));
    writeFile(dir / "lo020102.dat", loFile(3, 3, 15)); // ends inside the third object
    writeFile(dir / "lo020103.dat", loFile(2, 4));     // more bytes than objects
    writeFile(dir / "lo020104.dat", loFile(120, 120)); // numbers past two digits
    writeFile(dir / "lo020105.dat", Bytes(21, 7));     // shorter than the count
    writeFile(dir / "lo020106.dat", loFile(5, 0, 78)); // ends right after the count
    writeFile(dir / "lo020107.dat", loFile(65535, 2)); // the largest count, over two objects
    writeFile(dir / "lo020108.dat", loFile(256, 3));   // a count with its high byte set

    // Codes at the edges of the type table and past it, and reals that are not numbers or are
    // infinite (the list rounds them to whole feet).
    Bytes bytes = loFile(8, 8);
    const std::uint8_t codes[][2] = {{0, 0},     {20, 42}, {21, 0},  {0, 43},
                                     {255, 255}, {20, 43}, {21, 42}, {9, 2}};
    const float reals[] = {std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(),
                           -0.0f,
                           1e9f,
                           -1e9f,
                           99999.5f,
                           -99999.5f};
    for (std::size_t i = 0; i < 8; ++i) {
        vandor::loObj obj = vandor::loObj::decode(bytes.data() + 100 + 20 * i);
        obj.category = codes[i][0];
        obj.subtype = codes[i][1];
        obj.x = reals[i];
        obj.y = reals[7 - i];
        obj.encode(bytes.data() + 100 + 20 * i);
    }
    writeFile(dir / "lo010203.dat", bytes);
}

std::vector<std::string> loWords()
{
    std::vector<std::string> words;
    for (const std::string &w : edgeCounts())
        words.push_back(w);
    for (const std::string &w : specialReals())
        words.push_back(w);
    for (const char c : {'\x14', '\x15', '\x2A', '\x2B'}) // the last and the first past each code
        words.emplace_back(1, c);
    return words;
}

void listSeeds(const fs::path &dir)
{
    writeText(dir / "crlf.txt", "lo020101.dat\r\nlo020A1F.dat\r\nlo010203.dat\r\n");
    writeText(dir / "lf.txt", "lo020101.dat\nLO020101.DAT\nlo02ffff.dat");
    writeText(dir / "mixed.txt", "lo020a01.dat\r\rlo020B02.dat\n\nlo01abcd.dat\r");
    writeText(dir / "empty.txt", "");
    // Names the folder does not hold, that leave the folder or cannot be a file name at all.
    writeText(dir / "outside.txt",
              std::string("../lo020101.dat\n/etc/lo020101.dat\nLMdefault/lo020101.dat\n\n.\n..\nlo02") +
                  '\0' + "0101.dat\nlo02????.dat\n");
    // Bytes past ASCII, case pairs beyond A..Z and a line without a line end that is long.
    writeText(dir / "bytes.txt", "lo02\xE9\xC9.dat\r\nLO02\xC9\xE9.DAT\r\n" + std::string(300, 'x'));
    writeText(dir / "only_line_ends.txt", "\r\r\n\n\r\n\r");
}

std::vector<std::string> listWords()
{
    return {"\r\n",
            "\r",
            "\n",
            std::string(1, '\0'),
            "lo02",
            "lo01",
            ".dat",
            ".DAT",
            "lo020101.dat",
            "LO01ABCD.DAT",
            "lo02ab.dat",
            "lo02dir0.dat",
            "..",
            "/",
            std::string(vandor::kLoFileListName)};
}

void templateNameSeeds(const fs::path &dir)
{
    writeText(dir / "entries.txt", "Desert/Linked/.hidden/LMDEFAULT/lmdefault/Desert/desert//Flanders");
    writeText(dir / "listed.txt", std::string("Desert/Kept") + '\0' + "Desert/Kept/New/LMdefault/..");
    writeText(dir / "bytes.txt", std::string("\xE9t\xE9") + '\0' + "\xE9t\xE9/\xC9T\xC9/ /.\x01/\xFF");
}

std::vector<std::string> templateNameWords()
{
    return {"/",  std::string(1, '\0'), "lmdefault", "LMDEFAULT", "LMdefault", ".",
            "..", "lndmrks1.mlf",       "Desert"};
}

void recoverySeeds(const fs::path &dir)
{
    vandor::RecoveryOrigin origin;
    origin.sourceFile = fs::path("LMdefault") / "lndmrks0.mlf";
    origin.templateEntry = "LMdefault";
    writeFile(dir / "three.lmrecovery", vandor::encodeRecoveryCopy(origin, landmarkSet(3), "kept"));

    // A de-activated record and one with a NaN coordinate: records the save leaves out.
    vandor::lmT inactive = landmarkSet(4);
    inactive.recs[2].ncord = -inactive.recs[2].ncord;
    inactive.recs[2].ecord = -inactive.recs[2].ecord;
    inactive.recs[4].ncord = std::numeric_limits<float>::quiet_NaN();
    origin.map = 4;
    origin.kind = vandor::LandmarkKind::Brigades;
    origin.templateEntry.reset();
    writeFile(dir / "inactive.lmrecovery", vandor::encodeRecoveryCopy(origin, inactive, "\xC3\xA9t\xC3\xA9"));

    // A set never read, changed only in its comment.
    writeFile(dir / "never_read.lmrecovery", vandor::encodeRecoveryCopy({}, vandor::lmT{}, "notes"));
}

std::vector<std::string> recoveryWords()
{
    return {"VLMRECOV",
            std::string("\x01\x00", 2),
            std::string(4, '\0'),
            std::string("\x3f\x00", 2),
            std::string("\xff\xff\xff\xff", 4),
            "Gravik-mark-2003"};
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_make_seeds OUTDIR\n");
        return 2;
    }
    try {
        const fs::path out = argv[1];
        struct Target {
            const char *name;
            void (*seeds)(const fs::path &);
            std::vector<std::string> (*words)();
        };
        const Target targets[] = {
            {"fuzz_landmark_file", landmarkSeeds, landmarkWords},
            {"fuzz_lo_file", loSeeds, loWords},
            {"fuzz_lo_file_list", listSeeds, listWords},
            {"fuzz_template_names", templateNameSeeds, templateNameWords},
            {"fuzz_exchange", landmarkExchangeSeeds, landmarkWords},
            {"fuzz_exchange_geojson", geoJsonSeeds, geoJsonWords},
            {"fuzz_exchange_csv", csvSeeds, csvWords},
            {"fuzz_recovery_copy", recoverySeeds, recoveryWords},
        };
        for (const Target &t : targets) {
            fs::create_directories(out / t.name);
            t.seeds(out / t.name);
            writeDictionary(out / (std::string(t.name) + ".dict"), t.words());
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "fuzz_make_seeds: %s\n", e.what());
        return 1;
    }
    return 0;
}
