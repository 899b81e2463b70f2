// Child processes on Windows: CreateProcessW with a wide command line and a wide environment,
// the output going to files.

#ifdef _WIN32

#include "support/child_process.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace vandor::test_support {

namespace fs = std::filesystem;

namespace {

// The exit code of a process ended by killThisProcess(); no program of ours exits with it.
constexpr UINT kKilledCode = 0xDEAD;

std::wstring wide(const std::string &utf8)
{
    if (utf8.empty())
        return {};
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0)
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string utf8(const std::wstring &text)
{
    if (text.empty())
        return {};
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                        nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr,
                              nullptr);
    return out;
}

// One argument as CommandLineToArgvW (and the C runtime) splits it back: quoted when it holds a
// blank or a quote or is empty, a quote escaped with a backslash, backslashes doubled only
// where they come before a quote.
std::wstring quoted(const std::wstring &arg)
{
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return arg;
    std::wstring q = L"\"";
    for (auto it = arg.begin();; ++it) {
        std::size_t backslashes = 0;
        while (it != arg.end() && *it == L'\\') {
            ++it;
            ++backslashes;
        }
        if (it == arg.end()) {
            q.append(backslashes * 2, L'\\');
            break;
        }
        if (*it == L'"') {
            q.append(backslashes * 2 + 1, L'\\');
            q.push_back(L'"');
        } else {
            q.append(backslashes, L'\\');
            q.push_back(*it);
        }
    }
    q.push_back(L'"');
    return q;
}

// This process's environment with the options' variables added or replaced, as the block
// CreateProcessW takes with CREATE_UNICODE_ENVIRONMENT.
std::wstring environmentBlock(const ChildOptions &options)
{
    std::wstring block;
    wchar_t *strings = ::GetEnvironmentStringsW();
    for (const wchar_t *e = strings; e && *e; e += std::wcslen(e) + 1) {
        const std::wstring entry = e;
        bool replaced = false;
        for (const auto &[name, value] : options.environment)
            replaced = replaced || (entry.size() > name.size() && entry[name.size()] == L'=' &&
                                    _wcsnicmp(entry.c_str(), wide(name).c_str(), name.size()) == 0);
        if (!replaced)
            block += entry + L'\0';
    }
    if (strings)
        ::FreeEnvironmentStringsW(strings);
    for (const auto &[name, value] : options.environment)
        block += wide(name) + L"=" + wide(value) + L'\0';
    block += L'\0';
    return block;
}

std::string hex(DWORD value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(value));
    return text;
}

HANDLE inheritable(const fs::path &file, DWORD access, DWORD disposition)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return ::CreateFileW(file.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         &inherit, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// How often a start that Wine lost is made: see the constructor.
constexpr int kStarts = 3;

struct Start {
    bool handles = false; // the standard handles could be opened
    bool started = false;
    DWORD error = 0; // the Windows error of the step that failed
    PROCESS_INFORMATION info{};
};

// One CreateProcessW: standard input from `inFile` (NUL for an empty one), standard output and error
// into the two files, made empty. `application` is null for a program looked up in PATH.
Start startOnce(const wchar_t *application, std::wstring commandLine, std::wstring environment,
                const fs::path &inFile, const fs::path &outFile, const fs::path &errFile)
{
    Start start;
    const auto open = [&start](const fs::path &file, DWORD access, DWORD disposition) {
        const HANDLE h = inheritable(file, access, disposition);
        if (h == INVALID_HANDLE_VALUE && start.error == 0)
            start.error = ::GetLastError();
        return h;
    };
    const HANDLE in = open(inFile, GENERIC_READ, OPEN_EXISTING);
    const HANDLE out = open(outFile, GENERIC_WRITE, CREATE_ALWAYS);
    const HANDLE err = open(errFile, GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    start.handles = in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE;
    start.started = start.handles && ::CreateProcessW(application, commandLine.data(), nullptr, nullptr, TRUE,
                                                      CREATE_UNICODE_ENVIRONMENT, environment.data(), nullptr,
                                                      &startup, &start.info);
    if (start.handles && !start.started)
        start.error = ::GetLastError();
    for (const HANDLE h : {in, out, err})
        if (h != INVALID_HANDLE_VALUE)
            ::CloseHandle(h);
    return start;
}

} // namespace

Child::Child(const fs::path &program, const std::vector<std::string> &args, const ChildOptions &options)
    : options_(options), deadline_(std::chrono::steady_clock::now() + options.budget),
      outFile_(outputFile("out")), errFile_(outputFile("err"))
{
    const bool searched = !program.has_parent_path();
    const fs::path path = searched || program.is_absolute()
                              ? program
                              : (thisProgram().parent_path() / program).lexically_normal().make_preferred();
    const std::string name = utf8(path.wstring());
    // The program's own name needs no escapes: it cannot hold a quote.
    std::wstring commandLine = L"\"" + path.wstring() + L"\"";
    for (const std::string &a : args)
        commandLine += L" " + quoted(wide(a));
    const std::wstring environment = environmentBlock(options);

    // Wine, on a busy machine, now and then loses a new process while it starts (seen about once
    // in a few thousand starts): its process ends before it has initialised, so the program never
    // ran, and CreateProcessW fails with ERROR_INTERNAL_ERROR. Such a start is made again, up to
    // kStarts times in all, and each lost one is told on this process's standard error with
    // whatever it wrote. A start refused for a cause of its own (a missing or broken program) fails
    // with another error and is not made again.
    Start start;
    for (int attempt = 1;; ++attempt) {
        start = startOnce(searched ? nullptr : path.c_str(), commandLine, environment,
                          options.standardInput.value_or(fs::path(L"NUL")), outFile_, errFile_);
        if (start.started || start.error != ERROR_INTERNAL_ERROR || attempt == kStarts)
            break;
        std::fprintf(
            stderr,
            "[child: start %d of %s lost (CreateProcessW failed, Windows error %lu); starting it again]\n%s",
            attempt, name.c_str(), static_cast<unsigned long>(start.error), fileContent(errFile_).c_str());
    }
    started_ = start.started;
    if (!started_) {
        startError_ = "could not start " + name + ": " +
                      (start.handles ? "CreateProcessW" : "opening its standard input, output or error") +
                      " failed, Windows error " + std::to_string(start.error);
        return;
    }
    ::CloseHandle(start.info.hThread);
    process_ = reinterpret_cast<std::intptr_t>(start.info.hProcess);
    pid_ = start.info.dwProcessId;
}

std::string Child::awaitEnd(ChildRun &run)
{
    const HANDLE process = reinterpret_cast<HANDLE>(process_);
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
    const DWORD wait =
        ::WaitForSingleObject(process, left.count() > 0 ? static_cast<DWORD>(left.count()) : 0);
    if (wait != WAIT_OBJECT_0) {
        const DWORD error = ::GetLastError();
        ::TerminateProcess(process, 1);
        ::WaitForSingleObject(process, INFINITE);
        ::CloseHandle(process);
        if (wait == WAIT_TIMEOUT)
            return "killed: still running after its budget of " + std::to_string(options_.budget.count()) +
                   " s";
        return "WaitForSingleObject returned " + hex(wait) + ", Windows error " + std::to_string(error);
    }
    DWORD code = 0;
    const bool known = ::GetExitCodeProcess(process, &code);
    const DWORD error = ::GetLastError();
    ::CloseHandle(process);
    if (!known)
        return "GetExitCodeProcess failed: Windows error " + std::to_string(error);
    run.finished = true;
    run.killedItself = code == kKilledCode;
    run.status = run.killedItself ? -1 : static_cast<int>(code);
    if (run.killedItself)
        return "ended by killThisProcess(), exit code " + hex(code);
    // Above the exit statuses a program returns: an exception's status (0xC0000005), or -1.
    if (code > 0x7FFFFFFF)
        return "exit code " + hex(code);
    return {};
}

fs::path thisProgram()
{
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (n < name.size()) {
            name.resize(n);
            return fs::path(name);
        }
        name.resize(name.size() * 2);
    }
}

long long thisProcessId()
{
    return ::GetCurrentProcessId();
}

std::optional<std::string> environmentVariable(const std::string &name)
{
    const std::wstring key = wide(name);
    const DWORD n = ::GetEnvironmentVariableW(key.c_str(), nullptr, 0);
    if (n == 0)
        return std::nullopt;
    std::wstring value(n, L'\0');
    const DWORD got = ::GetEnvironmentVariableW(key.c_str(), value.data(), n);
    value.resize(got);
    return utf8(value);
}

void killThisProcess()
{
    ::TerminateProcess(::GetCurrentProcess(), kKilledCode);
    for (;;) // TerminateProcess on the process itself does not return
        ::Sleep(INFINITE);
}

} // namespace vandor::test_support

#endif
