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

mode_t newFileMode(const fs::path &target)
{
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0)
        return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Temporary files are named ".<name>.tmp-<pid>-XXXXXX": the writer's process id tells a file
// still being written by a live process from one left behind by a process that was killed
// mid-write.
std::string tempPrefix(const fs::path &path)
{
    return "." + path.filename().string() + ".tmp-";
}

// Removes the temporary files of `path` whose writer no longer runs. A killed save cannot clean
// up after itself, so the next successful save of the same file does it.
void removeStaleTempFiles(const fs::path &folder, const fs::path &path)
{
    const std::string prefix = tempPrefix(path);
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::size_t dash = name.find('-', prefix.size());
        if (dash == std::string::npos || dash == prefix.size() ||
            name.find_first_not_of("0123456789", prefix.size()) != dash)
            continue;
        const long long pid = std::atoll(name.c_str() + prefix.size());
        if (pid <= 0 || pid == ::getpid() || pid > 0x7FFFFFFF)
            continue;
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            ::unlink(it->path().c_str());
    }
}

}  // namespace

Result<void> writeFileAtomically(const fs::path &path, std::span<const std::uint8_t> bytes)
{
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::string pattern = (folder / (tempPrefix(path) + std::to_string(::getpid()) + "-XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return Error{path.string(), systemErrorText(errno)};
    const fs::path temp(name.data());

    int err = 0;
    bool ok = writeAll(fd, bytes.data(), bytes.size(), err);
    if (ok && ::fchmod(fd, newFileMode(path)) != 0) {
        err = errno;
        ok = false;
    }
    if (ok && ::fsync(fd) != 0) {
        err = errno;
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        err = errno;
        ok = false;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        err = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return Error{path.string(), systemErrorText(err)};
    }
    // Make the rename itself durable; a failure here no longer endangers the old or new content.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    removeStaleTempFiles(folder, path);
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
