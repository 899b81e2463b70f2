// What sits at a path where the readers expect a file on POSIX systems: named pipes (FIFOs),
// device nodes, symbolic links that lead nowhere. Every reader of outside files must refuse what
// is not a regular file at once, never wait on it or read it without end. POSIX systems only:
// Windows has no FIFO or device node in a folder, and Wine cannot make symbolic links;
// test_file_io_systems holds their Windows meaning (NUL), test_file_reads the bounded reads.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "landmarks/landmark_file.h"
#include "objects/lo_file.h"
#include "objects/lo_file_list.h"
#include "test_landmark_support.h"

namespace vandor {
namespace {

namespace fs = std::filesystem;
using testing_support::ScratchFolder;

// A reader that waits on a named pipe would hang the test for ever. This opens the pipe's writing
// end after `budget` and closes it again, over and over until the test is done: a reader blocked
// in its open or read then sees the end of the file and returns, and the test fails on what it
// returned instead of hanging. A reader that never waits finishes long before.
class PipeUnblocker {
public:
    PipeUnblocker(fs::path pipe, std::chrono::seconds budget)
        : pipe_(std::move(pipe)), thread_([this, budget] { run(budget); })
    {
    }
    ~PipeUnblocker()
    {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    bool fired() const { return fired_; }

private:
    void run(std::chrono::seconds budget)
    {
        std::unique_lock lock(mutex_);
        if (wake_.wait_for(lock, budget, [this] { return done_; }))
            return;
        while (!done_) {
            const int fd = ::open(pipe_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                fired_ = true;
                ::close(fd);
            }
            wake_.wait_for(lock, std::chrono::milliseconds(10), [this] { return done_; });
        }
    }

    fs::path pipe_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::atomic<bool> fired_ = false;
    std::thread thread_;
};

// Every reader of outside files, as a function from a path to its error ("" when it read).
struct Reader {
    const char *name;
    std::function<std::string(const fs::path &)> read;
};

template <class T> std::string errorOf(const Result<T> &r)
{
    return r ? std::string() : r.error().message();
}

const Reader kReaders[] = {
    {"readWholeFile", [](const fs::path &p) { return errorOf(readWholeFile(p)); }},
    {"loadLandmarkFile", [](const fs::path &p) { return errorOf(loadLandmarkFile(p)); }},
    {"loadLoFile", [](const fs::path &p) { return errorOf(loadLoFile(p)); }},
};

TEST(FileReads, EveryReaderRefusesWhatIsNotARegularFileWithoutWaiting)
{
    // Budget: a reader that waits on the pipe is released after 20 s (and fails); one that
    // refuses it returns at once.
    constexpr std::chrono::seconds kBudget{20};
    ScratchFolder dir;
    const fs::path pipe = dir / "lndmrks0.mlf";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path device = dir / "lo020101.dat";
    fs::create_symlink("/dev/zero", device);

    for (const Reader &reader : kReaders) {
        SCOPED_TRACE(reader.name);
        {
            const PipeUnblocker unblocker(pipe, kBudget);
            EXPECT_EQ(reader.read(pipe), pipe.string() + ": not a regular file but a named pipe");
            EXPECT_FALSE(unblocker.fired()) << "the reader waited on the pipe";
        }
        EXPECT_EQ(reader.read(device), device.string() + ": not a regular file but a character device");
        EXPECT_EQ(reader.read(dir / "missing"), (dir / "missing").string() + ": No such file or directory");
    }
}

TEST(FileReads, TheListFileMustBeARegularFile)
{
    constexpr std::chrono::seconds kBudget{20};
    ScratchFolder work;
    const fs::path list = work / "lofile-list.txt";
    {
        ASSERT_EQ(::mkfifo(list.c_str(), 0600), 0);
        const PipeUnblocker unblocker(list, kBudget);
        const LoFileItems startup = startupLoFileItems(work.path(), work / "LMdefault");
        ASSERT_TRUE(startup.listError);
        EXPECT_EQ(startup.listError->message(), list.string() + ": not a regular file but a named pipe");
        EXPECT_FALSE(unblocker.fired()) << "the list reader waited on the pipe";
        fs::remove(list);
    }

    // A link to an endless device used to be read until the memory ran out.
    fs::create_symlink("/dev/zero", list);
    const Result<std::vector<std::string>> endless = readLoFileList(work.path());
    ASSERT_FALSE(endless);
    EXPECT_EQ(endless.error().what, "not a regular file but a character device");
    fs::remove(list);
}

TEST(FileReads, AnLoFileThatIsANamedPipeFailsToLoadAtOnce)
{
    // "View Lo file" on a named pipe used to freeze the editor. Budget as above.
    ScratchFolder dir;
    fs::create_directory(dir / "LMdefault");
    const fs::path pipe = dir / "LMdefault" / "lo020101.dat";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const PipeUnblocker unblocker(pipe, std::chrono::seconds(20));
    const LoLoadOutcome outcome =
        loadSelectedLoFile(dir.path(), std::string("LMdefault"), std::string("lo020101.dat"));
    EXPECT_EQ(outcome.kind, LoLoadOutcome::Kind::Failed);
    EXPECT_EQ(outcome.error.message(), pipe.string() + ": not a regular file but a named pipe");
    EXPECT_FALSE(unblocker.fired()) << "the LO reader waited on the pipe";
}

TEST(FileReads, ALinkThatLeadsNowhereIsAMissingFile)
{
    ScratchFolder dir;
    fs::create_directory(dir / "LMdefault");
    fs::create_symlink("gone.dat", dir / "LMdefault" / "lo020101.dat");
    fs::create_symlink("gone.txt", dir / "lofile-list.txt");

    const LoLoadOutcome lo =
        loadSelectedLoFile(dir.path(), std::string("LMdefault"), std::string("LO020101.DAT"));
    EXPECT_EQ(lo.kind, LoLoadOutcome::Kind::NotFound);
    EXPECT_EQ(lo.message, "Lo file not found:LO020101.DAT");
    const LoLoadOutcome exact =
        loadSelectedLoFile(dir.path(), std::string("LMdefault"), std::string("lo020101.dat"));
    EXPECT_EQ(exact.kind, LoLoadOutcome::Kind::NotFound);
    EXPECT_EQ(exact.message, "Lo file not found:lo020101.dat");

    const Result<std::vector<std::string>> lines = readLoFileList(dir.path());
    ASSERT_TRUE(lines) << lines.error().message();
    EXPECT_TRUE(lines->empty());
    const LoFileItems startup = startupLoFileItems(dir.path(), dir / "LMdefault");
    EXPECT_FALSE(startup.listError);
}

} // namespace
} // namespace vandor
