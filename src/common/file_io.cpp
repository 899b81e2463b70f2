#include "common/file_io.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "common/text.h"

namespace vandor {

namespace fs = std::filesystem;

std::string systemErrorText(int errnum)
{
    return std::strerror(errnum);
}

Result<Bytes> readWholeFile(const fs::path &path, std::uint64_t maxSize)
{
    Result<InputFile> file = InputFile::open(path);
    if (!file)
        return file.error();
    const Error tooLong{file->name(), "the file is longer than " + std::to_string(maxSize) + " bytes"};
    if (file->size() > maxSize)
        return tooLong;
    Bytes bytes;
    bytes.reserve(static_cast<std::size_t>(file->size()));
    std::uint8_t buf[1 << 16];
    // A file that grows while it is read is refused as soon as it passes the limit.
    for (;;) {
        const Result<std::size_t> n = file->read(buf, sizeof buf);
        if (!n)
            return n.error();
        if (*n == 0)
            break;
        if (*n > maxSize - bytes.size())
            return tooLong;
        bytes.insert(bytes.end(), buf, buf + *n);
    }
    return bytes;
}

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
        return Error{path.string(), systemErrorText(errno)};
    InputFile file(fd, 0, path.string());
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

InputFile::InputFile(int fd, std::uint64_t size, std::string name)
    : fd_(fd), size_(size), name_(std::move(name))
{
}

InputFile::InputFile(InputFile &&other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_), name_(std::move(other.name_))
{
}

InputFile &InputFile::operator=(InputFile &&other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        size_ = other.size_;
        name_ = std::move(other.name_);
    }
    return *this;
}

InputFile::~InputFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

Result<std::size_t> InputFile::read(std::uint8_t *to, std::size_t count)
{
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = ::read(fd_, to + got, count - got);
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

WriteStepHook writeStepHook = nullptr;

void reachedStep(WriteStep step)
{
    if (writeStepHook)
        writeStepHook(step);
}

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

fs::path folderOf(const fs::path &file)
{
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// A failure that comes from the folder (gone, not a folder, not writable) names the folder: the
// file itself may be fine.
Error folderError(const fs::path &file, int err)
{
    std::error_code ec;
    fs::path folder = file.has_parent_path() ? file.parent_path() : fs::current_path(ec);
    if (ec)
        folder = ".";
    return Error{file.string(),
                 "cannot create a file in the folder " + folder.string() + ": " + systemErrorText(err)};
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
            return Error{path.string(), systemErrorText(ELOOP)};
        std::error_code ec;
        const fs::path next = fs::read_symlink(at, ec);
        if (ec)
            return Error{at.string(), systemErrorText(ec.value())};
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
            return folderError(target, err);
        return Error{target.string(), systemErrorText(err)};
    }
    if (S_ISDIR(st.st_mode))
        return Error{target.string(), systemErrorText(EISDIR)};
    if (!S_ISREG(st.st_mode))
        return Error{target.string(), "not a regular file"};
    const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return Error{target.string(), systemErrorText(errno)};
    const bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    if (!same) // swapped for something else since the first look
        return Error{target.string(), "not a regular file"};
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

// Temporary files are named ".lm<pid>-XXXXXX.tmp", short whatever the saved file is called, so
// a name close to the system's limit can still be saved. The writer's process id tells a file
// still being written by a live process from one left behind by a process that was killed
// mid-write.
constexpr char kTempStart[] = ".lm";
constexpr char kTempEnd[] = ".tmp";
constexpr std::size_t kTempRandom = 6;

std::string tempPattern()
{
    return kTempStart + std::to_string(::getpid()) + "-" + std::string(kTempRandom, 'X') + kTempEnd;
}

// The process id in a temporary file's name, or 0 when the name is not one of ours.
long long tempWriter(const std::string &name)
{
    const std::size_t start = sizeof kTempStart - 1;
    const std::size_t end = sizeof kTempEnd - 1;
    if (name.size() < start + 2 + kTempRandom + end || name.compare(0, start, kTempStart) != 0 ||
        name.compare(name.size() - end, end, kTempEnd) != 0)
        return 0;
    const std::size_t dash = name.size() - end - kTempRandom - 1;
    if (name[dash] != '-' || dash == start || name.find_first_not_of("0123456789", start) != dash ||
        dash - start > 10)
        return 0;
    return std::atoll(name.c_str() + start);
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

}  // namespace

void setWriteStepHook(WriteStepHook hook)
{
    writeStepHook = hook;
}

Result<void> writeFileAtomically(const fs::path &path, std::span<const std::uint8_t> bytes)
{
    Result<fs::path> resolved = resolveLinks(path);
    if (!resolved)
        return resolved.error();
    const fs::path &target = *resolved;
    const Result<Replaced> old = checkTarget(target);
    if (!old)
        return old.error();

    const fs::path folder = folderOf(target);
    std::string pattern = (folder / tempPattern()).string();
    const int fd = ::mkostemps(pattern.data(), sizeof kTempEnd - 1, O_CLOEXEC);
    if (fd < 0)
        return folderError(target, errno);
    const fs::path temp(pattern);

    int err = 0;
    bool ok = takeOwnerAndMode(fd, *old, err);
    if (ok)
        reachedStep(WriteStep::Created);
    // In two parts, so that a test can stop a save with part of the file written.
    const std::size_t half = bytes.size() / 2;
    ok = ok && writeAll(fd, bytes.data(), half, err);
    if (ok)
        reachedStep(WriteStep::PartlyWritten);
    ok = ok && writeAll(fd, bytes.data() + half, bytes.size() - half, err);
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
        return Error{target.string(), systemErrorText(err)};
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

Result<void> writeLinesAtomically(const fs::path &path, const std::vector<std::string> &lines)
{
    Bytes bytes;
    for (const std::string &line : lines) {
        bytes.insert(bytes.end(), line.begin(), line.end());
        bytes.push_back('\r');
        bytes.push_back('\n');
    }
    return writeFileAtomically(path, bytes);
}

void ignoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

std::optional<fs::path> findNoCase(const fs::path &folder, const std::string &name)
{
    std::error_code ec;
    const fs::path exact = folder / name;
    if (fs::exists(exact, ec))
        return exact;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (equalsNoCase(it->path().filename().string(), name))
            return it->path();
    }
    return std::nullopt;
}

}  // namespace vandor
