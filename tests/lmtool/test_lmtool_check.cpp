// lmtool check, run as a modder's build script would run it: the exit status, the lines, and the
// JSON read back with the JSON library against the schema the user guide states.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "checks/validation.h"
#include "geometry/calibration.h"
#include "geometry/conversions.h"
#include "landmarks/landmark_file.h"
#include "support/child_process.h"
#include "support/tool_run.h"

namespace vandor {
namespace {

namespace fs = std::filesystem;

using test_support::ToolRun;

ToolRun lmtool(const std::vector<std::string> &args)
{
    return test_support::runTool(LMTOOL_PATH, args);
}

// The user guide's schema: an array of objects with exactly the keys record (integer 0..65535), level
// ("error", "warning" or "info"), check (one of the check ids) and message (a string).
void expectSchema(const nlohmann::json &doc)
{
    ASSERT_TRUE(doc.is_array());
    const std::set<std::string> levels = {"error", "warning", "info"};
    const std::set<std::string> checks(std::begin(kCheckIds), std::end(kCheckIds));
    for (const nlohmann::json &f : doc) {
        ASSERT_TRUE(f.is_object());
        EXPECT_EQ(f.size(), 4u) << f.dump();
        ASSERT_TRUE(f.contains("record") && f["record"].is_number_integer()) << f.dump();
        EXPECT_GE(f["record"].get<int>(), 0);
        EXPECT_LE(f["record"].get<int>(), 65535);
        ASSERT_TRUE(f.contains("level") && f["level"].is_string()) << f.dump();
        EXPECT_TRUE(levels.contains(f["level"].get<std::string>())) << f.dump();
        ASSERT_TRUE(f.contains("check") && f["check"].is_string()) << f.dump();
        EXPECT_TRUE(checks.contains(f["check"].get<std::string>())) << f.dump();
        ASSERT_TRUE(f.contains("message") && f["message"].is_string()) << f.dump();
    }
}

class LmtoolCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("lmtool-check-" + std::to_string(test_support::thisProcessId()));
        fs::create_directories(dir_ / "LMdefault");
        std::ofstream(dir_ / "LMdefault" / "LO020101.dat", std::ios::binary) << std::string(100, '\0');
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A landmark in the middle of map 0 (Marne), of LO file lo020101.dat.
    static lmRec landmark(std::uint16_t id, const std::string &name, int x)
    {
        CalibrationTable table;
        table.calibrateMaps(-1);
        const LatLon pos = viewToLatLon(x, 1500, table.map(0), 4000, 3000);
        lmRec r;
        r.id = id;
        r.lotype = 1;
        r.lonum = 1;
        r.ncord = static_cast<float>(pos.lat);
        r.ecord = static_cast<float>(pos.lon);
        r.rota = 45;
        std::copy(name.begin(), name.end(), r.name.begin());
        return r;
    }

    fs::path write(const std::string &name, std::vector<lmRec> records)
    {
        lmT set;
        set.recs.push_back(lmRec{});
        set.recs.insert(set.recs.end(), records.begin(), records.end());
        set.setCount(static_cast<std::uint16_t>(records.size()));
        const fs::path path = dir_ / "LMdefault" / name;
        EXPECT_TRUE(saveLandmarkFile(path, set, "check"));
        return path;
    }

    fs::path dir_;
};

TEST_F(LmtoolCheck, ACleanFileExitsZeroWithNoFindings)
{
    const fs::path file = write("lndmrks0.mlf", {landmark(1, "Reims", 1500), landmark(2, "Epernay", 2500)});
    const ToolRun text = lmtool({"check", file.string()});
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out, "");
    const ToolRun json = lmtool({"check", file.string(), "--json"});
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(nlohmann::json::parse(json.out), nlohmann::json::array());
}

TEST_F(LmtoolCheck, AFileImportedFromCsvWithoutAHeaderChecksClean)
{
    // The CSV carries no header bytes: the import writes a new header, which must count the
    // records it holds, or the check warns about the file the tool just wrote.
    const fs::path file = write("lndmrks0.mlf", {landmark(1, "Reims", 1500), landmark(2, "Epernay", 2500)});
    const ToolRun csv = lmtool({"export", "--format", "csv", file.string()});
    ASSERT_EQ(csv.status, 0) << csv.err;
    const fs::path table = dir_ / "sheet.csv";
    std::ofstream(table, std::ios::binary) << csv.out;
    fs::remove(file);

    const ToolRun imported = lmtool({"import", "--format", "csv", table.string(), file.string()});
    ASSERT_EQ(imported.status, 0) << imported.err;
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_EQ(bytes.size(), 100u + 2 * 63);
    EXPECT_EQ(bytes.substr(20, 4), std::string("\x02\0\x3F\0", 4)); // count 2, record size 63

    const ToolRun json = lmtool({"check", file.string(), "--json"});
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(nlohmann::json::parse(json.out), nlohmann::json::array()) << json.out;
}

TEST_F(LmtoolCheck, AnErrorExitsOneAndIsListedInTextAndJson)
{
    lmRec missing = landmark(2, "Reims trenches", 2500);
    missing.lonum = 0x13;
    const fs::path file = write("lndmrks0.mlf", {landmark(1, "Reims", 1500), missing});

    const ToolRun text = lmtool({"check", file.string()});
    EXPECT_EQ(text.status, 1) << text.err;
    EXPECT_EQ(text.out,
              "2 error lo-file-missing 2 Reims trenches: LO file lo020113.dat not found in LMdefault\n");

    const ToolRun json = lmtool({"check", "--json", file.string()});
    EXPECT_EQ(json.status, 1) << json.err;
    const nlohmann::json doc = nlohmann::json::parse(json.out);
    expectSchema(doc);
    ASSERT_EQ(doc.size(), 1u);
    EXPECT_EQ(doc[0]["record"], 2);
    EXPECT_EQ(doc[0]["level"], "error");
    EXPECT_EQ(doc[0]["check"], "lo-file-missing");
    EXPECT_EQ(doc[0]["message"], "2 Reims trenches: LO file lo020113.dat not found in LMdefault");
}

TEST_F(LmtoolCheck, WarningsAndInfoAloneExitZero)
{
    lmRec gone = landmark(2, "\xC9pernay", 2500); // "Épernay" in Windows-1252
    gone.ncord = -gone.ncord;
    gone.ecord = -gone.ecord;
    lmRec turned = landmark(3, "Ay", 3000);
    turned.rota = 400;
    const fs::path file = write("lndmrks0.mlf", {landmark(1, "Reims", 1500), gone, turned});
    // A save writes de-activated records as empty slots; the record keeps its slot.
    const ToolRun json = lmtool({"check", file.string(), "--json"});
    EXPECT_EQ(json.status, 0) << json.err;
    const nlohmann::json doc = nlohmann::json::parse(json.out);
    expectSchema(doc);
    ASSERT_EQ(doc.size(), 2u) << json.out;
    EXPECT_EQ(doc[0]["check"], "deactivated");
    EXPECT_EQ(doc[0]["level"], "info");
    EXPECT_EQ(doc[1]["check"], "rotation-range");
    EXPECT_EQ(doc[1]["message"], "3 Ay: rotation 400 is outside 0..360");
}

TEST_F(LmtoolCheck, NamesReachTheJsonAsUtf8)
{
    lmRec e = landmark(1, "\xC9pernay \x80", 1500); // "Épernay €" in Windows-1252
    e.lonum = 9;
    const fs::path file = write("lndmrks0.mlf", {e});
    const ToolRun json = lmtool({"check", file.string(), "--json"});
    EXPECT_EQ(json.status, 1) << json.err;
    const nlohmann::json doc = nlohmann::json::parse(json.out);
    ASSERT_EQ(doc.size(), 1u);
    EXPECT_EQ(doc[0]["message"],
              "1 \xC3\x89pernay \xE2\x82\xAC: LO file lo020109.dat not found in LMdefault");
}

TEST_F(LmtoolCheck, MapKindAndTemplateFolderFollowTheFileOrTheOptions)
{
    // A brigade file looks for lo01 files; the map digit of its name is taken. Names in capitals
    // are found as well.
    const fs::path brigade = write("BRIGADE3.MBF", {landmark(1, "Reims", 1500)});
    ToolRun run = lmtool({"check", brigade.string()});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.out.find("LO file lo010101.dat not found in LMdefault"), std::string::npos) << run.out;

    // Any other name needs --map; the LO files can come from another folder.
    const fs::path plain = write("mine.dat", {landmark(1, "Reims", 1500)});
    run = lmtool({"check", plain.string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--map is needed"), std::string::npos) << run.err;
    EXPECT_EQ(lmtool({"check", plain.string(), "--map", "0"}).status, 0);
    fs::create_directories(dir_ / "Empty");
    run = lmtool({"check", plain.string(), "--map", "0", "--template-folder", (dir_ / "Empty").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("not found in Empty"), std::string::npos) << run.out;
}

TEST_F(LmtoolCheck, BadInputExitsTwo)
{
    const fs::path good = write("lndmrks0.mlf", {landmark(1, "Reims", 1500)});
    std::ofstream(dir_ / "lndmrks1.mlf", std::ios::binary) << std::string(40, 'x'); // shorter than the header
    const std::vector<std::vector<std::string>> cases = {
        {"check"},
        {"check", (dir_ / "nothere.mlf").string()},
        {"check", (dir_ / "lndmrks1.mlf").string()},
        {"check", good.string(), "--map", "5"},
        {"check", good.string(), "--map"},
        {"check", good.string(), "--frobnicate"},
        {"check", good.string(), good.string()},
        {"check", good.string(), "--template-folder", (dir_ / "missing").string()},
    };
    for (const auto &args : cases) {
        const ToolRun run = lmtool(args);
        EXPECT_EQ(run.status, 2) << args.back() << ": " << run.err;
        EXPECT_EQ(run.out, "") << args.back();
        EXPECT_NE(run.err, "") << args.back();
    }
}

} // namespace
} // namespace vandor
