// Saves under faults, for the three files the editor writes: the landmark file, the text report
// and the target list, written for a full set of 65535 landmarks (the landmark file is 4 MB, the
// report is cut to about as much, the target list is 1.5 MB), and for the landmark file of an
// import, which is written a piece at a time. Whatever goes wrong - a
// file-size limit reached anywhere in the write, a folder that is gone or moved before the write,
// the process killed after any step of the save - the previous file stays byte-identical (or, for
// a kill after the rename, the new file is there whole), and the next successful save leaves no
// temporary file behind. A save that is killed runs in a child process: this program started
// again, which does the save instead of its tests (see the end of this file). Everything runs
// on POSIX systems and on Windows except the file-size limit, which Windows does not have.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "exchange/landmark_exchange.h"
#include "landmarks/landmark_file.h"
#include "landmarks/target_list.h"
#include "landmarks/text_report.h"
#include "support/child_process.h"
#include "test_landmark_support.h"
#include "test_system_texts.h"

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
    // Written a piece at a time: a save killed after the step PartlyWritten leaves the first
    // piece, not half of the file.
    bool inPieces = false;
};

// The set an import of the full set writes, with a few bytes after its records.
const ExchangeSet &importedSet()
{
    static const ExchangeSet set = [] {
        ExchangeSet s = exchangeSetOfSet(fullSet());
        s.trailing = {'e', 'n', 'd'};
        return s;
    }();
    return set;
}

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
        Writer{"ImportedLandmarkFile", "lndmrks0.mlf",
               [](const fs::path &p) { return writeLandmarkFileOf(p, importedSet()); },
               [] { return landmarkFileBytes(importedSet()); }, true},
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

INSTANTIATE_TEST_SUITE_P(Writers, SaveFault, ::testing::Values(0, 1, 2, 3), writerName);

TEST_P(SaveFault, FileSizeLimitAnywhereInTheWriteLeavesThePreviousFile)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no per-process file-size limit to fail a write with";
#else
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
                  pathText(target) + ": " + systemErrorText(EFBIG));
        EXPECT_EQ(contentOf(target), previousContent());
        EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{writer.fileName});
    }
    // A limit of exactly the file's size is enough.
    EXPECT_EQ(saveUnderFileSizeLimit(expected.size(), [&] { return writer.write(target); }), "ok");
    EXPECT_EQ(contentOf(target), expected);
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{writer.fileName});
#endif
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
    EXPECT_EQ(r.error().message(), pathText(target) + ": cannot create a file in the folder " +
                                       pathText(folder) + ": " + missingFolderText());
    EXPECT_EQ(contentOf(dir / "moved" / writer.fileName), previousContent());
    EXPECT_EQ(entriesOf(dir / "moved"), std::vector<std::string>{writer.fileName});
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"moved"});

    // Replaced by a file of the same name: that file is not touched either.
    writeBytes(folder, previousContent());
    r = writer.write(target);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), pathText(target) + ": cannot create a file in the folder " +
                                       pathText(folder) + ": " + folderIsAFileText());
    EXPECT_EQ(contentOf(folder), previousContent());

    // Back again: the save goes through and leaves only its file.
    fs::remove(folder);
    fs::create_directory(folder);
    ASSERT_TRUE(writer.write(target));
    EXPECT_EQ(contentOf(target), writer.expected());
    EXPECT_EQ(entriesOf(folder), std::vector<std::string>{writer.fileName});
}

// What a child process of this program does, told by this environment variable: "save <writer>
// <step> <target>" saves with writer number <writer> and kills itself after step number <step>;
// "hold <folder>" stands for a writer caught between creating its temporary file and renaming
// it (see runTheChildsPart).
constexpr char kChildTask[] = "VANDOR_SAVE_FAULT_CHILD";

// The step after which the child process kills itself.
WriteStep killAfter = WriteStep::Created;

void killAtTheChosenStep(WriteStep step)
{
    if (step == killAfter)
        test_support::killThisProcess();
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

// A child's time budget: a 4 MB save takes a few seconds at most, under Wine too.
test_support::ChildOptions childOptions(const std::string &task)
{
    test_support::ChildOptions options;
    options.environment = {{kChildTask, task}};
    options.budget = std::chrono::seconds(300);
    return options;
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
        const test_support::ChildRun run = test_support::runChild(
            test_support::thisProgram(), {},
            childOptions("save " + std::to_string(GetParam()) + " " + std::to_string(static_cast<int>(step)) +
                         " " + pathText(target)));
        ASSERT_TRUE(run.finished) << "the child save is still running after its budget";
        ASSERT_TRUE(run.killedItself)
            << "the save ran to its end (exit status " << run.status << "): " << run.err;

        std::vector<std::string> left = entriesOf(dir.path());
        if (step == WriteStep::Renamed) {
            EXPECT_EQ(contentOf(target), expected);
            EXPECT_EQ(left, std::vector<std::string>{writer.fileName});
        } else {
            EXPECT_EQ(contentOf(target), previousContent());
            std::erase(left, writer.fileName);
            ASSERT_EQ(left.size(), 1u) << "the killed save's temporary file";
            if (step == WriteStep::PartlyWritten && writer.inPieces) {
                EXPECT_GT(fs::file_size(dir / left[0]), 0u);
                EXPECT_LT(fs::file_size(dir / left[0]), expected.size());
            } else {
                EXPECT_EQ(fs::file_size(dir / left[0]), tempSize);
            }
        }

        // The next save removes what the killed one left behind.
        ASSERT_TRUE(writer.write(target));
        EXPECT_EQ(contentOf(target), expected);
        EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{writer.fileName});
    }
}

// The temporary file a writer with that process id is writing in `folder`.
fs::path heldTempFile(const fs::path &folder, long long pid)
{
    return folder / (".lm" + std::to_string(pid) + "-abcdef.tmp");
}

// A temporary file of a writer that still runs is not touched by another save into the folder.
// Budget: 60 s for the child to make its file (it takes milliseconds), 300 s for it to end.
TEST(SaveFault, TemporaryFilesOfALiveWriterStay)
{
    ScratchFolder dir;
    const fs::path target = dir / "lndmrks0.dat";
    test_support::Child child(test_support::thisProgram(), {}, childOptions("hold " + pathText(dir.path())));
    ASSERT_TRUE(child.started());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(heldTempFile(dir.path(), child.pid())) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(heldTempFile(dir.path(), child.pid()))) << "the child made no temporary file";

    lmT set;
    const Result<void> saved = saveLandmarkFile(target, set, "");
    const std::vector<std::string> during = entriesOf(dir.path());
    writeBytes(dir / "release", {});
    const test_support::ChildRun run = child.wait();
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 0) << run.err;
    fs::remove(dir / "release");

    ASSERT_TRUE(saved);
    EXPECT_EQ(during.size(), 2u);
    // Once that writer has ended, its file is stale and the next save removes it, whichever
    // file of the folder it was writing; names that only look like a temporary file stay.
    const std::string ended = std::to_string(child.pid());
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

// The child's part, done when the program's tests are about to start and before any of them: a
// save killed after the chosen step, or a temporary file held until the parent creates "release"
// beside it. -1 when this process is no child; else its exit status: 0 when the part is done, 3
// for a save that ran to its end (it should have been killed), 4 for a task this program does
// not know.
int runTheChildsPart()
{
    const std::optional<std::string> task = test_support::environmentVariable(kChildTask);
    if (!task)
        return -1;
    std::istringstream words(*task);
    std::string what;
    words >> what >> std::ws;
    if (what == "save") {
        std::size_t writer = 0;
        int step = 0;
        words >> writer >> step >> std::ws;
        std::string target;
        std::getline(words, target);
        if (writer >= writers().size())
            return 4;
        killAfter = static_cast<WriteStep>(step);
        setWriteStepHook(killAtTheChosenStep);
        const Result<void> saved = writers()[writer].write(pathFromText(target));
        std::fputs(saved ? "the save ran to its end\n" : (saved.error().message() + "\n").c_str(), stderr);
        return 3;
    }
    if (what == "hold") {
        std::string folderText;
        std::getline(words, folderText);
        const fs::path folder = pathFromText(folderText);
        writeBytes(heldTempFile(folder, test_support::thisProcessId()), previousContent());
        // Waits for the parent, however long it takes; the parent's budget ends a child left over.
        while (!fs::exists(folder / "release"))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return 0;
    }
    return 4;
}

// GoogleTest sets its environments up once every static object of the program is made, before
// the first test: a child does its part there and ends.
class ChildsPart : public ::testing::Environment {
public:
    void SetUp() override
    {
        const int status = runTheChildsPart();
        if (status >= 0) {
            std::fflush(stdout);
            std::fflush(stderr);
            std::_Exit(status);
        }
    }
};

[[maybe_unused]] ::testing::Environment *const kChildsPart =
    ::testing::AddGlobalTestEnvironment(new ChildsPart);

} // namespace
} // namespace vandor
