#pragma once

// What the system-specific halves of the file layer (file_io_posix.cpp, file_io_windows.cpp)
// share with its portable half. Nothing outside src/common includes this header.

#include <cstdint>
#include <filesystem>
#include <string>

#include "common/file_io.h"

namespace vandor::file_io_detail {

// Closes the system handle of an InputFile (a file descriptor, a HANDLE).
void closeInputHandle(std::intptr_t handle);

// Calls the test hook, when one is set, after a step of an atomic write.
void reachedStep(WriteStep step);

// The folder a file is created in: its parent, or "." for a bare name.
std::filesystem::path folderOf(const std::filesystem::path &file);

// A failure that comes from the folder (gone, not a folder, not writable) names the folder: the
// file itself may be fine. `systemText` is the system's text for the failure.
Error folderError(const std::filesystem::path &file, const std::string &systemText);

// Temporary files are named ".lm<pid>-XXXXXX.tmp", short whatever the saved file is called, so
// a name close to the system's limit can still be saved. The writer's process id tells a file
// still being written by a live process from one left behind by a process that was killed
// mid-write. `random` is the six characters that make the name unique.
inline constexpr std::size_t kTempRandom = 6;
std::string tempName(long long pid, const std::string &random);

// The process id in a temporary file's name, or 0 when the name is not one of ours.
long long tempWriter(const std::string &name);

} // namespace vandor::file_io_detail
