#pragma once

// Small helpers shared by the fuzz targets: a hard check that ends the run with the failed
// condition (libFuzzer then keeps the input), and an in-memory file that readers taking a path
// can open like any other file.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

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

} // namespace vandor::fuzzing
