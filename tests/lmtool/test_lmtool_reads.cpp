// lmtool on paths that are not what they seem: each command that reads a file must refuse a named
// pipe at once, and reading a large landmark file must not take memory in proportion to its size.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "common/file_io.h"

namespace vandor {
namespace {

namespace fs = std::filesystem;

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

struct ToolRun {
    bool finished = false; // false: killed when the budget ran out
    int status = -1;
    std::string out;
    std::string err;
};

std::string contentOf(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs lmtool with the arguments, stdout and stderr to files of `dir`, under an address-space
// limit of `memoryLimit` bytes (0: none). A run still going after `budget` is killed: a command
// that waits on a pipe fails the test instead of hanging it.
ToolRun lmtool(const fs::path &dir, const std::vector<std::string> &args, std::chrono::seconds budget,
               rlim_t memoryLimit = 0)
{
    const fs::path out = dir / "stdout", err = dir / "stderr";
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0)
            ::_exit(125);
        if (memoryLimit != 0) {
            const rlimit lim{memoryLimit, memoryLimit};
            if (::setrlimit(RLIMIT_AS, &lim) != 0)
                ::_exit(125);
        }
        std::vector<char *> argv{const_cast<char *>(LMTOOL_PATH)};
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(LMTOOL_PATH, argv.data());
        ::_exit(126);
    }
    ToolRun run;
    const auto deadline = std::chrono::steady_clock::now() + budget;
    int st = 0;
    while (::waitpid(pid, &st, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &st, 0);
            run.err = contentOf(err);
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    run.finished = true;
    run.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    run.out = contentOf(out);
    run.err = contentOf(err);
    return run;
}

class LmtoolReadsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "lmtool-reads-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

TEST_F(LmtoolReadsTest, EveryReadingCommandRefusesANamedPipe)
{
    // Budget: 30 s per command, for a command that refuses the pipe at once.
    const fs::path pipe = dir_ / "lndmrks0.mlf";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::vector<std::vector<std::string>> commands = {
        {"report", pipe.string()},
        {"targets", pipe.string()},
        {"info", pipe.string()},
        {"lo", pipe.string()},
        {"resave", pipe.string(), (dir_ / "out.mlf").string()},
    };
    for (const std::vector<std::string> &args : commands) {
        const ToolRun run = lmtool(dir_, args, std::chrono::seconds(30));
        ASSERT_TRUE(run.finished) << "lmtool " << args[0] << " waited on the pipe";
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err,
                  "lmtool " + args[0] + ": " + pipe.string() + ": not a regular file but a named pipe\n");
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
    const rlim_t limit = kSanitized ? 0 : rlim_t{2} << 30;
    const ToolRun run = lmtool(dir_, {"info", file.string()}, std::chrono::seconds(60), limit);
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
