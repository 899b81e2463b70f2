/*
 * Tests the two text outputs made from a landmark set: a report with one formatted line per record
 * and a target list with one name per record. textReport and targetList build the lines in memory
 * and are checked against literal strings; writeTextReport and writeTargetList put such lines on
 * disk. targetListPath works out where a target list goes from the program folder, an optional
 * template entry and a map index. Both writers replace an existing file as a whole, and the last
 * tests check that a failed write leaves the old one in place.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>

#include "landmarks/target_list.h"
#include "landmarks/text_report.h"
#include "test_landmark_support.h"
#include "test_system_texts.h"

namespace vandor {
namespace {

using namespace testing_support;

// Base record of the report cases. lotype 10 and lonum 31 appear in hex as 0A and 1F, which gives
// the file name Lo020A1F.dat.
lmRec reims()
{
    lmRec r;
    r.id = 1234;
    r.unk1 = 5;
    r.unk2 = 0;
    r.lotype = 10;
    r.lonum = 31;
    r.side = 1;
    r.ncord = 49.25f;
    r.ecord = 3.5f;
    r.elev = 150;
    r.rota = 90;
    std::copy_n("Reims", 5, r.name.begin());
    return r;
}

// A set whose record 7 is `r`; records 1..6 are zero slots.
lmT setWithRecord7(const lmRec &r)
{
    // Eight slots hold seven records, as slot 0 is not one; the line of record 7 is therefore
    // lines[6].
    lmT set;
    set.setCount(7);
    set.recs.resize(8);
    set.recs[7] = r;
    return set;
}

// The field is cleared first, or a shorter name would leave letters of the old one behind: "Reims"
// replaced by an empty name must print nothing. A name of 40 bytes leaves no terminator.
void setName(lmRec &r, const std::string &name)
{
    r.name.fill(0);
    std::copy_n(name.begin(), std::min<std::size_t>(name.size(), 40), r.name.begin());
}

struct ReportCase {
    const char *label;
    lmRec record;
    // True gives the long line with id, Unk1, Unk2 and W/E to two decimals; false gives the short
    // line with W/E to three.
    bool allData;
    // Used in both coordinates, but not in the .dat file name, which keeps its dot.
    const char *decimalPoint;
    std::string expected;
};

class ReportLine : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ReportLine, FollowsTheReportFormat)
{
    const ReportCase &c = GetParam();
    const std::vector<std::string> lines = textReport(setWithRecord7(c.record), c.allData, c.decimalPoint);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[6], c.expected);
}

// The record is taken by value, so each case changes its own copy. The second parameter is a plain
// function pointer, so the lambdas passed to it cannot capture anything.
lmRec with(lmRec r, void (*change)(lmRec &))
{
    change(r);
    return r;
}

// Both heads hold the values of reims() as record 7. The FullBytes case spells out its own head
// because it changes id, Unk1 and lotype.
const std::string kLongHead = "#: 007 LM id: 01234 Unk1 005 Unk2 000 File: Lo020A1F.dat Side ";
const std::string kShortHead = "#: 007 File: Lo020A1F.dat Side ";
const std::string kForty = "Chateau-Thierry railway bridge, east arm";

// Widths are minimums. W/E in the long line has five places, so 3.50 gets a blank in front and
// -3.50 none; Elev and Rota have five as well, and a minus takes one of them. 1234.0625 lies
// halfway between two values of three decimals and becomes 1234.063.
INSTANTIATE_TEST_SUITE_P(
    Reims, ReportLine,
    ::testing::Values(
        ReportCase{"Long", reims(), true, ".",
                   kLongHead + "All  N/S 49.250 W/E  3.50 Elev   150 Rota:    90 Name: Reims"},
        ReportCase{"Short", reims(), false, ".",
                   kShortHead + "All  N/S 49.250 W/E 3.500 Elev   150 Rota:    90 Name: Reims"},
        ReportCase{"DeactivatedLong", with(reims(), [](lmRec &r) { r.ncord = -r.ncord, r.ecord = -r.ecord; }),
                   true, ".", kLongHead + "All  N/S -49.250 W/E -3.50 Elev   150 Rota:    90 Name: Reims"},
        ReportCase{"DeactivatedShort",
                   with(reims(), [](lmRec &r) { r.ncord = -r.ncord, r.ecord = -r.ecord; }), false, ".",
                   kShortHead + "All  N/S -49.250 W/E -3.500 Elev   150 Rota:    90 Name: Reims"},
        ReportCase{"SideZeroIsGerman", with(reims(), [](lmRec &r) { r.side = 0; }), false, ".",
                   kShortHead + "Ger  N/S 49.250 W/E 3.500 Elev   150 Rota:    90 Name: Reims"},
        ReportCase{"SideTwoIsAllied", with(reims(), [](lmRec &r) { r.side = 2; }), false, ".",
                   kShortHead + "All  N/S 49.250 W/E 3.500 Elev   150 Rota:    90 Name: Reims"},
        ReportCase{"EmptyName", with(reims(), [](lmRec &r) { setName(r, ""); }), false, ".",
                   kShortHead + "All  N/S 49.250 W/E 3.500 Elev   150 Rota:    90 Name: "},
        ReportCase{"FortyCharacterName", with(reims(), [](lmRec &r) { setName(r, kForty); }), false, ".",
                   kShortHead + "All  N/S 49.250 W/E 3.500 Elev   150 Rota:    90 Name: " + kForty},
        ReportCase{"CodePageBytesKept", with(reims(), [](lmRec &r) { setName(r, "Cr\xE9ve"); }), false, ".",
                   kShortHead + "All  N/S 49.250 W/E 3.500 Elev   150 Rota:    90 Name: Cr\xE9ve"},
        ReportCase{"SmallElevationZeroRotation", with(reims(), [](lmRec &r) { r.elev = 12, r.rota = 0; }),
                   false, ".", kShortHead + "All  N/S 49.250 W/E 3.500 Elev    12 Rota:     0 Name: Reims"},
        ReportCase{"MinusCountsInTheWidth", with(reims(), [](lmRec &r) { r.elev = -5000; }), false, ".",
                   kShortHead + "All  N/S 49.250 W/E 3.500 Elev -5000 Rota:    90 Name: Reims"},
        // Halves go away from zero (printf would give 2 and -0 here), and a wide value is never cut.
        ReportCase{"HalvesAwayFromZero", with(reims(), [](lmRec &r) { r.elev = 2.5f, r.rota = -0.5f; }),
                   false, ".", kShortHead + "All  N/S 49.250 W/E 3.500 Elev     3 Rota:    -1 Name: Reims"},
        ReportCase{"WideValues", with(reims(), [](lmRec &r) { r.elev = 123456, r.ncord = 1234.0625f; }), true,
                   ".", kLongHead + "All  N/S 1234.063 W/E  3.50 Elev 123456 Rota:    90 Name: Reims"},
        ReportCase{"DecimalComma", reims(), true, ",",
                   kLongHead + "All  N/S 49,250 W/E  3,50 Elev   150 Rota:    90 Name: Reims"},
        ReportCase{"FullBytes", with(reims(), [](lmRec &r) { r.id = 65535, r.unk1 = 255, r.lotype = 255; }),
                   true, ".",
                   "#: 007 LM id: 65535 Unk1 255 Unk2 000 File: Lo02FF1F.dat Side All  N/S 49.250 W/E  3.50 "
                   "Elev   150 "
                   "Rota:    90 Name: Reims"}),
    [](const ::testing::TestParamInfo<ReportCase> &info) { return std::string(info.param.label); });

// A zero slot still gets a full line, with side 0 shown as Ger. Skipping it would break the rule
// that record n is at index n - 1.
TEST(TextReport, ListsEveryRecordInOrderZeroSlotsToo)
{
    const lmT set = setWithRecord7(reims());
    const std::vector<std::string> lines = textReport(set, true, ".");
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0],
              "#: 001 LM id: 00000 Unk1 000 Unk2 000 File: Lo020000.dat Side Ger  N/S 0.000 W/E  0.00 "
              "Elev     0 Rota:     0 Name: ");
    EXPECT_EQ(lines[5].substr(0, 7), "#: 006 ");
    EXPECT_TRUE(textReport(lmT{}, true, ".").empty()) << "no set read yet: an empty report";
}

TEST(TextReport, RecordNumbersGrowPastThreeDigits)
{
    // No count is set here, so the report has to go by the size of recs: 1235 slots give 1234
    // lines. Three digits are the least a record number gets, not the most.
    lmT set;
    set.recs.resize(1235);
    const std::vector<std::string> lines = textReport(set, false, ".");
    ASSERT_EQ(lines.size(), 1234u);
    EXPECT_EQ(lines[1233].substr(0, 8), "#: 1234 ");
    EXPECT_EQ(zeroPaddedDecimal(7, 5), "00007");
}

TEST(ReportWriters, EndEveryLineWithCrLfAndReplaceTheFile)
{
    ScratchFolder dir;
    // The old file has 500 bytes and the new text 14, so a writer that only overwrote the start
    // would leave old bytes behind.
    writeBytes(dir / "report.txt", Bytes(500, 'x'));
    ASSERT_TRUE(writeTextReport(dir / "report.txt", {"one", "", "three"}));
    const std::string crlf = "one\r\n\r\nthree\r\n";
    EXPECT_EQ(bytesOf(dir / "report.txt"), Bytes(crlf.begin(), crlf.end()));

    ASSERT_TRUE(writeTargetList(dir / "Marne.txt", {"Reims"}));
    ASSERT_TRUE(writeTargetList(dir / "Marne.txt", {"Epernay"}));
    const std::string once = "Epernay\r\n";
    EXPECT_EQ(bytesOf(dir / "Marne.txt"), Bytes(once.begin(), once.end())) << "a second run overwrites";

    ASSERT_TRUE(writeTextReport(dir / "empty.txt", {}));
    EXPECT_TRUE(bytesOf(dir / "empty.txt").empty());
}

// ---------------------------------------------------------------------------------------------
// Target list.

TEST(TargetList, OneNamePerRecordDeactivatedAndEmptyToo)
{
    lmT set;
    // Slot 0 is left out, so five slots give four names. Record 2 is never filled and still has to
    // appear as an empty string, which keeps the later names at their places.
    set.recs.resize(5);
    setName(set.recs[1], "Reims");
    set.recs[1].ncord = 49.25f;
    set.recs[1].ecord = 4.0f;
    setName(set.recs[3], "Epernay");
    set.recs[3].ncord = -49.0f; // de-activated
    set.recs[3].ecord = -3.9f;
    setName(set.recs[4], kForty);
    EXPECT_EQ(targetList(set), (std::vector<std::string>{"Reims", "", "Epernay", kForty}));
    EXPECT_TRUE(targetList(lmT{}).empty());
}

struct TargetPathCase {
    const char *label;
    // Selected template folder; without a value the file goes directly into the program folder.
    std::optional<std::string> entry;
    int mapIndex;
    const char *expected;
};

class TargetPath : public ::testing::TestWithParam<TargetPathCase> {};

TEST_P(TargetPath, IsTemplateFolderAndMapName)
{
    const TargetPathCase &c = GetParam();
    EXPECT_EQ(targetListPath("/opt/vandor", c.entry, c.mapIndex), fs::path(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Names, TargetPath,
    ::testing::Values(TargetPathCase{"Marne", "LMdefault", 0, "/opt/vandor/LMdefault/Marne.txt"},
                      TargetPathCase{"Island", "Desert", 4, "/opt/vandor/Desert/Island.txt"},
                      // No selection: the program's folder itself, no "." in between.
                      TargetPathCase{"NoSelection", std::nullopt, 2, "/opt/vandor/Verdun.txt"}),
    [](const ::testing::TestParamInfo<TargetPathCase> &info) { return std::string(info.param.label); });

// Existing entries are matched without regard to case: LMdefault finds lmdefault, and index 1
// finds flanders.TXT. Alsace has no file yet, so the name from the map table is used. fs::path
// compares spelling exactly, so a path in the wrong case would fail here.
TEST(TargetListPath, UsesTheFolderAsSpelledOnDiskAndRefusesAnUnknownMap)
{
    ScratchFolder exe;
    fs::create_directories(exe / "lmdefault");
    writeBytes(exe / "lmdefault" / "flanders.TXT", Bytes{});
    EXPECT_EQ(targetListPath(exe.path(), "LMdefault", 3), exe / "lmdefault" / "Alsace.txt");
    EXPECT_EQ(targetListPath(exe.path(), "LMdefault", 1), exe / "lmdefault" / "flanders.TXT");
    EXPECT_EQ(kMapNames[1], std::string("Flanders"));
    // Indexes 0 to 4 are valid; the two calls try the nearest values on either side.
    EXPECT_THROW(targetListPath(exe.path(), "LMdefault", 5), std::out_of_range);
    EXPECT_THROW(targetListPath(exe.path(), "LMdefault", -1), std::out_of_range);
}

// ---------------------------------------------------------------------------------------------
// Failed writes leave the previous file as it was and no temporary file behind.

TEST(ReportWriteFault, MissingFolderIsReportedForBothWriters)
{
    ScratchFolder exe;
    const fs::path target = targetListPath(exe.path(), "LMdefault", 0); // no such template folder
    const Result<void> list = writeTargetList(target, {"Reims"});
    ASSERT_FALSE(list);
    // message() is the path, a colon and what, so this comparison covers both parts, while the
    // report case below looks at what alone.
    EXPECT_EQ(list.error().message(), target.string() + ": cannot create a file in the folder " +
                                          target.parent_path().string() + ": " + missingFolderText());

    const Result<void> report = writeTextReport(exe / "gone" / "report.txt", {"line"});
    ASSERT_FALSE(report);
    EXPECT_EQ(report.error().what,
              "cannot create a file in the folder " + (exe / "gone").string() + ": " + missingFolderText());
    EXPECT_TRUE(entriesOf(exe.path()).empty());
}

TEST(ReportWriteFault, FileSizeLimitLeavesThePreviousFilesByteIdentical)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no per-process file-size limit to fail a write with";
#else
    ScratchFolder dir;
    const std::string old = "old report\r\n";
    writeBytes(dir / "report.txt", Bytes(old.begin(), old.end()));
    writeBytes(dir / "Marne.txt", Bytes(old.begin(), old.end()));
    const std::vector<std::string> lines = textReport(setWithRecord7(reims()), true, "."); // ~900 bytes

    // Both writers get the same lines, so each has to exceed 300 bytes and fail with the system's
    // text for EFBIG.
    EXPECT_EQ(saveUnderFileSizeLimit(300, [&] { return writeTextReport(dir / "report.txt", lines); }),
              (dir / "report.txt").string() + ": " + systemErrorText(EFBIG));
    EXPECT_EQ(saveUnderFileSizeLimit(300, [&] { return writeTargetList(dir / "Marne.txt", lines); }),
              (dir / "Marne.txt").string() + ": " + systemErrorText(EFBIG));
    // The old contents and the listing of just two files show together that the failed writes
    // neither changed the targets nor left temporary files.
    EXPECT_EQ(bytesOf(dir / "report.txt"), Bytes(old.begin(), old.end()));
    EXPECT_EQ(bytesOf(dir / "Marne.txt"), Bytes(old.begin(), old.end()));
    EXPECT_EQ(entriesOf(dir.path()), (std::vector<std::string>{"Marne.txt", "report.txt"}));
#endif
}

} // namespace
} // namespace vandor
