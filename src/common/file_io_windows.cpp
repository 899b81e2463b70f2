// The file layer on Windows: the one file of the program that opens, reads and replaces files
// through the system's own calls. Every name goes to the system as a wide string; narrow text
// appears only in messages, as UTF-8.

#ifdef _WIN32

#include "common/file_io.h"

#include <windows.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <random>
#include <shellapi.h>
#include <utility>

#include "common/file_io_platform.h"

namespace vandor {

namespace fs = std::filesystem;
using namespace file_io_detail;

namespace {

std::string utf8Of(const wchar_t *text, int length)
{
    if (length == 0)
        return {};
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    return out;
}

// The system's message for a Windows error code ("Access denied."), without its line end.
std::string windowsErrorText(DWORD code)
{
    wchar_t *buffer = nullptr;
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                              FORMAT_MESSAGE_IGNORE_INSERTS,
                                          nullptr, code, 0, reinterpret_cast<wchar_t *>(&buffer), 0, nullptr);
    std::string text = length > 0 ? utf8Of(buffer, static_cast<int>(length)) : std::string();
    if (buffer)
        ::LocalFree(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text.empty() ? "Windows error " + std::to_string(code) : text;
}

std::string lastErrorText()
{
    return windowsErrorText(::GetLastError());
}

class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    ~Handle() { close(); }
    bool ok() const { return h_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return h_; }
    // Closes now; false when closing failed (the last error says why).
    bool close()
    {
        const bool closed = !ok() || ::CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE h_;
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// What sits at an open handle instead of a regular file, or an empty text for a regular file.
// A folder is refused with the C library's text for it, the same as on the other systems.
std::string notAFile(HANDLE h)
{
    const DWORD type = ::GetFileType(h);
    if (type == FILE_TYPE_PIPE)
        return "not a regular file but a named pipe";
    if (type == FILE_TYPE_CHAR)
        return "not a regular file but a character device";
    if (type != FILE_TYPE_DISK)
        return "not a regular file but not a file";
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(h, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return systemErrorText(EISDIR);
    return {};
}

} // namespace

Result<InputFile> InputFile::open(const fs::path &path)
{
    // FILE_FLAG_BACKUP_SEMANTICS lets a folder open too, so that it is refused as a folder rather
    // than with a bare "Access denied". Opening a device or a pipe does not wait.
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return Error{pathText(path), lastErrorText()};
    InputFile file(reinterpret_cast<std::intptr_t>(h), 0, pathText(path));
    if (const std::string what = notAFile(h); !what.empty())
        return Error{file.name_, what};
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(h, &size))
        return Error{file.name_, lastErrorText()};
    file.size_ = size.QuadPart > 0 ? static_cast<std::uint64_t>(size.QuadPart) : 0;
    return file;
}

void file_io_detail::closeInputHandle(std::intptr_t handle)
{
    ::CloseHandle(reinterpret_cast<HANDLE>(handle));
}

Result<std::size_t> InputFile::read(std::uint8_t *to, std::size_t count)
{
    std::size_t got = 0;
    while (got < count) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(count - got, 1u << 30));
        DWORD n = 0;
        if (!::ReadFile(reinterpret_cast<HANDLE>(handle_), to + got, want, &n, nullptr))
            return Error{name_, lastErrorText()};
        if (n == 0)
            break;
        got += n;
    }
    return got;
}

namespace {

// What the saved file keeps of the one it replaces.
struct Replaced {
    bool exists = false;
    DWORD attributes = 0;
};

// The file a save writes: `path` itself, or where its links and junctions lead (the linked file
// is the one the user means; replacing the link would leave that one as it was).
fs::path finalPath(const fs::path &path)
{
    Handle h(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h.ok())
        return path;
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetFinalPathNameByHandleW(h.get(), name.data(), static_cast<DWORD>(name.size()),
                                                    FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0)
            return path;
        if (n < name.size()) {
            name.resize(n);
            break;
        }
        name.resize(n);
    }
    // Only a link gives another name than the one asked for; keep the user's spelling otherwise.
    std::error_code ec;
    const fs::path asked = fs::absolute(path, ec);
    const fs::path found(name.starts_with(L"\\\\?\\UNC\\") ? L"\\\\" + name.substr(8)
                         : name.starts_with(L"\\\\?\\")    ? name.substr(4)
                                                           : name);
    return !ec && _wcsicmp(asked.c_str(), found.c_str()) == 0 ? path : found;
}

// Checks that `target` may be replaced the way a plain write would replace it: a file the user may
// write, or none yet. A folder, a device and a read-only file are refused with the system's
// reason; opening the file for writing, without truncating it, asks the system itself, so access
// lists and write-protected media count.
Result<Replaced> checkTarget(const fs::path &target)
{
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD err = ::GetLastError();
        if (err == ERROR_FILE_NOT_FOUND)
            return Replaced{};
        if (err == ERROR_PATH_NOT_FOUND || err == ERROR_DIRECTORY || err == ERROR_ACCESS_DENIED)
            return folderError(target, windowsErrorText(err));
        return Error{pathText(target), windowsErrorText(err)};
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return Error{pathText(target), systemErrorText(EISDIR)};
    if (attributes & FILE_ATTRIBUTE_READONLY)
        return Error{pathText(target), windowsErrorText(ERROR_ACCESS_DENIED)};
    Handle h(::CreateFileW(target.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.ok())
        return Error{pathText(target), lastErrorText()};
    if (const std::string what = notAFile(h.get()); !what.empty())
        return Error{pathText(target), what};
    return Replaced{true, attributes};
}

bool writeAll(HANDLE h, const std::uint8_t *data, std::size_t size)
{
    while (size > 0) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        DWORD n = 0;
        if (!::WriteFile(h, data, want, &n, nullptr))
            return false;
        if (n == 0) {
            ::SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

std::string randomLetters()
{
    static std::mt19937 generator{std::random_device{}() ^ ::GetCurrentProcessId() ^
                                  static_cast<unsigned>(::GetTickCount64())};
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string out;
    for (std::size_t i = 0; i < kTempRandom; ++i)
        out += kLetters[pick(generator)];
    return out;
}

// Whether the process of that id has ended (or never ran). A process that cannot be asked, for
// want of rights, counts as running: its file stays.
bool processEnded(long long pid)
{
    HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!process)
        return ::GetLastError() == ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    const bool ended = ::GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
    ::CloseHandle(process);
    return ended;
}

// Removes the temporary files in `folder` whose writer no longer runs. A killed save cannot
// clean up after itself, so the next successful save into the same folder does it.
void removeStaleTempFiles(const fs::path &folder)
{
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const long long pid = tempWriter(pathText(it->path().filename()));
        if (pid <= 0 || pid == ::GetCurrentProcessId() || pid > 0xFFFFFFFFLL)
            continue;
        if (processEnded(pid))
            ::DeleteFileW(it->path().c_str());
    }
}

// Replaces the file at `path` by a temporary file that `writeContent(handle)` fills: the one
// atomic write behind both forms of writeFileAtomically. `writeContent` reaches the step
// PartlyWritten itself, where it has written part of the content, and leaves the system's error
// as the last error when it fails.
template <class WriteContent>
Result<void> replaceAtomically(const fs::path &path, WriteContent &&writeContent)
{
    const fs::path target = finalPath(path);
    const Result<Replaced> old = checkTarget(target);
    if (!old)
        return old.error();

    const fs::path folder = folderOf(target);
    fs::path temp;
    HANDLE created = INVALID_HANDLE_VALUE;
    for (int attempt = 0; created == INVALID_HANDLE_VALUE; ++attempt) {
        temp = folder / tempName(::GetCurrentProcessId(), randomLetters());
        created = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
        if (created == INVALID_HANDLE_VALUE && (::GetLastError() != ERROR_FILE_EXISTS || attempt == 100))
            return folderError(target, lastErrorText());
    }
    Handle file(created);
    reachedStep(WriteStep::Created);

    bool ok = writeContent(file.get());
    if (ok)
        reachedStep(WriteStep::Written);
    ok = ok && ::FlushFileBuffers(file.get());
    DWORD err = ok ? ERROR_SUCCESS : ::GetLastError();
    if (!file.close() && ok) {
        err = ::GetLastError();
        ok = false;
    }
    if (ok)
        reachedStep(WriteStep::Synced);
    // The new file takes the attributes of the one it replaces (hidden, system, archive...).
    if (ok && old->exists) {
        const DWORD kept = old->attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                              FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
        if (!::SetFileAttributesW(temp.c_str(), kept ? kept : FILE_ATTRIBUTE_NORMAL)) {
            err = ::GetLastError();
            ok = false;
        }
    }
    if (ok &&
        !::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        err = ::GetLastError();
        ok = false;
    }
    if (!ok) {
        ::DeleteFileW(temp.c_str());
        return Error{pathText(target), windowsErrorText(err)};
    }
    reachedStep(WriteStep::Renamed);
    removeStaleTempFiles(folder);
    return {};
}

} // namespace

Result<void> writeFileAtomically(const fs::path &path, std::span<const std::uint8_t> bytes)
{
    return replaceAtomically(path, [bytes](HANDLE file) {
        // In two parts, so that a test can stop a save with part of the file written.
        const std::size_t half = bytes.size() / 2;
        if (!writeAll(file, bytes.data(), half))
            return false;
        reachedStep(WriteStep::PartlyWritten);
        return writeAll(file, bytes.data() + half, bytes.size() - half);
    });
}

Result<void> writeFileAtomically(const fs::path &path, const NextPiece &nextPiece)
{
    return replaceAtomically(path, [&nextPiece](HANDLE file) {
        bool first = true;
        for (std::span<const std::uint8_t> piece = nextPiece(); !piece.empty(); piece = nextPiece()) {
            if (!writeAll(file, piece.data(), piece.size()))
                return false;
            if (std::exchange(first, false))
                reachedStep(WriteStep::PartlyWritten);
        }
        if (first)
            reachedStep(WriteStep::PartlyWritten);
        return true;
    });
}

void ignoreFileSizeSignal() {}

std::vector<std::string> commandLineArguments(int, char **)
{
    int count = 0;
    wchar_t **wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 1; wide && i < count; ++i)
        args.push_back(utf8Of(wide[i], static_cast<int>(wcslen(wide[i]))));
    if (wide)
        ::LocalFree(wide);
    return args;
}

void useBinaryStandardOutput()
{
    std::fflush(stdout);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stdin), _O_BINARY);
}

// Huge pages on Windows need a privilege that users do not hold: ordinary allocations serve.
HugeBlock allocateHugeBlock(std::size_t)
{
    return {};
}

void releaseHugeBlock(const HugeBlock &) {}

} // namespace vandor

#endif
