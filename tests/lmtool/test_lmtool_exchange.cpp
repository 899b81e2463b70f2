// lmtool export and import run as a script would run them, and what they write read by real
// clients: GDAL's ogrinfo and ogr2ogr, and Python's csv module.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/file_io.h"
#include "landmarks/landmark_record.h"
#include "support/child_process.h"
#include "support/tool_run.h"

namespace vandor {
namespace {

namespace fs = std::filesystem;

using test_support::ToolRun;

// Reads in binary so that line ends and zero bytes compare as stored. A file that cannot be opened
// reads as an empty string, so the tests assert an import's exit status before they compare bytes.
std::string readText(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ExchangeTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ =
            fs::temp_directory_path() / ("lmtool-exchange-" + std::to_string(test_support::thisProcessId()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs a program with the arguments, stdout and stderr captured.
    static ToolRun run(const std::string &program, const std::vector<std::string> &args)
    {
        return test_support::runTool(program, args);
    }
    ToolRun lmtool(const std::vector<std::string> &args) { return run(LMTOOL_PATH, args); }

    fs::path write(const std::string &name, const std::string &text)
    {
        const fs::path p = dir_ / name;
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before another program is given its path.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }

    static lmRec rec(std::uint16_t id, float lat, float lon, std::string_view name)
    {
        lmRec r;
        r.id = id;
        r.lotype = 8;
        r.lonum = 3;
        r.side = 1;
        r.ncord = lat;
        r.ecord = lon;
        r.elev = 120.5f;
        r.rota = 45;
        std::memcpy(r.name.data(), name.data(), name.size());
        return r;
    }

    // Reims and Ay active (the same game id twice), an empty slot, Epernay de-activated with a
    // name that needs quoting and an old tail, a header no editor writes and 5 bytes after the
    // records.
    fs::path writeSample()
    {
        // A header of running values, 0, 7, 14 and on modulo 256, makes a changed byte show. Bytes
        // 22 and 23 are the record size, low byte first, and must be 63 for the records to be
        // found. The stored count in bytes 20 and 21 stays at 0x938C, 37772, though 4 records
        // follow; the round trips must keep that too.
        Bytes bytes(100);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>(i * 7);
        bytes[22] = 63;
        bytes[23] = 0;
        lmRec epernay = rec(40, -49.04f, -3.95f, "\xC9pernay, \"gare\"\r\nsud");
        // The name takes 20 bytes and its closing zero is byte 20, so this byte lies in the
        // leftover part that the CSV carries as name_tail.
        epernay.name[35] = 'x';
        for (const lmRec &r :
             {rec(7, 49.25f, 4.0333333f, "Reims"), rec(7, 49.05f, 4.0f, "Ay"), lmRec{}, epernay}) {
            std::uint8_t b[lmRec::kSize];
            r.encode(b);
            bytes.insert(bytes.end(), b, b + lmRec::kSize);
        }
        // 5 bytes are less than a record of 63, so the file still counts 4 records: 257 bytes
        // follow the header, 4 times 63 and 5 over.
        bytes.insert(bytes.end(), {1, 2, 3, 4, 5});
        const fs::path p = dir_ / "lndmrks1.mlf";
        // EXPECT, not ASSERT: a fatal assertion returns without a value, so it cannot stand in a
        // function that returns a path.
        EXPECT_TRUE(writeFileAtomically(p, bytes).ok());
        return p;
    }

    fs::path dir_;
};

TEST_F(ExchangeTool, ExportThenImportGivesTheFileBackByteForByte)
{
    const fs::path file = writeSample();
    const ToolRun geojson = lmtool({"export", "--format", "geojson", file.string()});
    ASSERT_EQ(geojson.status, 0) << geojson.err;
    const fs::path json = write("set.geojson", geojson.out);
    // No --header-from here: the GeoJSON itself carries the header and the bytes after the
    // records.
    const ToolRun imported =
        lmtool({"import", "--format", "geojson", json.string(), (dir_ / "back.mlf").string()});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(readText(dir_ / "back.mlf"), readText(file));

    const ToolRun csv = lmtool({"export", "--format", "csv", file.string(), "--kind", "brigades"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    // The lotype 8 and lonum 3 from rec() give 0803. The first pair is 01 for brigades and 02 in
    // the default export that the GDAL test reads. Rows end in CR LF.
    EXPECT_NE(csv.out.find(",lo010803.dat\r\n"), std::string::npos) << csv.out;
    const fs::path table = write("set.csv", csv.out);
    // The CSV holds rows of records, so the header and the 5 trailing bytes have to come from the
    // original file.
    const ToolRun back = lmtool({"import", "--format", "csv", table.string(), (dir_ / "back.mbf").string(),
                                 "--header-from", file.string()});
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(readText(dir_ / "back.mbf"), readText(file));
}

TEST_F(ExchangeTool, CsvWithoutAHeaderFileGetsAFreshHeaderAndTheComment)
{
    const fs::path csv =
        write("one.csv", "record,id,unk1,unk2,lotype,lonum,side,active,latitude,longitude,elevation,"
                         "rotation,name,name_tail,lo_file\n"
                         "1,3,0,0,1,2,0,true,49.5,3.25,0,0,Somme,,\n");
    const fs::path out = dir_ / "out.dat";
    const ToolRun r =
        lmtool({"import", "--format", "csv", csv.string(), out.string(), "--comment", "From a sheet"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string bytes = readText(out);
    ASSERT_EQ(bytes.size(), 100u + 63);
    EXPECT_EQ(bytes.substr(0, 20), std::string(20, '\0'));
    // Both numbers are stored low byte first. The length 4 is given because a plain literal would
    // end at its first zero byte.
    EXPECT_EQ(bytes.substr(20, 4), std::string("\x01\0\x3F\0", 4)); // one record of size 63
    // The comment follows a fixed mark and a space: 16 + 1 + 12 characters and the closing zero
    // make 30 bytes from offset 26.
    EXPECT_EQ(bytes.substr(26, 30), std::string("Gravik-mark-2003 From a sheet\0", 30));
    // The name starts 23 bytes into the record, 100 + 23 = 123, and fills the last 40 of its 63
    // bytes.
    EXPECT_EQ(bytes.substr(123, 6), std::string("Somme\0", 6));
}

TEST_F(ExchangeTool, ARefusedImportLeavesTheTargetUntouched)
{
    const fs::path csv =
        write("bad.csv", "record,id,unk1,unk2,lotype,lonum,side,active,latitude,longitude,elevation,"
                         "rotation,name,name_tail,lo_file\n"
                         "1,3,0,0,1,2,0,true,49.5,3.25,0,0,Somme,,\n"
                         "2,3,0,0,1,2,0,true,49.5,3.25,0,0,\"Two\nlines\",,\n"
                         "3,3,0,0,1,2,300,true,49.5,3.25,0,0,Somme,,\n");
    const fs::path out = write("keep.dat", "previous contents");
    const ToolRun r = lmtool({"import", "--format", "csv", csv.string(), out.string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "lmtool import: " + csv.string() + ": line 5, side: '300' is out of range 0..255" +
                         test_support::kErrorLineEnd);
    EXPECT_EQ(readText(out), "previous contents");

    // keep.dat is no landmark file, yet the message is about --format: options are checked before
    // the file is read. The same goes for x.mlf below, which was never written.
    const ToolRun noFormat = lmtool({"export", (dir_ / "keep.dat").string()});
    EXPECT_EQ(noFormat.status, 2);
    EXPECT_EQ(noFormat.err,
              std::string("lmtool export: --format geojson|csv is required") + test_support::kErrorLineEnd);
    const ToolRun badKind = lmtool({"export", "--format", "csv", "x.mlf", "--kind", "towns"});
    EXPECT_EQ(badKind.status, 2);
    EXPECT_EQ(badKind.err, std::string("lmtool export: --kind must be landmarks or brigades: 'towns'") +
                               test_support::kErrorLineEnd);
    const ToolRun unreadable = lmtool({"export", "--format", "csv", out.string()});
    EXPECT_EQ(unreadable.status, 2);
    EXPECT_NE(unreadable.err.find("shorter than the 100-byte header"), std::string::npos) << unreadable.err;
}

// Whether a program of this system is installed. The Windows build runs under Wine, beside the
// Linux GDAL and Python, which it cannot start: those tests run on Linux only.
bool haveProgram(const char *name)
{
#ifdef _WIN32
    (void)name;
    return false;
#else
    // command -v is the shell's own lookup and exits 0 when the name is found; its output is
    // thrown away. The name goes into the command unquoted, so pass a plain program name.
    const std::string cmd = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
#endif
}

TEST_F(ExchangeTool, GdalReadsTheGeoJsonAndTheCsvAndWritesAGeoPackage)
{
    if (!haveProgram("ogrinfo") || !haveProgram("ogr2ogr"))
        GTEST_SKIP()
            << "GDAL (Debian's gdal-bin, installed by build.sh test) is not installed, or this is the "
               "Windows build, which does not run Linux programs";
    const fs::path file = writeSample();
    const fs::path json = write("set.geojson", lmtool({"export", "--format", "geojson", file.string()}).out);
    const fs::path csv = write("set.csv", lmtool({"export", "--format", "csv", file.string()}).out);

    const ToolRun info = run("ogrinfo", {"-ro", "-al", json.string()});
    ASSERT_EQ(info.status, 0) << info.err;
    // The empty slot is exported as well, so 4 features and not 3.
    EXPECT_NE(info.out.find("Feature Count: 4"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Geometry: Point"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("OGRFeature(set):1\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("name (String) = Reims"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("POINT (4.0333333 49.25)"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("POINT (3.95 49.04)"), std::string::npos)
        << info.out; // de-activated, shown where it was
    EXPECT_NE(info.out.find("lo_file (String) = lo020803.dat"), std::string::npos) << info.out;

    // Two records share the game id 7: the record numbers are the feature ids, so nothing clashes.
    const fs::path gpkg = dir_ / "set.gpkg";
    const ToolRun convert = run("ogr2ogr", {"-f", "GPKG", gpkg.string(), json.string()});
    ASSERT_EQ(convert.status, 0) << convert.err;
    const ToolRun gpkgInfo = run("ogrinfo", {"-ro", "-al", gpkg.string()});
    ASSERT_EQ(gpkgInfo.status, 0) << gpkgInfo.err;
    EXPECT_NE(gpkgInfo.out.find("Feature Count: 4"), std::string::npos) << gpkgInfo.out;
    EXPECT_NE(gpkgInfo.out.find("name (String) = Ay"), std::string::npos) << gpkgInfo.out;

    // Through the GeoPackage and back to GeoJSON with GDAL, nothing changed: the same file again.
    const fs::path again = dir_ / "again.geojson";
    const ToolRun back = run("ogr2ogr", {"-f", "GeoJSON", again.string(), gpkg.string()});
    ASSERT_EQ(back.status, 0) << back.err;
    // The GeoPackage carried the features; the header and the trailing bytes come from the
    // original. Epernay's coordinates must turn negative again, although its point went through
    // GDAL as positive.
    const ToolRun imported = lmtool({"import", "--format", "geojson", again.string(),
                                     (dir_ / "again.mlf").string(), "--header-from", file.string()});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(readText(dir_ / "again.mlf"), readText(file));

    // The open options name the columns GDAL takes as x and y; without them the rows would have no
    // point to check.
    const ToolRun csvInfo = run("ogrinfo", {"-ro", "-al", "-oo", "X_POSSIBLE_NAMES=longitude", "-oo",
                                            "Y_POSSIBLE_NAMES=latitude", csv.string()});
    ASSERT_EQ(csvInfo.status, 0) << csvInfo.err;
    EXPECT_NE(csvInfo.out.find("Feature Count: 4"), std::string::npos) << csvInfo.out;
    EXPECT_NE(csvInfo.out.find("POINT (4.0333333 49.25)"), std::string::npos) << csvInfo.out;
    EXPECT_NE(csvInfo.out.find("name (String) = Ay"), std::string::npos) << csvInfo.out;
}

TEST_F(ExchangeTool, PythonsCsvModuleReadsTheNamesBack)
{
    if (!haveProgram("python3"))
        GTEST_SKIP()
            << "python3 is not installed, or this is the Windows build, which does not run Linux programs";
    const fs::path file = writeSample();
    const fs::path csv = write("set.csv", lmtool({"export", "--format", "csv", file.string()}).out);
    // newline='' leaves line ends to the csv module, so the CR LF inside the quoted name survives.
    // repr prints it as escapes, which keeps each record on one line of output.
    const fs::path script = write(
        "read.py", "import csv, sys\n"
                   "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                   "    rows = list(csv.DictReader(f))\n"
                   "print(len(rows))\n"
                   "for r in rows:\n"
                   "    print(repr(r['name']), r['record'], r['active'], r['latitude'], r['name_tail'])\n");
    const ToolRun r = run("python3", {script.string(), csv.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // The third row is the empty slot. An all-zero tail is written as nothing, hence the space at
    // the line ends. Epernay's tail is bytes 21 to 39 of the name field: 14 zero bytes as 28
    // digits, 78 for the x in byte 35, then 4 more zero bytes.
    EXPECT_EQ(r.out, "4\n"
                     "'Reims' 1 true 49.25 \n"
                     "'Ay' 2 true 49.05 \n"
                     "'' 3 false 0 \n"
                     "'\xC3\x89pernay, \"gare\"\\r\\nsud' 4 false -49.04 " +
                         std::string(28, '0') + "7800000000\n");
}

} // namespace
} // namespace vandor
