// lmtool on paths that are not what they seem: each command that reads a file must refuse a named
// pipe at once, and reading a large landmark file must not take memory in proportion to its size.
// Both run on POSIX systems and on Windows, each with its own kind of named pipe.

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/file_io.h"
#include "support/child_process.h"
#include "support/tool_run.h"

namespace vandor {
namespace {

namespace fs = std::filesystem;

using test_support::ChildOptions;
using test_support::ChildRun;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Runs lmtool with the arguments under an address-space limit of `memoryLimit` bytes (0: none;
// POSIX systems only). A run still going after `budget` is killed: a command that waits on a
// pipe fails the test instead of hanging it.
ChildRun lmtool(const std::vector<std::string> &args, std::chrono::seconds budget,
                std::uint64_t memoryLimit = 0)
{
    ChildOptions options;
    options.budget = budget;
    options.memoryLimit = memoryLimit;
    return test_support::runChild(LMTOOL_PATH, args, options);
}

// A named pipe where lmtool expects a file. On POSIX systems a FIFO in the folder, which opening
// for reading would wait on until a writer came; on Windows pipes live under \\.\pipe\, and a
// server instance waits there for each client that connects (one for each command that opens it).
class PipeAtPath {
public:
    explicit PipeAtPath(const fs::path &dir)
    {
#ifdef _WIN32
        path_ = L"\\\\.\\pipe\\vandor-lmtool-" + std::to_wstring(test_support::thisProcessId()) + L"-" +
                std::to_wstring(std::random_device{}());
#else
        path_ = dir / "lndmrks0.mlf";
        made_ = ::mkfifo(path_.c_str(), 0600) == 0;
#endif
        (void)dir;
    }
    ~PipeAtPath()
    {
#ifdef _WIN32
        for (HANDLE h : instances_)
            ::CloseHandle(h);
#endif
    }
    // Makes the pipe ready for the next command; false when the system refused.
    bool ready()
    {
#ifdef _WIN32
        const HANDLE h = ::CreateNamedPipeW(path_.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT,
                                            PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return false;
        instances_.push_back(h);
        return true;
#else
        return made_;
#endif
    }
    std::string text() const
    {
        return pathText(path_);
    }

private:
    fs::path path_;
#ifdef _WIN32
    std::vector<HANDLE> instances_;
#else
    bool made_ = false;
#endif
};

class LmtoolReadsTest : public ::testing::Test {
protected:
    fs::path dir_ = [] {
        const fs::path dir =
            fs::temp_directory_path() / ("lmtool-reads-" + std::to_string(test_support::thisProcessId()) +
                                         "-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
        return dir;
    }();
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
};

TEST_F(LmtoolReadsTest, EveryReadingCommandRefusesANamedPipe)
{
    // Budget: 30 s per command, for a command that refuses the pipe at once.
    PipeAtPath pipe(dir_);
    const std::vector<std::vector<std::string>> commands = {
        {"report", pipe.text()},
        {"targets", pipe.text()},
        {"info", pipe.text()},
        {"lo", pipe.text()},
        {"resave", pipe.text(), pathText(dir_ / "out.mlf")},
    };
    for (const std::vector<std::string> &args : commands) {
        ASSERT_TRUE(pipe.ready()) << "the named pipe could not be made";
        const ChildRun run = lmtool(args, std::chrono::seconds(30));
        ASSERT_TRUE(run.finished) << "lmtool " << args[0] << " waited on the pipe";
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "lmtool " + args[0] + ": " + pipe.text() +
                               ": not a regular file but a named pipe" + test_support::kErrorLineEnd);
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(fs::exists(dir_ / "out.mlf"));
}

TEST_F(LmtoolReadsTest, InfoOnALargeSparseFileReadsOnlyTheRecordsThatCount)
{
    // 65 535 records of 65 535 bytes: a valid landmark file of 4.3 GB (sparse, so it takes no room
    // on the disk), whose records lie 63 bytes apart at the front. Budget: 60 s; it takes well
    // under a second when only the records are read.
    const fs::path file = dir_ / "lndmrks0.mlf";
    Bytes bytes(100, ' ');
    bytes[20] = 1;
    bytes[21] = 0;
    bytes[22] = 0xFF;
    bytes[23] = 0xFF;
    {
        std::ofstream outFile(file, std::ios::binary);
        outFile.write(reinterpret_cast<const char *>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
    }
    const std::uint64_t size = 100 + 65535ull * 65535ull;
    fs::resize_file(file, size);

    // Under the sanitizers the address space is not limited: their shadow memory needs more.
    // Windows has no such limit: there the time budget alone stands for the bound.
    const std::uint64_t limit = kSanitized ? 0 : std::uint64_t{2} << 30;
    const ChildRun run = lmtool({"info", pathText(file)}, std::chrono::seconds(60), limit);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("size: " + std::to_string(size) + "\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("stored count: 1\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("recsize: 65535\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("count: 65535\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("all-zero: 65535\n"), std::string::npos) << run.out;
}

} // namespace
} // namespace vandor
