#pragma once

// Small helpers shared by the landmark store tests: a scratch folder, files as bytes, records
// laid out by hand (independent of lmRec::encode, so a fault in either shows), and (on POSIX
// systems) a child process that saves under a file-size limit.

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "common/file_io.h"
#include "common/result.h"

namespace vandor::testing_support {

namespace fs = std::filesystem;

class ScratchFolder {
public:
    ScratchFolder()
    {
        // A fresh folder of a random name: creating it fails when the name is taken, so two
        // processes never share one.
        std::random_device random;
        for (int attempt = 0; attempt < 100; ++attempt) {
            const fs::path candidate = fs::temp_directory_path() / ("vandor-lm-" + std::to_string(random()));
            if (fs::create_directory(candidate)) {
                path_ = candidate;
                return;
            }
        }
        throw std::runtime_error("no scratch folder could be created");
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    const fs::path &path() const { return path_; }
    fs::path operator/(const std::string &name) const { return path_ / name; }

private:
    fs::path path_;
};

inline Bytes bytesOf(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const fs::path &file, const Bytes &bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The names in a folder, sorted (to show that no temporary file was left behind).
inline std::vector<std::string> entriesOf(const fs::path &folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry &e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline void putU16(Bytes &b, std::size_t at, std::uint16_t v)
{
    b[at] = static_cast<std::uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

inline void putF32(Bytes &b, std::size_t at, float f)
{
    const auto v = std::bit_cast<std::uint32_t>(f);
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// One record's fields, written at the offsets of the file format.
struct RecordFields {
    std::uint16_t id = 0;
    std::uint8_t unk1 = 0, unk2 = 0, lotype = 0, lonum = 0, side = 0;
    float ncord = 0, ecord = 0, elev = 0, rota = 0;
    std::string name; // up to 40 bytes; the rest of the field stays as `nameFill`
    std::uint8_t nameFill = 0;
};

inline Bytes recordBytes(const RecordFields &r)
{
    Bytes b(63, 0);
    putU16(b, 0, r.id);
    b[2] = r.unk1;
    b[3] = r.unk2;
    b[4] = r.lotype;
    b[5] = r.lonum;
    b[6] = r.side;
    putF32(b, 7, r.ncord);
    putF32(b, 11, r.ecord);
    putF32(b, 15, r.elev);
    putF32(b, 19, r.rota);
    std::fill(b.begin() + 23, b.end(), r.nameFill);
    std::copy_n(r.name.begin(), std::min<std::size_t>(r.name.size(), 40), b.begin() + 23);
    if (r.name.size() < 40)
        b[23 + r.name.size()] = 0;
    return b;
}

// A 100-byte header: bytes 0..19 = 1..20, the count and record size, 0xAB 0xCD, then `tail`
// (bytes 26..99) filled up with blanks.
inline Bytes headerBytes(std::uint16_t count, std::uint16_t recsize, const std::string &tail = "")
{
    Bytes b(100, ' ');
    for (int i = 0; i < 20; ++i)
        b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i + 1);
    putU16(b, 20, count);
    putU16(b, 22, recsize);
    b[24] = 0xAB;
    b[25] = 0xCD;
    std::copy_n(tail.begin(), std::min<std::size_t>(tail.size(), 74), b.begin() + 26);
    return b;
}

inline void append(Bytes &to, const Bytes &more)
{
    to.insert(to.end(), more.begin(), more.end());
}

// An active record n with distinct values in every field.
inline RecordFields activeRecord(int n)
{
    RecordFields r;
    r.id = static_cast<std::uint16_t>(1000 + n);
    r.unk1 = static_cast<std::uint8_t>(n);
    r.unk2 = static_cast<std::uint8_t>(2 * n);
    r.lotype = static_cast<std::uint8_t>(n % 9);
    r.lonum = static_cast<std::uint8_t>(16 + n);
    r.side = static_cast<std::uint8_t>(n % 2);
    r.ncord = 48.5f + 0.25f * static_cast<float>(n);
    r.ecord = 2.0f + 0.5f * static_cast<float>(n);
    r.elev = 100.0f * static_cast<float>(n);
    r.rota = 10.0f * static_cast<float>(n);
    r.name = "Place " + std::to_string(n);
    return r;
}

#ifndef _WIN32
// Runs `save` in a child process after `prepare` has set the child up (an empty text when it
// could, else what failed). Returns what failed, the save's error message, or "ok".
inline std::string saveInChild(const std::function<std::string()> &prepare,
                               const std::function<Result<void>()> &save)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return "pipe failed";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::string msg = prepare();
        if (msg.empty()) {
            const Result<void> r = save();
            msg = r ? "ok" : r.error().message();
        }
        [[maybe_unused]] const ssize_t n = ::write(fds[1], msg.data(), msg.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string msg;
    char buf[512];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0)
        msg.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status))
        return "child ended abnormally";
    return msg;
}

// Runs `save` in a child process whose files may not grow beyond `limit` bytes (SIGXFSZ ignored,
// so the write fails with EFBIG). Returns the child's error message, or "ok" when it succeeded.
inline std::string saveUnderFileSizeLimit(rlim_t limit, const std::function<Result<void>()> &save)
{
    const auto prepare = [limit]() -> std::string {
        const rlimit lim{limit, limit};
        if (::setrlimit(RLIMIT_FSIZE, &lim) != 0)
            return "setrlimit failed";
        ignoreFileSizeSignal();
        return "";
    };
    return saveInChild(prepare, save);
}
#endif

} // namespace vandor::testing_support
