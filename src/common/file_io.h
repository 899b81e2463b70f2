#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"

namespace vandor {

using Bytes = std::vector<std::uint8_t>;

// Reads the whole file. The error names the file and carries the system's text.
Result<Bytes> readWholeFile(const std::filesystem::path &path);

// Writes the bytes as the new content of `path`, atomically: a temporary file in the same folder
// is written, every write checked, flushed and synced, then renamed over the target. On any
// failure the temporary file is removed, a previous file of that name stays byte-identical and
// the error carries the system's text. A process killed mid-write cannot remove its temporary
// file: the next successful save into the same folder removes the ones whose writing process
// has ended.
//
// The save writes the file, not the directory entry: a symbolic link (or a chain of them) is
// followed and its target replaced in the target's own folder, the link stays a link. A target
// that is not a regular file (a folder, a device node, a pipe) is refused, and so is one the user
// may not write ("Permission denied"), as a plain write would refuse it. The new file keeps the
// mode of the one it replaces, and its owner and group where the system allows it (the usual
// 0666 less the umask for a new file). A failure of the folder (gone, not a folder, not
// writable) names the folder. A hard link is split: the saved name gets the new content, the
// other names keep the old.
//
// A process that may run under a file-size limit should ignore SIGXFSZ (ignoreFileSizeSignal)
// so that a write beyond the limit fails with EFBIG instead of killing the program.
Result<void> writeFileAtomically(const std::filesystem::path &path, std::span<const std::uint8_t> bytes);

// The steps of an atomic write, in order.
enum class WriteStep { Created, PartlyWritten, Written, Synced, Renamed };
using WriteStepHook = void (*)(WriteStep);

// For tests that stop a save at a chosen step: `hook` is called after each step of every atomic
// write of this process. None is set unless a test sets one; nullptr removes it.
void setWriteStepHook(WriteStepHook hook);

// Text lines written with CR LF after every line, the last one too.
Result<void> writeLinesAtomically(const std::filesystem::path &path, const std::vector<std::string> &lines);

// Lets writes beyond RLIMIT_FSIZE fail with EFBIG instead of ending the process.
void ignoreFileSizeSignal();

// The entry of `folder` whose name equals `name` without regard to the case of A..Z: the exact
// name when it exists, else the first such entry of the folder. The game's files come from a
// case-insensitive file system, so names built in code must not depend on letter case.
std::optional<std::filesystem::path> findNoCase(const std::filesystem::path &folder, const std::string &name);

// The system's text for an errno value.
std::string systemErrorText(int errnum);

}  // namespace vandor
