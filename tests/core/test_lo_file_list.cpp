/*
 * Checks how the list of LO file names is built from two sources: the lines of lofile-list.txt in
 * a working directory, and the names in a template folder that match a pattern. Line splitting and
 * name matching are tested first, on strings in memory. The fixture then runs the whole path on
 * real files: the start-up list keeps order and duplicates, while the map-load list is sorted and
 * merged. Each test gets a freshly filled scratch folder, so it may delete, rename or replace the
 * list file without affecting the others.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "objects/lo_file_list.h"
#include "test_landmark_support.h"
#include "test_system_texts.h"

namespace vandor {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// A scratch folder removed with everything in it.
using TempDir = testing_support::ScratchFolder;

// Binary mode keeps "\r\n" as written; text mode on Windows would turn it into "\r\r\n". A failed
// ASSERT here leaves only this helper, so the calling test goes on.
void writeText(const fs::path &path, const std::string &text)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    ASSERT_TRUE(out.good()) << path;
}

// The name becomes part of the test's name, so it must be unique and hold only letters and digits.
struct SplitCase {
    const char *name;
    std::string text;
    Lines expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SplitCase.
void PrintTo(const SplitCase &c, std::ostream *os)
{
    *os << c.name;
}

class SplitListLinesTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitListLinesTest, SplitsAtLineEnds)
{
    EXPECT_EQ(splitListLines(GetParam().text), GetParam().expected);
}

// A line end closes a line and does not open another: "a\n\n" gives "a" and "", while empty text
// gives no line at all. The explicit lengths 8 and 6 are needed because a plain literal would stop
// at the zero byte.
INSTANTIATE_TEST_SUITE_P(
    Texts, SplitListLinesTest,
    ::testing::Values(SplitCase{"Empty", "", {}}, SplitCase{"NoLineEnd", "lo020101.dat", {"lo020101.dat"}},
                      SplitCase{"CrLf", "lo020101.dat\r\nlo020102.dat\r\n", {"lo020101.dat", "lo020102.dat"}},
                      SplitCase{"Lf", "lo020101.dat\nlo020102.dat", {"lo020101.dat", "lo020102.dat"}},
                      SplitCase{"Mixed", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
                      SplitCase{"EmptyLinesInside", "a\r\n\r\nb\n", {"a", "", "b"}},
                      SplitCase{"EmptyLastLineBeforeTheEnd", "a\n\n", {"a", ""}},
                      SplitCase{"OnlyALineEnd", "\r\n", {""}},
                      SplitCase{"BlanksKept", " lo020101.dat \n", {" lo020101.dat "}},
                      SplitCase{"AnyBytesKept",
                                std::string("lo\0\xff\x80x\n\x1a", 8),
                                {std::string("lo\0\xff\x80x", 6), "\x1a"}}),
    [](const ::testing::TestParamInfo<SplitCase> &info) { return info.param.name; });

// The list file is written by hand: whatever its bytes, every byte ends up in a line or is a line
// end, and no line holds a line end.
TEST(SplitListLines, AcceptsAnyBytes)
{
    // The fixed seed gives the same 500 texts on every run, so a failure can be repeated.
    std::mt19937 random(20031);
    for (int round = 0; round < 500; ++round) {
        std::string text(random() % 64, '\0');
        // Odd rounds draw from all 256 byte values, where line ends are rare. Even rounds draw
        // from four characters, two of them line ends, so pairs and runs of CR and LF come up
        // often.
        for (char &c : text)
            c = static_cast<char>(round % 2 ? random() % 256 : "ab\r\n"[random() % 4]);
        const Lines lines = splitListLines(text);
        std::size_t kept = 0;
        for (const std::string &line : lines) {
            EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
            kept += line.size();
        }
        // For "a\r\nb" both sides are 2. The sum would miss a wrong number of empty lines; the
        // fixed cases above cover that.
        EXPECT_EQ(kept, static_cast<std::size_t>(std::count_if(
                            text.begin(), text.end(), [](char c) { return c != '\r' && c != '\n'; })));
    }
}

TEST(MatchesNamePattern, QuestionMarkIsExactlyOneCharacterAndLettersIgnoreCase)
{
    struct Case {
        const char *name;
        std::string_view pattern;
        bool matches;
    };
    // The landmark pattern takes four free characters after "lo02", the other one six after "lo".
    // The near misses are one character short or long, and "zzzz" shows that the free characters
    // need not be hex digits.
    const Case cases[] = {
        {"lo020101.dat", kLandmarkLoPattern, true},  {"LO020A1F.DAT", kLandmarkLoPattern, true},
        {"Lo02zzzz.Dat", kLandmarkLoPattern, true},  {"lo010101.dat", kLandmarkLoPattern, false},
        {"lo02010.dat", kLandmarkLoPattern, false},  {"lo0201011.dat", kLandmarkLoPattern, false},
        {"lo020101.da", kLandmarkLoPattern, false},  {"lo020101.datx", kLandmarkLoPattern, false},
        {"lo020101.txt", kLandmarkLoPattern, false}, {"xo020101.dat", kLandmarkLoPattern, false},
        {"lo010101.dat", kAnyLoPattern, true},       {"LOABCDEF.DAT", kAnyLoPattern, true},
        {"lo01010.dat", kAnyLoPattern, false},       {"lo0101011.dat", kAnyLoPattern, false},
        {"lo0101.dat", kAnyLoPattern, false},        {"", kAnyLoPattern, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(matchesNamePattern(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
}

// A working directory with a list file and a template folder holding LO files of both kinds
// next to files and folders that must not be listed.
class LoFileListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeText(work.path() / "lofile-list.txt", "lo020101.dat\r\nZZ-custom.dat\r\nlo020A01.dat\r\n");
        // "lo02abc.dat" is one character short and "Lo010203.Dat" fits only the wider pattern, so
        // the two lists differ in what they take from this folder.
        for (const char *name : {"LO020101.DAT", "lo02ff01.dat", "Lo010203.Dat", "lo02abc.dat",
                                 "lo020101.dat.bak", "readme.txt", "lo020a01.dat"})
            writeText(folder / name, "x");
        // A folder whose name fits the pattern: matching by name alone would wrongly list it.
        fs::create_directories(folder / "lo020202.dat");
    }

    // The names of the folder's entries as the directory lists them.
    Lines directoryOrder() const
    {
        // The iteration order of a directory is unspecified, so the expected order is read from
        // the same folder instead of being written down.
        Lines names;
        for (const fs::directory_entry &e : fs::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        return names;
    }

    TempDir work;
    // Must stay below work: members are initialized in declaration order, and this one calls
    // work.path().
    fs::path folder = work.path() / "LMdefault";
};

TEST_F(LoFileListTest, StartUpListsTheLinesThenTheLandmarkFilesAsFound)
{
    const LoFileItems result = startupLoFileItems(work.path(), folder);
    EXPECT_FALSE(result.listError);

    Lines expected = {"lo020101.dat", "ZZ-custom.dat", "lo020A01.dat"};
    // Only three of the folder's files fit the landmark pattern, and LO020101.DAT is expected in
    // lower case. Three lines and three files make the six items.
    for (const std::string &name : directoryOrder()) {
        if (name == "LO020101.DAT" || name == "lo02ff01.dat" || name == "lo020a01.dat")
            expected.push_back(name == "LO020101.DAT" ? "lo020101.dat" : name);
    }
    EXPECT_EQ(result.items, expected);
    EXPECT_EQ(result.items.size(), 6u); // duplicates kept at this point
}

TEST_F(LoFileListTest, MapLoadSortsWithoutCaseAndDropsDuplicates)
{
    const LoFileItems result = mapLoadLoFileItems(work.path(), folder);
    EXPECT_FALSE(result.listError);
    // The list line lo020101.dat and the file LO020101.DAT give one entry; so do the line
    // lo020A01.dat and the file lo020a01.dat, which keeps the spelling of the line.
    const Lines expected = {"lo010203.dat", "lo020101.dat", "lo020A01.dat", "lo02ff01.dat", "ZZ-custom.dat"};
    // Three lines and four files make seven names, less two duplicates. Sorting by byte value
    // would put "ZZ-custom.dat" first, since 'Z' comes before 'l' in ASCII.
    EXPECT_EQ(result.items, expected);
}

TEST_F(LoFileListTest, WithoutAListFileOnlyTheFolderCounts)
{
    fs::remove(work.path() / "lofile-list.txt");
    const LoFileItems result = mapLoadLoFileItems(work.path(), folder);
    EXPECT_FALSE(result.listError);
    // With no line to supply "lo020A01.dat", the entry takes the file's own spelling.
    const Lines expected = {"lo010203.dat", "lo020101.dat", "lo020a01.dat", "lo02ff01.dat"};
    EXPECT_EQ(result.items, expected);
}

TEST_F(LoFileListTest, AMissingTemplateFolderHasNoFiles)
{
    const Lines lines = {"lo020101.dat", "ZZ-custom.dat", "lo020A01.dat"};
    EXPECT_EQ(startupLoFileItems(work.path(), work.path() / "nothing").items, lines);
    // Only the count is compared, because this list is sorted and would not equal the lines in
    // file order.
    EXPECT_EQ(mapLoadLoFileItems(work.path(), work.path() / "nothing").items.size(), 3u);
}

TEST_F(LoFileListTest, TheListFileIsFoundWithoutRegardToCase)
{
    fs::rename(work.path() / "lofile-list.txt", work.path() / "LOFILE-LIST.TXT");
    const Result<Lines> lines = readLoFileList(work.path());
    ASSERT_TRUE(lines.ok());
    EXPECT_EQ(lines.value(), (Lines{"lo020101.dat", "ZZ-custom.dat", "lo020A01.dat"}));
}

TEST_F(LoFileListTest, AListFileThatCannotBeReadIsReportedAndTheFolderStillListed)
{
#ifdef _WIN32
    GTEST_SKIP() << testing_support::kNoSymbolicLinks;
#endif
    fs::remove(work.path() / "lofile-list.txt");
    // The relative target is resolved from the link's own folder, so following it loops and
    // opening it fails.
    fs::create_symlink("lofile-list.txt", work.path() / "lofile-list.txt"); // points at itself
    const LoFileItems result = startupLoFileItems(work.path(), folder);
    // ASSERT stops the test here, since the next lines dereference the error.
    ASSERT_TRUE(result.listError);
    EXPECT_EQ(result.listError->file, (work.path() / "lofile-list.txt").string());
    EXPECT_EQ(result.listError->what, "Too many levels of symbolic links");
    EXPECT_EQ(result.items.size(), 3u);
}

TEST_F(LoFileListTest, AFolderNamedLikeTheListFileIsNoListFile)
{
    fs::remove(work.path() / "lofile-list.txt");
    // A folder of that name counts as an absent list, not as an unreadable one, so no error is
    // expected.
    fs::create_directory(work.path() / "lofile-list.txt");
    const LoFileItems result = startupLoFileItems(work.path(), folder);
    EXPECT_FALSE(result.listError);
    EXPECT_EQ(result.items.size(), 3u);
}

} // namespace
} // namespace vandor
