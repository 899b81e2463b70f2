// lmtool as a command-line tool: --version and --help exit 0 on standard output, usage errors go
// to standard error with exit status 2, and "-" reads standard input where a command reads one
// file (bounded, refused as a file is refused) and writes standard output where it writes one.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "common/file_io.h"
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

ToolRun lmtool(const std::vector<std::string> &args, const fs::path &input)
{
    return test_support::runTool(LMTOOL_PATH, args, input);
}

std::string readText(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class LmtoolStreams : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("lmtool-streams-" + std::to_string(test_support::thisProcessId()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Two records on Marne, of LO file lo020101.dat.
    fs::path writeSample(const std::string &name)
    {
        lmT set;
        set.recs.resize(3);
        for (int n = 1; n <= 2; ++n) {
            lmRec &r = set.recs[static_cast<std::size_t>(n)];
            r.id = static_cast<std::uint16_t>(n);
            r.lotype = 1;
            r.lonum = 1;
            r.ncord = 49.0f + 0.25f * n;
            r.ecord = 3.0f + 0.5f * n;
            r.rota = 45;
            const std::string text = n == 1 ? "Reims" : "Epernay";
            std::copy(text.begin(), text.end(), r.name.begin());
        }
        set.setCount(2);
        const fs::path path = dir_ / name;
        EXPECT_TRUE(saveLandmarkFile(path, set, "streams"));
        return path;
    }

    fs::path write(const std::string &name, const std::string &bytes)
    {
        const fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }

    fs::path dir_;
};

TEST_F(LmtoolStreams, VersionAndHelpExitZeroOnStandardOutput)
{
    const ToolRun version = lmtool({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.err, "");
    // The name, the project's version, and the commit when the build knew it.
    EXPECT_TRUE(std::regex_match(version.out, std::regex("lmtool [0-9]+\\.[0-9]+(\\.[0-9]+)*( \\(commit [0-9a-f]+\\))?\n")))
        << version.out;

    const ToolRun help = lmtool({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out.rfind("usage: lmtool COMMAND", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("--version"), std::string::npos);
    EXPECT_NE(help.out.find("\"-\" reads standard input"), std::string::npos);

    // A usage error: the message and the usage on standard error, nothing on standard output.
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{}, {"--versions"}, {"report"}, {"report", "-", "-"}, {"latlon", "9", "1", "1"}}) {
        const ToolRun bad = lmtool(args);
        EXPECT_EQ(bad.status, 2) << (args.empty() ? "" : args[0]);
        EXPECT_EQ(bad.out, "");
        EXPECT_NE(bad.err.find("usage: lmtool"), std::string::npos) << bad.err;
    }
}

// Each command that reads one landmark file gives from standard input what it gives from the file.
TEST_F(LmtoolStreams, DashReadsStandardInputAsTheFile)
{
    const fs::path file = writeSample("lndmrks0.mlf");
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"report", "--all"}, {"targets"}, {"export", "--format", "csv"},
          {"export", "--format", "geojson"}}) {
        std::vector<std::string> fromFile = args, fromInput = args;
        fromFile.push_back(file.string());
        fromInput.push_back("-");
        const ToolRun expected = lmtool(fromFile);
        ASSERT_EQ(expected.status, 0) << expected.err;
        const ToolRun got = lmtool(fromInput, file);
        EXPECT_EQ(got.status, 0) << got.err;
        EXPECT_EQ(got.out, expected.out) << args[0];
    }

    // info names the input "standard input"; every other line is the file's.
    const ToolRun info = lmtool({"info", "-"}, file);
    ASSERT_EQ(info.status, 0) << info.err;
    std::string fileInfo = lmtool({"info", file.string()}).out;
    fileInfo.replace(0, fileInfo.find('\n'), "file: standard input");
    EXPECT_EQ(info.out, fileInfo);

    // check reads standard input too; the map is then given, the LO files found in the folder.
    fs::create_directories(dir_ / "LMdefault");
    write("LMdefault/LO020101.dat", std::string(100, '\0'));
    const ToolRun check =
        lmtool({"check", "-", "--map", "0", "--template-folder", (dir_ / "LMdefault").string(), "--json"}, file);
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_EQ(check.out, "[]\n");

    // An LO file: the same lines.
    const fs::path lo = write("lo020101.dat", std::string(22, '\0'));
    EXPECT_EQ(lmtool({"lo", "-"}, lo).out, lmtool({"lo", lo.string()}).out);
}

// "-" as OUT writes the bytes the file would hold to standard output.
TEST_F(LmtoolStreams, DashWritesStandardOutputAsTheFile)
{
    const fs::path file = writeSample("lndmrks0.mlf");
    const fs::path resaved = dir_ / "resaved.mlf";
    ASSERT_EQ(lmtool({"resave", file.string(), resaved.string(), "--comment", "piped"}).status, 0);
    const ToolRun piped = lmtool({"resave", "-", "-", "--comment", "piped"}, file);
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, readText(resaved));

    const fs::path csv = dir_ / "sheet.csv";
    std::ofstream(csv, std::ios::binary) << lmtool({"export", "--format", "csv", file.string()}).out;
    const fs::path imported = dir_ / "imported.mlf";
    ASSERT_EQ(lmtool({"import", "--format", "csv", csv.string(), imported.string()}).status, 0);
    const ToolRun importedOut = lmtool({"import", "--format", "csv", "-", "-"}, csv);
    EXPECT_EQ(importedOut.status, 0) << importedOut.err;
    EXPECT_EQ(importedOut.out, readText(imported));
    EXPECT_FALSE(fs::exists(dir_ / "-"));
}

// Standard input is refused as a file is: too short for a landmark file, not an exchange file,
// and longer than the bound.
TEST_F(LmtoolStreams, StandardInputIsRefusedAsAFileIs)
{
    const fs::path shortInput = write("short", std::string(50, 'x'));
    const ToolRun report = lmtool({"report", "-"}, shortInput);
    EXPECT_EQ(report.status, 2);
    EXPECT_EQ(report.out, "");
    EXPECT_NE(report.err.find("standard input"), std::string::npos) << report.err;

    const ToolRun csv = lmtool({"import", "--format", "csv", "-", (dir_ / "out.mlf").string()}, shortInput);
    EXPECT_EQ(csv.status, 2);
    EXPECT_NE(csv.err.find("standard input"), std::string::npos) << csv.err;
    EXPECT_FALSE(fs::exists(dir_ / "out.mlf"));

    // One byte more than the 64 MiB bound (a sparse file: it costs no disk).
    const fs::path huge = dir_ / "huge";
    {
        std::ofstream out(huge, std::ios::binary);
        out.seekp((std::streamoff{64} << 20));
        out.put('\0');
    }
    const ToolRun tooLong = lmtool({"info", "-"}, huge);
    EXPECT_EQ(tooLong.status, 2);
    EXPECT_NE(tooLong.err.find("standard input: longer than 64 MiB"), std::string::npos) << tooLong.err;
}

} // namespace
} // namespace vandor
