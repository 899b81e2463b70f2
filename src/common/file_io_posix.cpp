// The file layer on POSIX systems: the one file of the program that opens, reads and replaces
// files through the system's own calls.

#ifndef _WIN32

#include "common/file_io.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "common/file_io_platform.h"

namespace vandor {

namespace fs = std::filesystem;
using namespace file_io_detail;

namespace {

// What sits at a path instead of a regular file, for the error that refuses it.
std::string fileKind(mode_t mode)
{
    if (S_ISFIFO(mode))
        return "a named pipe";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a file";
}

} // namespace

Result<InputFile> InputFile::open(const fs::path &path)
{
    // Without O_NONBLOCK, opening a named pipe waits for a writer, maybe for ever; the flag is
    // cleared again once the file is known to be a regular file, whose reads it does not change.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return Error{pathText(path), systemErrorText(errno)};
    InputFile file(fd, 0, pathText(path));
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return Error{file.name_, systemErrorText(errno)};
    if (S_ISDIR(st.st_mode))
        return Error{file.name_, systemErrorText(EISDIR)};
    if (!S_ISREG(st.st_mode))
        return Error{file.name_, "not a regular file but " + fileKind(st.st_mode)};
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return Error{file.name_, systemErrorText(errno)};
    file.size_ = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    return file;
}

void file_io_detail::closeInputHandle(std::intptr_t handle)
{
    ::close(static_cast<int>(handle));
}

Result<std::size_t> InputFile::read(std::uint8_t *to, std::size_t count)
{
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = ::read(static_cast<int>(handle_), to + got, count - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Error{name_, systemErrorText(errno)};
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

namespace {

bool writeAll(int fd, const std::uint8_t *data, std::size_t size, int &err)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            return false;
        }
        if (n == 0) {
            err = EIO;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The file a save writes: `path` itself, or the end of its chain of symbolic links. A modder who
// links a file into another folder means the linked file; replacing the link would leave that
// one as it was. A dangling link names the file to create, as a plain write through it would.
Result<fs::path> resolveLinks(const fs::path &path)
{
    constexpr int kMaxLinks = 40; // the kernel's own limit for one lookup
    fs::path at = path;
    for (int links = 0;; ++links) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return at;
        if (links == kMaxLinks)
            return Error{pathText(path), systemErrorText(ELOOP)};
        std::error_code ec;
        const fs::path next = fs::read_symlink(at, ec);
        if (ec)
            return Error{pathText(at), systemErrorText(ec.value())};
        at = next.is_absolute() ? next : folderOf(at) / next;
    }
}

// What the saved file keeps of the one it replaces.
struct Replaced {
    bool exists = false;
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
};

// Checks that `target` may be replaced the way a plain write would replace it: it is a regular
// file (a device node or a pipe is never swapped for a file; /dev/null stays a device) that the
// user may write, or it does not exist yet. Opening it for writing, without truncating, asks
// the system itself, so ownership, access lists and read-only mounts all count.
Result<Replaced> checkTarget(const fs::path &target)
{
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) {
        const int err = errno;
        if (err == ENOENT)
            return Replaced{};
        if (err == ENOTDIR || err == EACCES)
            return folderError(target, systemErrorText(err));
        return Error{pathText(target), systemErrorText(err)};
    }
    if (S_ISDIR(st.st_mode))
        return Error{pathText(target), systemErrorText(EISDIR)};
    if (!S_ISREG(st.st_mode))
        return Error{pathText(target), "not a regular file"};
    const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return Error{pathText(target), systemErrorText(errno)};
    const bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    if (!same) // swapped for something else since the first look
        return Error{pathText(target), "not a regular file"};
    return Replaced{true, static_cast<mode_t>(st.st_mode & 07777), st.st_uid, st.st_gid};
}

mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Whether a change of owner failed only because the system does not allow it here: not ours to
// give away (EPERM), or an id this system cannot map (EINVAL, in a user namespace).
bool ownerNotAllowed(int err)
{
    return err == EPERM || err == EINVAL;
}

// Gives the new file the owner and group of the one it replaces where the system allows it (an
// ordinary user can keep the group when a member of it, the owner only when it is their own),
// then its mode (a change of owner clears the set-id bits).
bool takeOwnerAndMode(int fd, const Replaced &old, int &err)
{
    if (old.exists && ::fchown(fd, old.owner, old.group) != 0) {
        if (!ownerNotAllowed(errno) ||
            (::fchown(fd, static_cast<uid_t>(-1), old.group) != 0 && !ownerNotAllowed(errno))) {
            err = errno;
            return false;
        }
    }
    if (::fchmod(fd, old.exists ? old.mode : newFileMode()) != 0) {
        err = errno;
        return false;
    }
    return true;
}

// Removes the temporary files in `folder` whose writer no longer runs. A killed save cannot
// clean up after itself, so the next successful save into the same folder does it.
void removeStaleTempFiles(const fs::path &folder)
{
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const long long pid = tempWriter(it->path().filename().string());
        if (pid <= 0 || pid == ::getpid() || pid > 0x7FFFFFFF)
            continue;
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            ::unlink(it->path().c_str());
    }
}

// Replaces the file at `path` by a temporary file that `writeContent(fd, err)` fills: the one
// atomic write behind both forms of writeFileAtomically. `writeContent` reaches the step
// PartlyWritten itself, where it has written part of the content, and sets `err` when it fails.
template <class WriteContent>
Result<void> replaceAtomically(const fs::path &path, WriteContent &&writeContent)
{
    Result<fs::path> resolved = resolveLinks(path);
    if (!resolved)
        return resolved.error();
    const fs::path &target = *resolved;
    const Result<Replaced> old = checkTarget(target);
    if (!old)
        return old.error();

    const fs::path folder = folderOf(target);
    std::string pattern = (folder / tempName(::getpid(), std::string(kTempRandom, 'X'))).string();
    const int fd = ::mkostemps(pattern.data(), std::strlen(".tmp"), O_CLOEXEC);
    if (fd < 0)
        return folderError(target, systemErrorText(errno));
    const fs::path temp(pattern);

    int err = 0;
    bool ok = takeOwnerAndMode(fd, *old, err);
    if (ok)
        reachedStep(WriteStep::Created);
    ok = ok && writeContent(fd, err);
    if (ok)
        reachedStep(WriteStep::Written);
    if (ok && ::fsync(fd) != 0) {
        err = errno;
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        err = errno;
        ok = false;
    }
    if (ok)
        reachedStep(WriteStep::Synced);
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        err = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return Error{pathText(target), systemErrorText(err)};
    }
    reachedStep(WriteStep::Renamed);
    // Make the rename itself durable; a failure here no longer endangers the old or new content.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    removeStaleTempFiles(folder);
    return {};
}

} // namespace

Result<void> writeFileAtomically(const fs::path &path, std::span<const std::uint8_t> bytes)
{
    return replaceAtomically(path, [bytes](int fd, int &err) {
        // In two parts, so that a test can stop a save with part of the file written.
        const std::size_t half = bytes.size() / 2;
        if (!writeAll(fd, bytes.data(), half, err))
            return false;
        reachedStep(WriteStep::PartlyWritten);
        return writeAll(fd, bytes.data() + half, bytes.size() - half, err);
    });
}

Result<void> writeFileAtomically(const fs::path &path, const NextPiece &nextPiece)
{
    return replaceAtomically(path, [&nextPiece](int fd, int &err) {
        bool first = true;
        for (std::span<const std::uint8_t> piece = nextPiece(); !piece.empty(); piece = nextPiece()) {
            if (!writeAll(fd, piece.data(), piece.size(), err))
                return false;
            if (std::exchange(first, false))
                reachedStep(WriteStep::PartlyWritten);
        }
        if (first)
            reachedStep(WriteStep::PartlyWritten);
        return true;
    });
}

void ignoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

std::vector<std::string> commandLineArguments(int argc, char **argv)
{
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
}

void useBinaryStandardOutput() {}

HugeBlock allocateHugeBlock(std::size_t bytes)
{
#if defined(__linux__)
    constexpr std::size_t kHugePage = std::size_t(2) << 20;
    if (bytes < 4 * kHugePage || bytes > (std::size_t(1) << 40))
        return {};
    // One huge page more than needed, so that the block can start on a huge page's boundary.
    const std::size_t length = (bytes + kHugePage - 1) / kHugePage * kHugePage + kHugePage;
    void *base = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED)
        return {};
    const auto start = (reinterpret_cast<std::uintptr_t>(base) + kHugePage - 1) & ~(kHugePage - 1);
    ::madvise(reinterpret_cast<void *>(start), length - (start - reinterpret_cast<std::uintptr_t>(base)),
              MADV_HUGEPAGE);
    return {reinterpret_cast<unsigned char *>(start), base, length};
#else
    (void)bytes;
    return {};
#endif
}

void releaseHugeBlock(const HugeBlock &block)
{
    if (block.base)
        ::munmap(block.base, block.length);
}

} // namespace vandor

#endif
