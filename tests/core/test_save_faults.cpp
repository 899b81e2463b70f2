// Saves under faults, for the three files the editor writes: the landmark file, the text report
// and the target list, written for a full set of 65535 landmarks (the landmark file is 4 MB, the
// report is cut to about as much, the target list is 1.5 MB). Whatever goes wrong - a
// file-size limit reached anywhere in the write, a folder that is gone or moved before the write,
// the process killed after any step of the save - the previous file stays byte-identical (or, for
// a kill after the rename, the new file is there whole), and the next successful save leaves no
// temporary file behind.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "landmarks/landmark_file.h"
#include "landmarks/target_list.h"
#include "landmarks/text_report.h"
#include "test_landmark_support.h"

namespace vandor {
namespace {

using namespace testing_support;

// A full set: 65535 records, every tenth one de-activated and every 97th a zero slot.
const lmT &fullSet()
{
    static const lmT set = [] {
        lmT s;
        s.setCount(static_cast<std::uint16_t>(lmT::kMaxCount));
        s.setRecsize(63);
        s.recs.resize(lmT::kMaxCount + 1);
        for (std::size_t n = 1; n <= lmT::kMaxCount; ++n) {
            if (n % 97 == 0)
                continue;
            RecordFields f = activeRecord(static_cast<int>(n % 1000));
            f.id = static_cast<std::uint16_t>(n);
            f.name = "Landmark number " + std::to_string(n);
            if (n % 10 == 0) {
                f.ncord = -f.ncord;
                f.ecord = -f.ecord;
            }
            s.recs[n] = lmRec::decode(recordBytes(f).data());
        }
        return s;
    }();
    return set;
}

Bytes crlfBytes(const std::vector<std::string> &lines)
{
    Bytes b;
    for (const std::string &line : lines) {
        b.insert(b.end(), line.begin(), line.end());
        b.push_back('\r');
        b.push_back('\n');
    }
    return b;
}

// The file as it is on disk now (read in one go: the files here are megabytes).
Bytes contentOf(const fs::path &file)
{
    Result<Bytes> bytes = readWholeFile(file);
    return bytes ? std::move(bytes).value() : Bytes{};
}

// One of the editor's writers with the bytes it is expected to produce.
struct Writer {
    std::string label;
    std::string fileName;
    std::function<Result<void>(const fs::path &)> write;
    std::function<Bytes()> expected;
};

std::vector<Writer> writers()
{
    // The report's lines are about 150 bytes: 27000 of them make a file of about 4 MB.
    static const std::vector<std::string> report = [] {
        std::vector<std::string> lines = textReport(fullSet(), true, ".");
        lines.resize(27000);
        return lines;
    }();
    static const std::vector<std::string> targets = targetList(fullSet());
    return {
        Writer{"LandmarkFile", "lndmrks0.dat",
               [](const fs::path &p) {
                   lmT set = fullSet();
                   return saveLandmarkFile(p, set, "saved under faults");
               },
               [] {
                   lmT set = fullSet();
                   return encodeLandmarkFile(set, "saved under faults");
               }},
        Writer{"TextReport", "report.txt", [](const fs::path &p) { return writeTextReport(p, report); },
               [] { return crlfBytes(report); }},
        Writer{"TargetList", "Marne.txt", [](const fs::path &p) { return writeTargetList(p, targets); },
               [] { return crlfBytes(targets); }},
    };
}

// What the folder held before the save: a small file of other content.
const Bytes &previousContent()
{
    static const Bytes b = [] {
        const std::string text = "the previous file\r\nstays as it was\r\n";
        return Bytes(text.begin(), text.end());
    }();
    return b;
}

class SaveFault : public ::testing::TestWithParam<std::size_t> {
protected:
    const Writer writer = writers()[GetParam()];
};

std::string writerName(const ::testing::TestParamInfo<std::size_t> &info)
{
    return writers()[info.param].label;
}

INSTANTIATE_TEST_SUITE_P(Writers, SaveFault, ::testing::Values(0, 1, 2), writerName);

TEST_P(SaveFault, FileSizeLimitAnywhereInTheWriteLeavesThePreviousFile)
{
    ScratchFolder dir;
    const fs::path target = dir / writer.fileName;
    writeBytes(target, previousContent());
    const Bytes expected = writer.expected();
    ASSERT_GT(expected.size(), 1'000'000u);

    // Nothing may be written, the first byte, a block, all but the last byte.
    for (rlim_t limit :
         {rlim_t{0}, rlim_t{1}, rlim_t{4096}, rlim_t{expected.size() / 2}, rlim_t{expected.size() - 1}}) {
        SCOPED_TRACE("limit " + std::to_string(limit));
        EXPECT_EQ(saveUnderFileSizeLimit(limit, [&] { return writer.write(target); }),
                  target.string() + ": " + systemErrorText(EFBIG));
        EXPECT_EQ(contentOf(target), previousContent());
        EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{writer.fileName});
    }
    // A limit of exactly the file's size is enough.
    EXPECT_EQ(saveUnderFileSizeLimit(expected.size(), [&] { return writer.write(target); }), "ok");
    EXPECT_EQ(contentOf(target), expected);
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{writer.fileName});
}

TEST_P(SaveFault, AFolderGoneBeforeTheWriteIsReportedAndLeavesThePreviousFile)
{
    ScratchFolder dir;
    const fs::path folder = dir / "LMdefault";
    const fs::path target = folder / writer.fileName;
    fs::create_directory(folder);
    writeBytes(target, previousContent());

    // Moved away (renamed by another program): the previous file goes with it, untouched.
    fs::rename(folder, dir / "moved");
    Result<void> r = writer.write(target);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), target.string() + ": cannot create a file in the folder " +
                                       folder.string() + ": " + systemErrorText(ENOENT));
    EXPECT_EQ(contentOf(dir / "moved" / writer.fileName), previousContent());
    EXPECT_EQ(entriesOf(dir / "moved"), std::vector<std::string>{writer.fileName});
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"moved"});

    // Replaced by a file of the same name: that file is not touched either.
    writeBytes(folder, previousContent());
    r = writer.write(target);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), target.string() + ": cannot create a file in the folder " +
                                       folder.string() + ": " + systemErrorText(ENOTDIR));
    EXPECT_EQ(contentOf(folder), previousContent());

    // Back again: the save goes through and leaves only its file.
    fs::remove(folder);
    fs::create_directory(folder);
    ASSERT_TRUE(writer.write(target));
    EXPECT_EQ(contentOf(target), writer.expected());
    EXPECT_EQ(entriesOf(folder), std::vector<std::string>{writer.fileName});
}

// The step after which the child process kills itself.
WriteStep killAfter = WriteStep::Created;

void killAtTheChosenStep(WriteStep step)
{
    if (step == killAfter)
        ::raise(SIGKILL);
}

const char *stepName(WriteStep step)
{
    switch (step) {
    case WriteStep::Created:
        return "created";
    case WriteStep::PartlyWritten:
        return "partly written";
    case WriteStep::Written:
        return "written";
    case WriteStep::Synced:
        return "synced";
    case WriteStep::Renamed:
        return "renamed";
    }
    return "?";
}

TEST_P(SaveFault, KilledAfterEveryStepLeavesTheOldOrTheWholeNewFile)
{
    ScratchFolder dir;
    const fs::path target = dir / writer.fileName;
    const Bytes expected = writer.expected();

    // The size of the temporary file when the save is killed after each step before the rename.
    const std::vector<std::pair<WriteStep, std::uintmax_t>> steps = {
        {WriteStep::Created, 0},
        {WriteStep::PartlyWritten, expected.size() / 2},
        {WriteStep::Written, expected.size()},
        {WriteStep::Synced, expected.size()},
        {WriteStep::Renamed, 0},
    };
    for (const auto &[step, tempSize] : steps) {
        SCOPED_TRACE(std::string("killed after the step: ") + stepName(step));
        writeBytes(target, previousContent());
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            killAfter = step;
            setWriteStepHook(killAtTheChosenStep);
            ::_exit(writer.write(target) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the save ran to its end";

        std::vector<std::string> left = entriesOf(dir.path());
        if (step == WriteStep::Renamed) {
            EXPECT_EQ(contentOf(target), expected);
            EXPECT_EQ(left, std::vector<std::string>{writer.fileName});
        } else {
            EXPECT_EQ(contentOf(target), previousContent());
            std::erase(left, writer.fileName);
            ASSERT_EQ(left.size(), 1u) << "the killed save's temporary file";
            EXPECT_EQ(fs::file_size(dir / left[0]), tempSize);
        }

        // The next save removes what the killed one left behind.
        ASSERT_TRUE(writer.write(target));
        EXPECT_EQ(contentOf(target), expected);
        EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{writer.fileName});
    }
}

// A temporary file of a writer that still runs is not touched by another save into the folder.
TEST(SaveFault, TemporaryFilesOfALiveWriterStay)
{
    ScratchFolder dir;
    const fs::path target = dir / "lndmrks0.dat";
    int ready[2];
    int release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Stands for a writer caught between creating its temporary file and renaming it.
        const fs::path temp = dir / (".lm" + std::to_string(::getpid()) + "-abcdef.tmp");
        writeBytes(temp, previousContent());
        [[maybe_unused]] ssize_t n = ::write(ready[1], "s", 1);
        char c;
        n = ::read(release[0], &c, 1);
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    lmT set;
    const Result<void> saved = saveLandmarkFile(target, set, "");
    const std::vector<std::string> during = entriesOf(dir.path());
    ASSERT_EQ(::write(release[1], "r", 1), 1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        ::close(fd);

    ASSERT_TRUE(saved);
    EXPECT_EQ(during.size(), 2u);
    // Once that writer has ended, its file is stale and the next save removes it, whichever
    // file of the folder it was writing; names that only look like a temporary file stay.
    const std::string ended = std::to_string(pid);
    const std::vector<std::string> others = {".lm" + ended + "-abcdef.tmp.bak",
                                             ".lm" + ended + "x-abcdef.tmp", ".lm-abcdef.tmp", "notes.tmp"};
    for (const std::string &name : others)
        writeBytes(dir / name, previousContent());
    ASSERT_TRUE(saveLandmarkFile(dir / "report.dat", set, ""));
    std::vector<std::string> expected = others;
    expected.insert(expected.end(), {"lndmrks0.dat", "report.dat"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entriesOf(dir.path()), expected);
}

} // namespace
} // namespace vandor
