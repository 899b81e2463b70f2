/*
 * Runs the lmtool program as a child process, command by command, and compares its exit status,
 * standard output and error text with what is expected. The expected text comes partly from
 * calling the library functions directly on the same file and partly from literals. Tests that
 * need files use a fixture with a scratch folder and write their input there first; the geometry
 * and calibration tests need no files. Good input must give status 0, bad input status 2 with a
 * message and no output.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/file_io.h"
#include "landmarks/landmark_file.h"
#include "landmarks/text_report.h"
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

class LmtoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running at the same time apart. Tests within one
        // process share the name, which works because TearDown removes the folder after each.
        dir_ = fs::temp_directory_path() / ("lmtool-test-" + std::to_string(test_support::thisProcessId()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A small landmark file: Reims (active, record 1), an empty slot, Epernay (de-activated).
    fs::path writeSample()
    {
        lmT set;
        set.header[0] = 0xAB;
        set.setRecsize(63);
        // Slot 0 is a placeholder and records count from 1, so a count of 3 needs four slots. Slot
        // 2 is left as constructed and becomes the empty one.
        set.recs.resize(4);
        lmRec reims;
        reims.id = 1234;
        reims.unk1 = 5;
        reims.lotype = 10;
        reims.lonum = 31;
        reims.side = 1;
        reims.ncord = 49.25f;
        reims.ecord = 3.5f;
        reims.elev = 150;
        reims.rota = 90;
        std::copy_n("Reims", 5, reims.name.begin());
        lmRec epernay = reims;
        // The copy still carries the name of Reims. Clearing it first leaves no old letters behind
        // the new name, whatever the two lengths.
        epernay.name = {};
        std::copy_n("Epernay", 7, epernay.name.begin());
        // Both coordinates negative is what marks a record as de-activated.
        epernay.ncord = -49.04f;
        epernay.ecord = -3.95f;
        set.recs[1] = reims;
        set.recs[3] = epernay;
        set.setCount(3);
        const fs::path path = dir_ / "lndmrks0.mlf";
        // Written by hand (not by the editor's writer) so that the de-activated record is on disk.
        Bytes bytes(set.header.begin(), set.header.end());
        // Starts at 1 because the placeholder slot is not stored: the file is the 100-byte header
        // plus 3 * 63 bytes, 289 in all.
        for (std::size_t n = 1; n < set.recs.size(); ++n) {
            std::uint8_t rec[lmRec::kSize];
            set.recs[n].encode(rec);
            bytes.insert(bytes.end(), rec, rec + lmRec::kSize);
        }
        // EXPECT and not ASSERT, since ASSERT returns without a value and this function must
        // return the path.
        EXPECT_TRUE(writeFileAtomically(path, bytes).ok());
        return path;
    }

    fs::path dir_;
};

TEST_F(LmtoolTest, ReportAndTargetsAreTheEditorsBytes)
{
    const fs::path file = writeSample();
    const Result<LoadedLandmarks> loaded = loadLandmarkFile(file);
    ASSERT_TRUE(loaded.ok());

    std::string expected;
    // The library returns lines without their ends; the tool closes each with CR LF, on every
    // platform.
    for (const std::string &line : textReport(loaded->set, true, ","))
        expected += line + "\r\n";
    const ToolRun report = lmtool({"report", "--all", "--decimal-point", ",", file.string()});
    EXPECT_EQ(report.status, 0) << report.err;
    EXPECT_EQ(report.out, expected);
    // A literal from the sample's 49.25 and 3.5. The comparison above would still pass if the
    // library's format changed, as both sides would change together.
    EXPECT_NE(report.out.find("N/S 49,250 W/E  3,50"), std::string::npos) << report.out;

    const ToolRun shortReport = lmtool({"report", file.string()});
    EXPECT_NE(shortReport.out.find("W/E 3.500"), std::string::npos) << shortReport.out;

    const ToolRun targets = lmtool({"targets", file.string()});
    EXPECT_EQ(targets.status, 0);
    // The empty slot gives an empty line, so line n stays record n. The de-activated record is
    // listed by name too.
    EXPECT_EQ(targets.out, "Reims\r\n\r\nEpernay\r\n");
}

TEST_F(LmtoolTest, ResaveWritesTheEditorsFileAndKeepsTheComment)
{
    const fs::path in = writeSample();
    const fs::path out = dir_ / "lndmrks0.dat";
    Result<LoadedLandmarks> loaded = loadLandmarkFile(in);
    ASSERT_TRUE(loaded.ok());
    const Bytes expected = encodeLandmarkFile(loaded->set, loaded->comment);

    const ToolRun run = lmtool({"resave", in.string(), out.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    const Result<Bytes> written = readWholeFile(out);
    ASSERT_TRUE(written.ok());
    EXPECT_EQ(*written, expected);
    // Every slot takes its 63 bytes, including the empty one, so record numbers survive a save.
    EXPECT_EQ(written->size(), 100u + 3 * 63);

    const ToolRun withComment =
        lmtool({"resave", in.string(), out.string(), "--comment", "spring offensive"});
    EXPECT_EQ(withComment.status, 0);
    const Result<LoadedLandmarks> reread = loadLandmarkFile(out);
    ASSERT_TRUE(reread.ok());
    EXPECT_EQ(reread->comment, "spring offensive");
}

TEST_F(LmtoolTest, InfoCountsTheSlots)
{
    const ToolRun run = lmtool({"info", writeSample().string()});
    EXPECT_EQ(run.status, 0) << run.err;
    // The line end belongs to each pattern, so that "count: 3" can not match a count of 30. The
    // three kinds add up to the count: 1 + 1 + 1 = 3.
    for (const char *line :
         {"count: 3\n", "active: 1\n", "de-activated: 1\n", "all-zero: 1\n", "recsize: 63\n"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << " in\n" << run.out;
}

// The pixel command prints column and row in the view, column and row in the bitmap, then the
// shift. For the half-wide bitmap the column is 2080 / 2 + 11 = 1051.
TEST(Lmtool, GeometryCommands)
{
    // The Marne reference point (northRefLat, westRefLon): column 2091 (2080 + a shift of 11), row 320.
    EXPECT_EQ(lmtool({"pixel", "0", "49.7089347839355469", "3.32407593727111816"}).out,
              "2091 320 2091 320 11\n");
    // With a bitmap half as wide the unshifted part halves and the shift does not.
    EXPECT_EQ(
        lmtool({"pixel", "0", "49.7089347839355469", "3.32407593727111816", "--bitmap", "2000", "3000"}).out,
        "2091 320 1051 320 11\n");
    // These two points differ by 1000 and 3000 in the input and by 1398000 and 4194000 in the
    // output: 1398 per unit on both axes, with the second axis reversed.
    EXPECT_EQ(lmtool({"ted", "1000", "3000"}).out, "0 0\n");
    EXPECT_EQ(lmtool({"ted", "0", "0"}).out, "-1398000 4194000\n");
    // View pixel (0, 0) is the map's top-left corner (topLat, leftLon).
    double lat = 0, lon = 0;
    ASSERT_EQ(std::sscanf(lmtool({"latlon", "0", "0", "0"}).out.c_str(), "%lf %lf", &lat, &lon), 2);
    EXPECT_NEAR(lat, 49.8621602439997, 1e-12);
    EXPECT_NEAR(lon, 1.78147312241887, 1e-12);

    const ToolRun distance = lmtool({"distance", "49", "3", "49.01", "3"});
    EXPECT_EQ(distance.status, 0);
    // A hundredth of a degree of latitude, at about 111.3 km per degree.
    EXPECT_NEAR(std::stod(distance.out), 1.113, 0.001);
    EXPECT_EQ(lmtool({"distance", "49", "3", "49", "3"}).out, "0\n");
}

// The fields of one map's line of "lmtool calib", after the map index.
std::vector<long double> calibFields(const std::string &out, int map)
{
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        int index = -1;
        // The extraction must be tested first: on a word such as "gsFactor" it fails and sets
        // index to 0, which would pass for map 0.
        if (!(fields >> index) || index != map)
            continue;
        std::vector<long double> values;
        long double v;
        while (fields >> v)
            values.push_back(v);
        return values;
    }
    // No line for this map: callers check the size before they index the result.
    return {};
}

TEST(Lmtool, CalibrationTable)
{
    const ToolRun run = lmtool({"calib"});
    EXPECT_EQ(run.status, 0);
    // Fields in table order: topLat, bottomLat, rightLon, leftLon, ... lonSpan, latSpan.
    const std::vector<long double> marne = calibFields(run.out, 0);
    ASSERT_EQ(marne.size(), 15u) << run.out;
    EXPECT_NEAR(marne[0], 49.8621602439997L, 1e-12L);
    EXPECT_NEAR(marne[3], 1.78147312241887L, 1e-12L);
    EXPECT_NEAR(marne[13], 2.93409950518734L, 1e-12L);
    EXPECT_EQ(marne[9], 320);
    // The line ends on both sides make this match a whole line; without --gs the factor is 1.
    EXPECT_NE(run.out.find("\ngsFactor 1\n"), std::string::npos);

    const ToolRun island = lmtool({"calib", "--gs", "4"});
    const std::vector<long double> fields = calibFields(island.out, 4);
    ASSERT_EQ(fields.size(), 15u) << island.out;
    EXPECT_NEAR(fields[1], 48.6953633824984L, 1e-12L);   // bottomLat with the factor 4
    EXPECT_NEAR(fields[14], 0.356098016103109L, 1e-12L); // latSpan does not change
    EXPECT_NE(island.out.find("\ngsFactor 4\n"), std::string::npos);
}

TEST_F(LmtoolTest, LoListsOneLinePerObject)
{
    Bytes bytes(100, 0);
    // The object count, followed by two entries of 20 bytes each.
    bytes[20] = 2;
    // Here y is stored before x. The bytes not listed are zero.
    const std::uint8_t hangar[20] = {0x09, 0x02, 0,    0x00, 0x00, 0xAA,
                                     0xC3, 0x00, 0x00, 0xF0, 0x42}; // y -340, x 120
    bytes.insert(bytes.end(), hangar, hangar + 20);
    // An entry of zeros is still listed, with its own number.
    bytes.insert(bytes.end(), 20, 0);
    const fs::path file = dir_ / "lo020902.dat";
    ASSERT_TRUE(writeFileAtomically(file, bytes).ok());
    const ToolRun run = lmtool({"lo", file.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, " 1 x:  120 y: -340 09 02  Hangar, Large\n 2 x:    0 y:    0 00 00 00 - Flights \n");
}

TEST_F(LmtoolTest, BadInputExitsWithTwoAndNamesTheProblem)
{
    // Half the 100-byte header, so the file exists but can not be loaded.
    const fs::path shortFile = dir_ / "short.mlf";
    ASSERT_TRUE(writeFileAtomically(shortFile, Bytes(50, 0)).ok());
    struct Case {
        std::vector<std::string> args;
        std::string inError;
    } cases[] = {
        {{}, "usage"},
        {{"frobnicate"}, "unknown command"},
        {{"report"}, "expected 1 argument"},
        {{"report", (dir_ / "missing.mlf").string()}, "missing.mlf"},
        {{"report", shortFile.string()}, "short.mlf"},
        {{"report", "--bogus", shortFile.string()}, "unknown option --bogus"},
        {{"pixel", "5", "49", "3"}, "MAP must be 0..4"},
        {{"pixel", "0", "49x", "3"}, "LAT is not a number"},
        {{"pixel", "0", "49", "3", "--view", "0", "3000"}, "W must be positive"},
        // Rows and columns beyond the 32-bit integers, which used to print their wrapped low bits
        // (2001 1410, the middle of the map; 1e30 the left edge).
        {{"pixel", "0", "-2056508.125", "2.0300388", "--bitmap", "4000", "3000"},
         "position out of range: viewY of -2056508.125 2.0300388 does not fit a 32-bit integer"},
        {{"pixel", "0", "49.3", "1e30"}, "position out of range: viewX"},
        {{"pixel", "0", "49.3", "-1e30", "--view", "8000", "6000"}, "position out of range: viewX"},
        {{"calib", "--gs"}, "--gs needs 1 value"},
        {{"lo", (dir_ / "nothing.dat").string()}, "nothing.dat"},
        {{"resave", shortFile.string(), (dir_ / "out.dat").string()}, "short.mlf"},
    };
    for (const Case &c : cases) {
        const ToolRun run = lmtool(c.args);
        // The case without arguments has no args[0] to print.
        EXPECT_EQ(run.status, 2) << (c.args.empty() ? "" : c.args[0]);
        EXPECT_NE(run.err.find(c.inError), std::string::npos)
            << "expected '" << c.inError << "' in: " << run.err;
        EXPECT_TRUE(run.out.empty());
    }
    // The failed resave must not leave an output file behind.
    EXPECT_FALSE(fs::exists(dir_ / "out.dat"));
}

} // namespace
} // namespace vandor
