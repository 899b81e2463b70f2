// lmtool diff, run as a modder's script would run it: the lines, the JSON read back against the
// user guide's schema, the exit codes 0 / 1 / 2, matching by id, and standard input on one side.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/landmark_fixture.h"
#include "support/tool_run.h"

namespace vandor {
namespace {

namespace fs = std::filesystem;

using test_support::ToolRun;

ToolRun lmtool(const std::vector<std::string> &args)
{
    return test_support::runTool(LMTOOL_PATH, args);
}

// Fields not set here keep their defaults; the old values of 0 that the tests expect for side,
// elev and rota rest on that.
lmRec landmark(std::uint16_t id, const std::string &name, float lat, float lon)
{
    lmRec r;
    r.id = id;
    r.lotype = 7;
    r.ncord = lat;
    r.ecord = lon;
    // Copies no terminator, so the name ends where it should because the rest of the field is
    // zero. The name must fit the field.
    std::memcpy(r.name.data(), name.data(), name.size());
    return r;
}

class LmtoolDiff : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() /
                  ("lmtool-diff-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Writes a landmark file into the test's folder and returns its path in the form an argument
    // list takes. The trailing text goes after the last record and belongs to none.
    std::string file(const std::string &name, const std::vector<lmRec> &records,
                     const std::string &comment = {}, const std::string &trailing = {})
    {
        Bytes bytes = test_support::landmarkFileBytes(records, comment);
        bytes.insert(bytes.end(), trailing.begin(), trailing.end());
        test_support::writeFile(folder_ / name, bytes);
        return (folder_ / name).string();
    }

    fs::path folder_;
};

// The ids 10, 20, 30 differ from the record numbers 1, 2, 3, so an expected line shows which of
// the two lmtool printed.
const std::vector<lmRec> kBase = {landmark(10, "Reims", 49.25f, 4.03f),
                                  landmark(20, "Epernay", 49.04f, 3.95f),
                                  landmark(30, "Chalons", 48.95f, 4.36f)};

TEST_F(LmtoolDiff, LinesSortedByRecordAndExitOneWhenTheFilesDiffer)
{
    std::vector<lmRec> edited = kBase;
    edited[0].ncord = 49.26f;                               // moved 0.01 degree north
    std::memcpy(edited[2].name.data(), "Ch\xE2lons\0", 8);  // renamed, a Windows-1252 letter
    edited.push_back(landmark(40, "Vitry", 48.72f, 4.58f)); // added at the end
    const std::string a = file("lndmrks1.mlf", kBase, "Marne");
    const std::string b = file("edited.mlf", edited, "Marne 1918", "xy");

    const ToolRun run = lmtool({"diff", a, b});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err, "");
    // Record 0 stands for the header, and record 2, unchanged, has no line. An empty value prints
    // as "" and the trailing bytes as hex, xy giving 7879. A degree of latitude is about 111.3 km,
    // so 0.01 degree gives 1.113km, due north at 0.0deg.
    EXPECT_EQ(run.out, "0 header comment Marne Marne 1918\n"
                       "0 header trailing \"\" 7879\n"
                       "1 moved position 49.25,4.03 49.26,4.03 1.113km 0.0deg\n"
                       "3 changed name Chalons Ch\xE2lons\n"
                       "4 added record \"\" Vitry\n");

    // The other way round: the same differences, old and new swapped, the record removed.
    const ToolRun back = lmtool({"diff", b, a});
    EXPECT_EQ(back.status, 1);
    // The bearing runs from the old position to the new one, so swapping the files turns 0 into
    // 180 degrees while the distance stays.
    EXPECT_NE(back.out.find("1 moved position 49.26,4.03 49.25,4.03 1.113km 180.0deg\n"), std::string::npos)
        << back.out;
    EXPECT_NE(back.out.find("4 removed record Vitry \"\"\n"), std::string::npos) << back.out;
}

TEST_F(LmtoolDiff, JsonFollowsTheSchemaWithNamesInUtf8)
{
    std::vector<lmRec> edited = kBase;
    edited[1].ecord = 3.96f;
    std::memcpy(edited[1].name.data(), "\xC9pernay", 7);
    edited[2].side = 1;
    const ToolRun run = lmtool({"diff", file("a.mlf", kBase), file("b.mlf", edited), "--json"});
    ASSERT_EQ(run.status, 1) << run.err;
    const nlohmann::json doc = nlohmann::json::parse(run.out);
    ASSERT_TRUE(doc.is_array());
    // Entries go by difference, not by record: record 2 gives one for its position and one for its
    // name, record 3 one for side.
    ASSERT_EQ(doc.size(), 3u);
    const std::set<std::string> kinds = {"header",  "added",       "removed",    "moved",
                                         "changed", "deactivated", "reactivated"};
    for (const nlohmann::json &d : doc) {
        ASSERT_TRUE(d["record"].is_number_integer() && d["other"].is_number_integer()) << d.dump();
        EXPECT_TRUE(kinds.contains(d["kind"].get<std::string>())) << d.dump();
        EXPECT_TRUE(d["field"].is_string() && d["old"].is_string() && d["new"].is_string()) << d.dump();
        EXPECT_EQ(d.contains("km"), d["kind"] == "moved") << d.dump();
        // The six shared keys are record, other, kind, field, old and new; a move adds km and
        // bearing, which makes eight.
        EXPECT_EQ(d.size(), d["kind"] == "moved" ? 8u : 6u) << d.dump();
    }
    EXPECT_EQ(doc[0]["kind"], "moved");
    EXPECT_EQ(doc[0]["record"], 2);
    // 1.113 km times the cosine of 49.04 degrees, about 0.656, is 0.73 km.
    EXPECT_NEAR(doc[0]["km"].get<double>(), 0.73, 0.01); // 0.01 degree of longitude at 49 N
    EXPECT_NEAR(doc[0]["bearing"].get<double>(), 90.0, 0.01);
    EXPECT_EQ(doc[1]["field"], "name");
    // Byte C9 of the Windows-1252 name is U+00C9, which UTF-8 writes as C3 89. The plain lines
    // keep the file's raw byte instead, as the E2 in the test before shows.
    EXPECT_EQ(doc[1]["new"], "\xC3\x89pernay");
    EXPECT_EQ(doc[2]["field"], "side");
    EXPECT_EQ(doc[2]["old"], "0");
    EXPECT_EQ(doc[2]["new"], "1");
}

TEST_F(LmtoolDiff, EqualFilesExitZero)
{
    const std::string a = file("a.mlf", kBase, "same");
    const std::string b = file("b.mlf", kBase, "same");
    for (const auto &args : std::vector<std::vector<std::string>>{
             {"diff", a, b}, {"diff", a, a}, {"diff", a, b, "--by", "id"}, {"diff", a, b, "--json"}}) {
        const ToolRun run = lmtool(args);
        EXPECT_EQ(run.status, 0) << run.err;
        // No difference still gives valid JSON, an empty array, while the plain form prints
        // nothing.
        EXPECT_EQ(run.out, args.back() == "--json" ? "[]\n" : "");
    }
}

TEST_F(LmtoolDiff, ByIdMatchesShuffledRecordsAndRefusesARepeatedId)
{
    // The order becomes ids 30, 10, 20, so index 1 is Reims, record 1 in a but record 2 here. The
    // expected line says 2: the number printed is the record's place in the second file, and the
    // new order alone is no difference.
    std::vector<lmRec> shuffled = {kBase[2], kBase[0], kBase[1]};
    shuffled[1].elev = 300;
    const std::string a = file("a.mlf", kBase);
    const ToolRun run = lmtool({"diff", a, file("b.mlf", shuffled), "--by", "id"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, "2 changed elev 0 300\n");

    std::vector<lmRec> repeated = kBase;
    repeated[2].id = 20;
    const ToolRun refused = lmtool({"diff", a, file("twice.mlf", repeated), "--by", "id"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
    // The message gives the file's name without its folder, so the whole text can be compared
    // wherever the folder is.
    EXPECT_EQ(refused.err,
              std::string("lmtool diff: twice.mlf: id 20 is held by records 2 and 3; records cannot be "
                          "matched by id") +
                  test_support::kErrorLineEnd);
}

TEST_F(LmtoolDiff, BadInputExitsTwo)
{
    const std::string a = file("a.mlf", kBase);
    test_support::writeFile(folder_ / "short.mlf", std::string(40, 'x'));
    // Too few and too many paths, inputs that cannot be read as landmark files (40 bytes do not
    // even fill the 100-byte header), an unknown --by value, an unknown option, and standard input
    // asked for on both sides, which one stream cannot serve.
    const std::vector<std::vector<std::string>> bad = {
        {"diff", a},
        {"diff", a, a, a},
        {"diff", a, (folder_ / "missing.mlf").string()},
        {"diff", a, (folder_ / "short.mlf").string()},
        {"diff", a, folder_.string()}, // a folder is not a regular file
        {"diff", a, a, "--by", "name"},
        {"diff", a, a, "--colour"},
        {"diff", "-", "-"},
    };
    for (const auto &args : bad) {
        const ToolRun run = lmtool(args);
        EXPECT_EQ(run.status, 2) << args.back();
        EXPECT_EQ(run.out, "") << args.back();
        EXPECT_TRUE(run.err.starts_with("lmtool diff: ")) << run.err;
    }
}

#ifndef _WIN32
TEST_F(LmtoolDiff, StandardInputOnEitherSide)
{
    std::vector<lmRec> edited = kBase;
    edited[0].rota = 45;
    const std::string a = file("a.mlf", kBase);
    const std::string b = file("b.mlf", edited);
    const std::string tool = LMTOOL_PATH;
    // sh -c takes the first argument after the script as $0, so $0 is lmtool, $1 the named file
    // and $2 the one redirected to standard input. The shell exits with lmtool's status. Here a
    // arrives on standard input as the old side; in the second run b arrives as the new side, so
    // the same line is expected.
    const ToolRun fromFirst =
        test_support::runTool("sh", {"-c", "\"$0\" diff - \"$1\" < \"$2\"", tool, b, a});
    EXPECT_EQ(fromFirst.status, 1) << fromFirst.err;
    EXPECT_EQ(fromFirst.out, "1 changed rota 0 45\n");
    const ToolRun fromSecond =
        test_support::runTool("sh", {"-c", "\"$0\" diff \"$1\" - < \"$2\"", tool, a, b});
    EXPECT_EQ(fromSecond.status, 1) << fromSecond.err;
    EXPECT_EQ(fromSecond.out, "1 changed rota 0 45\n");
}
#endif

} // namespace
} // namespace vandor
