// The file layer's promises that hold on every system, each with its meaning on POSIX systems and
// on Windows: saves into folders with non-ASCII names, targets that must be refused, what a
// replaced file keeps, readers that open only regular files and read a bounded amount, lookups
// without regard to letter case, and the clean-up of temporary files left by a killed save.

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <string>
#include <vector>

#include "common/file_io.h"
#include "landmarks/landmark_file.h"
#include "test_landmark_support.h"

namespace vandor {
namespace {

using namespace testing_support;

lmT fiveRecordSet()
{
    lmT set;
    set.setCount(5);
    set.setRecsize(63);
    set.recs.resize(6);
    for (int n = 1; n <= 5; ++n)
        set.recs[static_cast<std::size_t>(n)] = lmRec::decode(recordBytes(activeRecord(n)).data());
    return set;
}

const Bytes kOld{'o', 'l', 'd', '\r', '\n'};
const Bytes kNew{'n', 'e', 'w', ' ', 'c', 'o', 'n', 't', 'e', 'n', 't', '\r', '\n'};

// The system's own text for a refused write: what the user sees when a save is refused.
std::string accessDeniedText()
{
#ifdef _WIN32
    wchar_t buffer[512] = {};
    const DWORD n = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                     ERROR_ACCESS_DENIED, 0, buffer, 512, nullptr);
    std::wstring text(buffer, n);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    return pathText(fs::path(text));
#else
    return systemErrorText(EACCES);
#endif
}

bool modesBindUs()
{
#ifdef _WIN32
    return true; // the read-only attribute binds every user
#else
    return ::geteuid() != 0; // root writes whatever the mode says
#endif
}

struct FolderCase {
    const char *test;
    const char8_t *folder;
};

class NonAsciiFolder : public ::testing::TestWithParam<FolderCase> {};

// The names reach the system whole: a narrow string in between would turn them into "?" on
// Windows, and the save would land in another folder or fail.
TEST_P(NonAsciiFolder, SaveAndReadBackThroughTheWideName)
{
    ScratchFolder dir;
    const fs::path folder = dir.path() / fs::path(std::u8string(GetParam().folder));
    ASSERT_TRUE(fs::create_directory(folder));
    const fs::path target = folder / "lndmrks0.mlf";

    lmT set = fiveRecordSet();
    ASSERT_TRUE(saveLandmarkFile(target, set, "Flandres"));
    const Result<LoadedLandmarks> loaded = loadLandmarkFile(target);
    ASSERT_TRUE(loaded) << loaded.error().message();
    EXPECT_EQ(loaded->set.count(), 5);
    EXPECT_EQ(loaded->comment, "Flandres");
    EXPECT_EQ(readWholeFile(target).value(), bytesOf(target));
    EXPECT_EQ(entriesOf(folder), std::vector<std::string>{"lndmrks0.mlf"});

    // A message names the folder as the user wrote it (UTF-8 on Windows).
    const Result<Bytes> missing = readWholeFile(folder / "lndmrks9.mlf");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().file, pathText(folder / "lndmrks9.mlf"));
    EXPECT_NE(missing.error().file.find(reinterpret_cast<const char *>(GetParam().folder)),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Names, NonAsciiFolder,
                         ::testing::Values(FolderCase{"Latin", u8"Flandres-été"},
                                           FolderCase{"Cyrillic", u8"Фландрия"},
                                           FolderCase{"Mixed", u8"Ypres – Ieper ✈"}),
                         [](const auto &info) { return std::string(info.param.test); });

TEST(RefusedTarget, ReadOnlyFileIsRefusedWithTheSystemsMessageAndKept)
{
    if (!modesBindUs())
        GTEST_SKIP() << "the administrator account writes read-only files";
    ScratchFolder dir;
    const fs::path target = dir / "lndmrks0.mlf";
    writeBytes(target, kOld);
    fs::permissions(target, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);

    const Result<void> saved = writeFileAtomically(target, kNew);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().message(), pathText(target) + ": " + accessDeniedText());
    fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(bytesOf(target), kOld);
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"lndmrks0.mlf"});
}

TEST(RefusedTarget, FolderIsRefusedAndStaysAFolder)
{
    ScratchFolder dir;
    const fs::path target = dir / "lndmrks0.mlf";
    ASSERT_TRUE(fs::create_directory(target));
    const Result<void> saved = writeFileAtomically(target, kNew);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().message(), pathText(target) + ": " + systemErrorText(EISDIR));
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"lndmrks0.mlf"});
}

TEST(RefusedTarget, MissingFolderIsNamed)
{
    ScratchFolder dir;
    const Result<void> saved = writeFileAtomically(dir / "gone" / "lndmrks0.mlf", kNew);
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.error().what.find("cannot create a file in the folder " + pathText(dir / "gone")),
              std::string::npos)
        << saved.error().what;
}

// A hidden file stays hidden (Windows); a file readable by its owner only stays so (POSIX).
TEST(ReplacedFile, KeepsWhatTheSystemRecordsOfIt)
{
    ScratchFolder dir;
    const fs::path target = dir / "lndmrks0.mlf";
    writeBytes(target, kOld);
#ifdef _WIN32
    ASSERT_TRUE(::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_HIDDEN));
#else
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
#endif
    ASSERT_TRUE(writeFileAtomically(target, kNew));
    EXPECT_EQ(bytesOf(target), kNew);
#ifdef _WIN32
    EXPECT_TRUE(::GetFileAttributesW(target.c_str()) & FILE_ATTRIBUTE_HIDDEN);
#else
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
#endif
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"lndmrks0.mlf"});
}

// The rename (the replace on Windows) gives the saved name a new file: other hard links keep the
// previous content.
TEST(ReplacedFile, AHardLinkIsSplit)
{
    ScratchFolder dir;
    writeBytes(dir / "lndmrks0.dat", kOld);
    fs::create_hard_link(dir / "lndmrks0.dat", dir / "other.dat");
    ASSERT_TRUE(writeFileAtomically(dir / "lndmrks0.dat", kNew));
    EXPECT_EQ(bytesOf(dir / "lndmrks0.dat"), kNew);
    EXPECT_EQ(bytesOf(dir / "other.dat"), kOld);
    EXPECT_EQ(fs::hard_link_count(dir / "other.dat"), 1u);
}

// The device that swallows everything: reading it as a landmark file would read nothing, or
// wait, and a save would replace it. Both refuse it by what it is.
TEST(Readers, DeviceIsNotARegularFile)
{
#ifdef _WIN32
    const fs::path device = L"NUL";
#else
    const fs::path device = "/dev/null";
#endif
    const Result<InputFile> file = InputFile::open(device);
    ASSERT_FALSE(file);
    EXPECT_EQ(file.error().what, "not a regular file but a character device");
    const Result<LoadedLandmarks> loaded = loadLandmarkFile(device);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().what, "not a regular file but a character device");
}

TEST(Readers, ReadsStopAtTheirLimit)
{
    ScratchFolder dir;
    const fs::path file = dir / "big.dat";
    Bytes bytes(200000);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    writeBytes(file, bytes);

    const Result<Bytes> refused = readWholeFile(file, 199999);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().what, "the file is longer than 199999 bytes");
    EXPECT_EQ(readWholeFile(file, 200000).value(), bytes);

    Result<InputFile> in = InputFile::open(file);
    ASSERT_TRUE(in);
    EXPECT_EQ(in->size(), 200000u);
    const Result<Bytes> head = in->readUpTo(100);
    ASSERT_TRUE(head);
    EXPECT_EQ(*head, Bytes(bytes.begin(), bytes.begin() + 100));
    const Result<Bytes> rest = in->readUpTo(1u << 30); // a count far past the end costs only the file
    ASSERT_TRUE(rest);
    EXPECT_EQ(*rest, Bytes(bytes.begin() + 100, bytes.end()));
    EXPECT_TRUE(in->readUpTo(10).value().empty());
}

TEST(Lookups, FindWithoutRegardToLetterCase)
{
    ScratchFolder dir;
    writeBytes(dir / "lndmrks0.mlf", kOld);
    const std::optional<fs::path> found = findNoCase(dir.path(), "LNDMRKS0.MLF");
    ASSERT_TRUE(found);
    EXPECT_EQ(bytesOf(*found), kOld);
    EXPECT_FALSE(findNoCase(dir.path(), "lndmrks1.mlf"));
}

// A save killed mid-write leaves its temporary file behind; the next save into the folder removes
// it once its writer has ended, and leaves alone what is not its own.
TEST(TemporaryFiles, LeftoversOfEndedWritersAreRemovedByTheNextSave)
{
    ScratchFolder dir;
    writeBytes(dir / ".lm999999999-abc123.tmp", kOld); // no process has that id
    writeBytes(dir / ".lm12-notours.tmp", kOld);       // not a name the writer makes
    ASSERT_TRUE(writeFileAtomically(dir / "lndmrks0.mlf", kNew));
    EXPECT_EQ(entriesOf(dir.path()), (std::vector<std::string>{".lm12-notours.tmp", "lndmrks0.mlf"}));
}

} // namespace
} // namespace vandor
