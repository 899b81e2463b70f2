// A save writes the file, not the directory entry: what the atomic writer does with symbolic
// links, with targets that are not regular files, with files and folders the saver may not
// write, with owner, group and mode, and with long names. POSIX systems only: symbolic links
// (which Wine cannot make), FIFOs, device nodes, modes and owners; test_file_io_systems holds
// what of it has a Windows meaning (read-only files, folders, kept attributes, hard links).
//
// The rows about another user save in a child process that has dropped to nobody (65534) when
// the tests run as root, and in the test process itself otherwise; rows that need root to build
// their fixture (a device node, a file of another user) are skipped when not root.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "test_landmark_support.h"

namespace vandor {
namespace {

using namespace testing_support;

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;
// A group the saver belongs to besides its own, to show that the group of a file is kept.
constexpr gid_t kOtherGroup = 100;

bool isRoot()
{
    return ::geteuid() == 0;
}

Bytes textBytes(const std::string &text)
{
    return Bytes(text.begin(), text.end());
}

const Bytes kOld = textBytes("the previous file\r\nstays as it was\r\n");
const Bytes kNew = textBytes("the saved file\r\n");

struct stat lstatOf(const fs::path &path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        st.st_mode = 0;
    return st;
}

mode_t modeOf(const fs::path &path)
{
    return lstatOf(path).st_mode & 07777;
}

void makeLink(const std::string &text, const fs::path &link)
{
    ASSERT_EQ(::symlink(text.c_str(), link.c_str()), 0) << link;
}

std::string saveNew(const fs::path &path)
{
    const Result<void> r = writeFileAtomically(path, kNew);
    return r ? "ok" : r.error().message();
}

// ---------------------------------------------------------------------------------------------
// Symbolic links: the target gets the content, in its own folder, and every link stays a link.

struct LinkCase {
    const char *label;
    std::vector<std::pair<std::string, std::string>> links; // (link, its text), under the folder
    const char *saved;                                      // the name the save is given
    const char *target;                                     // the file that gets the content
    bool targetExists;
};

void PrintTo(const LinkCase &c, std::ostream *os)
{
    *os << c.label;
}

class SaveThroughLinks : public ::testing::TestWithParam<LinkCase> {};

TEST_P(SaveThroughLinks, TheTargetGetsTheContentAndTheLinksStay)
{
    const LinkCase &c = GetParam();
    ScratchFolder dir;
    fs::create_directory(dir / "links");
    fs::create_directory(dir / "data");
    const fs::path target = dir / c.target;
    if (c.targetExists) {
        writeBytes(target, kOld);
        fs::permissions(target, fs::perms(0640));
    }
    // "@" stands for the scratch folder, in links with an absolute path.
    std::vector<std::pair<fs::path, std::string>> links;
    for (const auto &[link, text] : c.links) {
        links.emplace_back(dir / link, text.starts_with("@") ? dir.path().string() + text.substr(1) : text);
        makeLink(links.back().second, links.back().first);
    }
    const std::vector<std::string> linksBefore = entriesOf(dir / "links");

    EXPECT_EQ(saveNew(dir / c.saved), "ok");

    EXPECT_EQ(bytesOf(target), kNew);
    EXPECT_TRUE(S_ISREG(lstatOf(target).st_mode));
    if (c.targetExists) {
        EXPECT_EQ(modeOf(target), 0640u);
    }
    for (const auto &[link, text] : links) {
        EXPECT_TRUE(fs::is_symlink(link)) << link << " is no longer a link";
        EXPECT_EQ(fs::read_symlink(link).string(), text);
    }
    // Written in the target's folder (a temporary file in the link's folder could not be
    // renamed over a target elsewhere), and nothing left behind in either.
    EXPECT_EQ(entriesOf(dir / "links"), linksBefore);
    EXPECT_EQ(entriesOf(target.parent_path()), std::vector<std::string>{target.filename().string()});
}

INSTANTIATE_TEST_SUITE_P(
    AtomicWrite, SaveThroughLinks,
    ::testing::Values(LinkCase{"RelativeLinkToAnotherFolder",
                               {{"links/lndmrks0.dat", "../data/lndmrks0.dat"}},
                               "links/lndmrks0.dat",
                               "data/lndmrks0.dat",
                               true},
                      LinkCase{
                          "ChainOfRelativeAndAbsoluteLinks",
                          {{"links/lndmrks0.dat", "second.dat"}, {"links/second.dat", "@/data/real.dat"}},
                          "links/lndmrks0.dat",
                          "data/real.dat",
                          true},
                      // A plain write through a dangling link creates its target: so does the save.
                      LinkCase{"DanglingLinkCreatesItsTarget",
                               {{"links/lndmrks0.dat", "../data/new.dat"}},
                               "links/lndmrks0.dat",
                               "data/new.dat",
                               false}),
    [](const ::testing::TestParamInfo<LinkCase> &info) { return std::string(info.param.label); });

TEST(AtomicWrite, ADanglingLinkIntoAMissingFolderNamesThatFolder)
{
    ScratchFolder dir;
    makeLink("gone/new.dat", dir / "lndmrks0.dat");
    EXPECT_EQ(saveNew(dir / "lndmrks0.dat"), (dir / "gone/new.dat").string() +
                                                 ": cannot create a file in the folder " +
                                                 (dir / "gone").string() + ": " + systemErrorText(ENOENT));
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"lndmrks0.dat"});
    EXPECT_TRUE(fs::is_symlink(dir / "lndmrks0.dat"));
}

// ---------------------------------------------------------------------------------------------
// What is not a regular file is refused and stays what it was.

struct NotAFileCase {
    const char *label;
    bool needsRoot;
    std::function<void(const fs::path &dir)> make; // makes what is at dir/"lndmrks0.dat"
    const char *named;                             // the name the message gives
    std::string what;
};

void PrintTo(const NotAFileCase &c, std::ostream *os)
{
    *os << c.label;
}

class RefusedTarget : public ::testing::TestWithParam<NotAFileCase> {};

TEST_P(RefusedTarget, IsRefusedWithAMessageAndStaysAsItWas)
{
    const NotAFileCase &c = GetParam();
    if (c.needsRoot && !isRoot())
        GTEST_SKIP() << "needs root to make its fixture";
    ScratchFolder dir;
    c.make(dir.path());
    const std::vector<std::string> before = entriesOf(dir.path());
    std::vector<struct stat> kinds;
    for (const std::string &name : before)
        kinds.push_back(lstatOf(dir / name));

    EXPECT_EQ(saveNew(dir / "lndmrks0.dat"), (dir / c.named).string() + ": " + c.what);

    ASSERT_EQ(entriesOf(dir.path()), before);
    for (std::size_t i = 0; i < before.size(); ++i) {
        const struct stat now = lstatOf(dir / before[i]);
        EXPECT_EQ(now.st_mode, kinds[i].st_mode) << before[i];
        EXPECT_EQ(now.st_rdev, kinds[i].st_rdev) << before[i];
        EXPECT_EQ(now.st_ino, kinds[i].st_ino) << before[i];
    }
}

INSTANTIATE_TEST_SUITE_P(
    AtomicWrite, RefusedTarget,
    ::testing::Values(
        // Opening a pipe to look at it would block: the save must not even try.
        NotAFileCase{
            "Fifo", false,
            [](const fs::path &dir) { ASSERT_EQ(::mkfifo((dir / "lndmrks0.dat").c_str(), 0644), 0); },
            "lndmrks0.dat", "not a regular file"},
        NotAFileCase{"LinkToAFifo", false,
                     [](const fs::path &dir) {
                         ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
                         makeLink("pipe", dir / "lndmrks0.dat");
                     },
                     "pipe", "not a regular file"},
        // The same device as /dev/null, made here: a save as root must not replace it.
        NotAFileCase{"CharacterDevice", true,
                     [](const fs::path &dir) {
                         ASSERT_EQ(::mknod((dir / "lndmrks0.dat").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
                     },
                     "lndmrks0.dat", "not a regular file"},
        NotAFileCase{"Folder", false, [](const fs::path &dir) { fs::create_directory(dir / "lndmrks0.dat"); },
                     "lndmrks0.dat", systemErrorText(EISDIR)},
        NotAFileCase{"LinkLoop", false,
                     [](const fs::path &dir) {
                         makeLink("other.dat", dir / "lndmrks0.dat");
                         makeLink("lndmrks0.dat", dir / "other.dat");
                     },
                     "lndmrks0.dat", systemErrorText(ELOOP)}),
    [](const ::testing::TestParamInfo<NotAFileCase> &info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------------------------
// Who may write what: the save refuses what a plain write would refuse, and keeps mode, owner
// and group where the system allows.

// The saver: nobody when the tests run as root (in a child process), else this process.
uid_t saverUid()
{
    return isRoot() ? kNobody : ::geteuid();
}

gid_t saverGid()
{
    return isRoot() ? kNogroup : ::getegid();
}

void own(const fs::path &path, uid_t uid, gid_t gid, mode_t mode)
{
    if (isRoot()) {
        ASSERT_EQ(::chown(path.c_str(), uid, gid), 0) << path;
    }
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

struct AccessCase {
    const char *label;
    bool needsRoot; // the fixture gives files to other users
    bool asNobody;  // as root, the save runs in a child that has dropped to nobody
    std::function<void(const fs::path &dir, const fs::path &file)> make;
    std::function<std::string(const fs::path &dir, const fs::path &file)> expected;
    bool saved;  // the file gets the new content
    mode_t mode; // the file's mode afterwards
    uid_t uid;   // its owner and group afterwards (when root; -1: the saver's)
    gid_t gid;
};

constexpr uid_t kSaver = static_cast<uid_t>(-1);
constexpr gid_t kSaversGroup = static_cast<gid_t>(-1);

void PrintTo(const AccessCase &c, std::ostream *os)
{
    *os << c.label;
}

class SaveAccess : public ::testing::TestWithParam<AccessCase> {};

TEST_P(SaveAccess, RefusesWhatAPlainWriteWouldAndKeepsModeOwnerAndGroup)
{
    const AccessCase &c = GetParam();
    if (c.needsRoot && !isRoot())
        GTEST_SKIP() << "needs root to give files to other users";
    ScratchFolder dir;
    const fs::path file = dir / "lndmrks0.dat";
    writeBytes(file, kOld);
    // The folder is the saver's own unless the row says otherwise.
    own(dir.path(), saverUid(), saverGid(), 0755);
    own(file, saverUid(), saverGid(), 0644);
    c.make(dir.path(), file);

    const auto dropToNobody = []() -> std::string {
        const gid_t groups[] = {kOtherGroup};
        if (::setgroups(1, groups) != 0 || ::setgid(kNogroup) != 0 || ::setuid(kNobody) != 0)
            return "could not drop to nobody: " + systemErrorText(errno);
        return "";
    };
    const std::string result =
        c.asNobody && isRoot() ? saveInChild(dropToNobody, [&] { return writeFileAtomically(file, kNew); })
                               : saveNew(file);

    // Back to the owner's mode so that the checks can read the file.
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(result, c.expected(dir.path(), file));
    EXPECT_EQ(bytesOf(file), c.saved ? kNew : kOld);
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"lndmrks0.dat"});
    const struct stat st = lstatOf(file);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    if (isRoot()) {
        EXPECT_EQ(st.st_uid, c.uid == kSaver ? saverUid() : c.uid);
        EXPECT_EQ(st.st_gid, c.gid == kSaversGroup ? saverGid() : c.gid);
    }
}

std::string permissionDenied(const fs::path &, const fs::path &file)
{
    return file.string() + ": " + systemErrorText(EACCES);
}

std::string ok(const fs::path &, const fs::path &)
{
    return "ok";
}

INSTANTIATE_TEST_SUITE_P(
    AtomicWrite, SaveAccess,
    ::testing::Values(
        AccessCase{"ReadOnlyFile", false, true,
                   [](const fs::path &, const fs::path &file) { own(file, saverUid(), saverGid(), 0444); },
                   permissionDenied, false, 0444, kSaver, kSaversGroup},
        // The saver may write the folder, so a rename would replace the file and take it over.
        AccessCase{"ReadOnlyFileOfAnotherUser", true, true,
                   [](const fs::path &, const fs::path &file) { own(file, 0, 0, 0644); }, permissionDenied,
                   false, 0644, 0, 0},
        AccessCase{"FolderNotWritable", false, true,
                   [](const fs::path &dir, const fs::path &) { own(dir, saverUid(), saverGid(), 0555); },
                   [](const fs::path &dir, const fs::path &file) {
                       return file.string() + ": cannot create a file in the folder " + dir.string() + ": " +
                              systemErrorText(EACCES);
                   },
                   false, 0644, kSaver, kSaversGroup},
        AccessCase{"ModeKept", false, true,
                   [](const fs::path &, const fs::path &file) { own(file, saverUid(), saverGid(), 0604); },
                   ok, true, 0604, kSaver, kSaversGroup},
        // Writable through its group: the saver cannot give the file back to its owner, but
        // keeps its group and mode.
        AccessCase{"GroupKeptWhereTheOwnerCannotBe", true, true,
                   [](const fs::path &, const fs::path &file) { own(file, 0, kOtherGroup, 0664); }, ok, true,
                   0664, kNobody, kOtherGroup},
        // Root writes a read-only file, as a plain write would, and keeps everything of it.
        AccessCase{"OwnerGroupAndModeKeptByRoot", true, false,
                   [](const fs::path &, const fs::path &file) { own(file, kNobody, kOtherGroup, 0440); }, ok,
                   true, 0440, kNobody, kOtherGroup}),
    [](const ::testing::TestParamInfo<AccessCase> &info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------------------------
// Names and links of the file itself.

TEST(AtomicWrite, ANameUpToTheSystemsLimitIsSaved)
{
    ScratchFolder dir;
    for (const std::size_t length : {240u, 250u, 255u}) {
        const std::string name = std::string(length - 4, 'n') + ".dat";
        SCOPED_TRACE(length);
        writeBytes(dir / name, kOld);
        EXPECT_EQ(saveNew(dir / name), "ok");
        EXPECT_EQ(bytesOf(dir / name), kNew);
        EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{name});
        fs::remove(dir / name);
    }
    // One beyond the limit is the system's own refusal, for the file.
    const fs::path tooLong = dir / (std::string(252, 'n') + ".dat");
    EXPECT_EQ(saveNew(tooLong), tooLong.string() + ": " + systemErrorText(ENAMETOOLONG));
    EXPECT_TRUE(entriesOf(dir.path()).empty());
}

} // namespace
} // namespace vandor
