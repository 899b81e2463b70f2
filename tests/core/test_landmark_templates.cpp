/*
 * Checks how a landmark or brigade file is located from a program folder, an optional list entry,
 * a file kind and a map index, and how folders holding templates are gathered into a list. The
 * path cases only compare built paths, while the lookup and scan tests first lay out real folders
 * in a ScratchFolder, since letter case and file type matter there. The scan tests share a fixture
 * that rebuilds its working directory for each test, and they pass in a list that already holds
 * entries, because the scan appends to it.
 */
#include <gtest/gtest.h>

#include "landmarks/template_folders.h"
#include "test_landmark_support.h"
#include "test_system_texts.h"

namespace vandor {
namespace {

using namespace testing_support;

struct PathCase {
    const char *label;
    std::optional<std::string> entry;
    LandmarkKind kind;
    int mapIndex;
    const char *expected;
};

class LandmarkPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(LandmarkPath, IsProgramFolderTemplateFolderAndFileName)
{
    const PathCase &c = GetParam();
    // Path equality compares element by element without normalising, so the "./" of the
    // NoSelection case has to be present in the built path.
    EXPECT_EQ(landmarkFilePath("/opt/vandor", c.entry, c.kind, c.mapIndex), fs::path(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Names, LandmarkPath,
    ::testing::Values(
        PathCase{"DefaultLandmarks", "LMdefault", LandmarkKind::Landmarks, 2,
                 "/opt/vandor/LMdefault/lndmrks2.mlf"},
        PathCase{"Brigades", "Desert", LandmarkKind::Brigades, 0, "/opt/vandor/Desert/brigade0.mbf"},
        // No selection (the user typed into the box): the program's folder itself.
        PathCase{"NoSelection", std::nullopt, LandmarkKind::Landmarks, 4, "/opt/vandor/./lndmrks4.mlf"}),
    [](const ::testing::TestParamInfo<PathCase> &info) { return std::string(info.param.label); });

TEST(TemplateFolder, IsTheEntryOrDot)
{
    EXPECT_EQ(templateFolder(std::nullopt), fs::path("."));
    EXPECT_EQ(templateFolder(std::string("Desert")), fs::path("Desert"));
}

TEST(FindLandmarkFile, MatchesFolderAndFileWithoutRegardToCase)
{
    ScratchFolder exe;
    fs::create_directories(exe / "lmdefault");
    writeBytes(exe / "lmdefault" / "LNDMRKS2.MLF", Bytes(100, 0));
    writeBytes(exe / "brigade3.mbf", Bytes(100, 0));
    fs::create_directories(exe / "Desert" / "lndmrks1.mlf"); // a folder, not a file

    EXPECT_EQ(findLandmarkFile(exe.path(), "LMdefault", LandmarkKind::Landmarks, 2),
              exe / "lmdefault" / "LNDMRKS2.MLF");
    EXPECT_EQ(findLandmarkFile(exe.path(), std::nullopt, LandmarkKind::Brigades, 3),
              exe.path() / "." / "brigade3.mbf");
    // The folder is found under its other spelling, but it holds only the file for index 2.
    EXPECT_EQ(findLandmarkFile(exe.path(), "LMdefault", LandmarkKind::Landmarks, 1), std::nullopt);
    EXPECT_EQ(findLandmarkFile(exe.path(), "Nowhere", LandmarkKind::Landmarks, 2), std::nullopt);
    // The name matches here, but it belongs to a folder, so a match by name alone is not enough.
    EXPECT_EQ(findLandmarkFile(exe.path(), "Desert", LandmarkKind::Landmarks, 1), std::nullopt);

#ifndef _WIN32
    // The exact spelling wins when both exist (only a case-sensitive file system holds both).
    writeBytes(exe / "lmdefault" / "lndmrks2.mlf", Bytes(100, 0));
    EXPECT_EQ(findLandmarkFile(exe.path(), "lmdefault", LandmarkKind::Landmarks, 2),
              exe / "lmdefault" / "lndmrks2.mlf");
#endif
}

TEST(MatchCaseOnDisk, KeepsTheBuiltSpellingFromTheFirstMissingPart)
{
    ScratchFolder base;
    fs::create_directories(base / "LMDefault");
    // LMDefault exists, so that part takes the disk's spelling; Marne.txt does not, so it stays as
    // given instead of making the result empty.
    EXPECT_EQ(matchCaseOnDisk(base.path(), "lmdefault/Marne.txt"), base / "LMDefault" / "Marne.txt");
    EXPECT_EQ(matchCaseOnDisk(base.path(), "Gone/Sub/x.txt"), base.path() / "Gone" / "Sub" / "x.txt");
}

// A working directory as a user might have it.
class TemplateScan : public ::testing::Test {
protected:
    void SetUp() override
    {
#ifdef _WIN32
        GTEST_SKIP() << kNoSymbolicLinks;
#endif
        folderWithTemplate("Desert", "lndmrks1.mlf");
        // Differs from the starting entry LMdefault only in letter case, and is expected to be
        // left out for that.
        folderWithTemplate("LMDEFAULT", "lndmrks1.mlf");
        folderWithTemplate(".backup", "lndmrks1.mlf");
        folderWithTemplate("Shouting", "LNDMRKS1.MLF"); // the file's case does not matter
        folderWithTemplate("OnlyMap2", "lndmrks2.mlf"); // lacks the map-1 template
        folderWithTemplate("Locked", "lndmrks1.mlf");
        // The template has to be written before this step, as a folder without write permission
        // takes no new files. The folder can still be read, so its absence from the expected list
        // rests on the write permission.
        fs::permissions(work / "Locked", fs::perms::owner_write, fs::perm_options::remove);
        fs::create_directories(work / "Hollow" / "lndmrks1.mlf"); // a folder of that name
        writeBytes(work / "plain.mlf", Bytes(100, 0));            // a file, not a folder
        fs::create_directory_symlink(work / "Desert", work / "Linked");
    }

    // Runs even when SetUp skipped the test and Locked was never made; the error_code overload
    // then records the failure instead of throwing.
    void TearDown() override
    {
        std::error_code ec; // let the scratch folder go, also when not running as root
        fs::permissions(work / "Locked", fs::perms::owner_all, fs::perm_options::add, ec);
    }

    void folderWithTemplate(const std::string &folder, const std::string &file)
    {
        fs::create_directories(work / folder);
        writeBytes(work / folder / file, Bytes(100, 0));
    }

    // The added names, sorted: their order is the directory's own.
    static std::vector<std::string> addedSorted(const std::vector<std::string> &list)
    {
        // Skips the entry the caller put in first. The list must not be empty, or begin() + 1
        // would pass its end.
        std::vector<std::string> added(list.begin() + 1, list.end());
        std::sort(added.begin(), added.end());
        return added;
    }

    ScratchFolder work;
};

TEST_F(TemplateScan, AddsPlainFoldersHoldingTheMapOneTemplate)
{
    std::vector<std::string> list{"LMdefault"};
    scanTemplateFolders(work.path(), list);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front(), "LMdefault");
    EXPECT_EQ(addedSorted(list), (std::vector<std::string>{"Desert", "Linked", "Shouting"}));
}

TEST_F(TemplateScan, AddsEachNameOnceAndNeverClears)
{
    std::vector<std::string> list{"LMdefault"};
    scanTemplateFolders(work.path(), list);
    const std::vector<std::string> first = list;
    scanTemplateFolders(work.path(), list);
    EXPECT_EQ(list, first) << "entering the list again adds nothing";

    // A new folder is appended; a vanished one keeps its entry.
    folderWithTemplate("Later", "lndmrks1.mlf");
    // Linked now points at nothing, so its entry has to survive the next scan just as Desert's
    // does.
    fs::remove_all(work / "Desert");
    scanTemplateFolders(work.path(), list);
    ASSERT_EQ(list.size(), first.size() + 1);
    // This form of std::equal reads first.size() elements of list without checking its end, so the
    // size assertion has to come before it.
    EXPECT_TRUE(std::equal(first.begin(), first.end(), list.begin()));
    EXPECT_EQ(list.back(), "Later");
}

TEST_F(TemplateScan, AMissingWorkingDirectoryAddsNothing)
{
    std::vector<std::string> list{"LMdefault", "Kept"};
    scanTemplateFolders(work / "nothere", list);
    EXPECT_EQ(list, (std::vector<std::string>{"LMdefault", "Kept"}));
}

} // namespace
} // namespace vandor
