#pragma once

// The system's texts that the tests expect in error messages, on each system: the C library's
// on POSIX systems, Windows' own messages there.

#include <cerrno>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

#include "common/file_io.h"

namespace vandor::testing_support {

#ifdef _WIN32
inline std::string windowsText(DWORD code)
{
    wchar_t buffer[512] = {};
    const DWORD n = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                     code, 0, buffer, 512, nullptr);
    std::wstring text(buffer, n);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    return pathText(std::filesystem::path(text));
}
#endif

// A file that is not there.
inline std::string missingFileText()
{
#ifdef _WIN32
    return windowsText(ERROR_FILE_NOT_FOUND);
#else
    return systemErrorText(ENOENT);
#endif
}

// A folder on the way to a file that is not there.
inline std::string missingFolderText()
{
#ifdef _WIN32
    return windowsText(ERROR_PATH_NOT_FOUND);
#else
    return systemErrorText(ENOENT);
#endif
}

// A folder on the way to a file that is a file instead.
inline std::string folderIsAFileText()
{
#ifdef _WIN32
    return windowsText(ERROR_PATH_NOT_FOUND);
#else
    return systemErrorText(ENOTDIR);
#endif
}

// Why a test that makes symbolic links is skipped on Windows.
inline constexpr const char *kNoSymbolicLinks =
    "symbolic links need a privilege on Windows (and Wine cannot make them)";

} // namespace vandor::testing_support
