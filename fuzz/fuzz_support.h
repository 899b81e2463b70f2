#pragma once

// Small helpers shared by the fuzz targets: a hard check that ends the run with the failed
// condition (libFuzzer then keeps the input), an in-memory file that readers taking a path can
// open like any other file, a scratch folder for the real files, and the choice of the inputs
// that go through them.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <system_error>

#define FUZZ_CHECK(cond)                                                                                     \
    do {                                                                                                     \
        if (!(cond)) {                                                                                       \
            std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__);              \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)

namespace vandor::fuzzing {

// One memory-backed file for the whole run, refilled with each input. Its /proc path opens a new
// description of the same file, so a reader sees it from offset 0 like a file on disk.
class MemoryFile {
public:
    MemoryFile()
    {
        fd_ = ::memfd_create("fuzz-input", 0);
        FUZZ_CHECK(fd_ >= 0);
        path_ = "/proc/self/fd/" + std::to_string(fd_);
    }

    const std::string &fill(std::span<const std::uint8_t> bytes)
    {
        FUZZ_CHECK(::ftruncate(fd_, 0) == 0);
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n =
                ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
            FUZZ_CHECK(n > 0);
            done += static_cast<std::size_t>(n);
        }
        return path_;
    }

private:
    int fd_ = -1;
    std::string path_;
};

// A folder of its own under the system's temporary folder for the whole run, removed with
// everything in it at the end (a crash leaves it behind for a look).
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vandor-fuzz-XXXXXX").string();
        FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr);
        path_ = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    const std::filesystem::path &path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Writing, syncing and reading back real files costs a hundred times what the reader and the
// writer cost on bytes in memory, so the targets check every input in memory and send one input
// in kFileRoundTripEvery (the first of the run included) through the files as well. When
// libFuzzer runs given files (saved crash inputs replayed, a crash reproduced), every input goes
// through the files, so a failure of the file path reproduces from its input alone.
inline constexpr std::uint64_t kFileRoundTripEvery = 10000;

inline bool replayingGivenFiles()
{
    // libFuzzer fuzzes when its arguments name folders (corpora) and runs each input once when
    // they name files.
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string arg;
    bool first = true;
    while (std::getline(in, arg, '\0')) {
        if (first) {
            first = false;
            continue;
        }
        std::error_code ec;
        if (!arg.empty() && arg.front() != '-' && std::filesystem::is_regular_file(arg, ec))
            return true;
    }
    return false;
}

inline bool takesFileRoundTrip()
{
    static const bool replaying = replayingGivenFiles();
    static std::uint64_t inputs = 0;
    return replaying || inputs++ % kFileRoundTripEvery == 0;
}

} // namespace vandor::fuzzing
