// The part of the file layer that is the same on every system. What differs (opening, reading
// and replacing files) lives in file_io_posix.cpp and file_io_windows.cpp, the only files of the
// program that call the system directly.

#include "common/file_io.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "common/file_io_platform.h"
#include "common/text.h"

namespace vandor {

namespace fs = std::filesystem;

std::string systemErrorText(int errnum)
{
    return std::strerror(errnum);
}

std::string pathText(const fs::path &path)
{
#ifdef _WIN32
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
#else
    return path.string();
#endif
}

fs::path pathFromText(const std::string &text)
{
#ifdef _WIN32
    return fs::path(std::u8string(text.begin(), text.end()));
#else
    return fs::path(text);
#endif
}

InputFile::InputFile(std::intptr_t handle, std::uint64_t size, std::string name)
    : handle_(handle), size_(size), name_(std::move(name))
{
}

InputFile::InputFile(InputFile &&other) noexcept
    : handle_(std::exchange(other.handle_, -1)), size_(other.size_), name_(std::move(other.name_))
{
}

InputFile &InputFile::operator=(InputFile &&other) noexcept
{
    if (this != &other) {
        if (handle_ != -1)
            file_io_detail::closeInputHandle(handle_);
        handle_ = std::exchange(other.handle_, -1);
        size_ = other.size_;
        name_ = std::move(other.name_);
    }
    return *this;
}

InputFile::~InputFile()
{
    if (handle_ != -1)
        file_io_detail::closeInputHandle(handle_);
}

Result<Bytes> InputFile::readUpTo(std::uint64_t limit)
{
    Bytes bytes;
    // Memory grows with what the file holds, not with what a header claims it holds.
    bytes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(limit, size_)));
    std::uint8_t buf[1 << 16];
    while (bytes.size() < limit) {
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buf, limit - bytes.size()));
        const Result<std::size_t> n = read(buf, want);
        if (!n)
            return n.error();
        bytes.insert(bytes.end(), buf, buf + *n);
        if (*n < want)
            break;
    }
    return bytes;
}

Result<Bytes> readWholeFile(const fs::path &path, std::uint64_t maxSize)
{
    Result<InputFile> file = InputFile::open(path);
    if (!file)
        return file.error();
    const Error tooLong{file->name(), "the file is longer than " + std::to_string(maxSize) + " bytes"};
    if (file->size() > maxSize)
        return tooLong;
    // One byte past the limit tells a file that grew while it was read from one that fits.
    const std::uint64_t limit = maxSize == std::numeric_limits<std::uint64_t>::max() ? maxSize : maxSize + 1;
    Result<Bytes> bytes = file->readUpTo(limit);
    if (bytes && bytes->size() > maxSize)
        return tooLong;
    return bytes;
}

namespace file_io_detail {

namespace {

WriteStepHook writeStepHook = nullptr;

constexpr char kTempStart[] = ".lm";
constexpr char kTempEnd[] = ".tmp";

} // namespace

void reachedStep(WriteStep step)
{
    if (writeStepHook)
        writeStepHook(step);
}

fs::path folderOf(const fs::path &file)
{
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

Error folderError(const fs::path &file, const std::string &systemText)
{
    std::error_code ec;
    fs::path folder = file.has_parent_path() ? file.parent_path() : fs::current_path(ec);
    if (ec)
        folder = ".";
    return Error{pathText(file),
                 "cannot create a file in the folder " + pathText(folder) + ": " + systemText};
}

std::string tempName(long long pid, const std::string &random)
{
    return kTempStart + std::to_string(pid) + "-" + random + kTempEnd;
}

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

} // namespace file_io_detail

void setWriteStepHook(WriteStepHook hook)
{
    file_io_detail::writeStepHook = hook;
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

std::optional<fs::path> findNoCase(const fs::path &folder, const std::string &name)
{
    std::error_code ec;
    const fs::path exact = folder / name;
#ifdef _WIN32
    // The file system itself ignores case: the exact name "exists" in any spelling, so the
    // listing gives the one on disk (a case-insensitive folder holds at most one such entry).
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (equalsNoCase(pathText(it->path().filename()), name))
            return it->path();
    }
    if (fs::exists(exact, ec))
        return exact;
    return std::nullopt;
#else
    if (fs::exists(exact, ec))
        return exact;
#endif
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (equalsNoCase(it->path().filename().string(), name))
            return it->path();
    }
    return std::nullopt;
}

} // namespace vandor
