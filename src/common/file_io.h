#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"

namespace vandor {

using Bytes = std::vector<std::uint8_t>;

// Reads the whole file, which must be a regular file (see InputFile) of at most `maxSize` bytes;
// a longer one is refused without reading it. The error names the file and carries the system's
// text or says what is wrong.
Result<Bytes> readWholeFile(const std::filesystem::path &path,
                            std::uint64_t maxSize = std::numeric_limits<std::uint64_t>::max());

// A regular file open for reading: every reader of outside files goes through it, so that none of
// them can be stopped by what sits at a path. Opening never waits: a named pipe, a device, a
// socket or a folder where a file is expected is refused with an error naming the file ("... not a
// regular file") instead of blocking until some writer appears or reading without end. A
// symbolic link is followed; one that leads nowhere fails as a missing file does (ENOENT).
// On Windows the same holds for what Windows has at a path: a device name (NUL, CON, COM1) and a
// pipe are refused as not a regular file, links and junctions are followed.
class InputFile {
public:
    static Result<InputFile> open(const std::filesystem::path &path);

    InputFile(InputFile &&other) noexcept;
    InputFile &operator=(InputFile &&other) noexcept;
    InputFile(const InputFile &) = delete;
    InputFile &operator=(const InputFile &) = delete;
    ~InputFile();

    // The file's size when it was opened.
    std::uint64_t size() const { return size_; }
    const std::string &name() const { return name_; }

    // Reads up to `count` bytes, fewer only at the end of the file; the number read.
    Result<std::size_t> read(std::uint8_t *to, std::size_t count);

    // The next bytes of the file up to `limit` of them, fewer only at its end: the one bounded
    // read of the readers. The memory taken follows what is read, so a count from a hostile
    // header costs no more than the file holds.
    Result<Bytes> readUpTo(std::uint64_t limit);

private:
    InputFile(std::intptr_t handle, std::uint64_t size, std::string name);

    // The system's handle: a file descriptor on POSIX systems, a HANDLE on Windows; -1 for none.
    std::intptr_t handle_ = -1;
    std::uint64_t size_ = 0;
    std::string name_;
};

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
// On Windows the temporary file is flushed (FlushFileBuffers) and moved over the target with
// MoveFileExW (replace, write through); the new file keeps the target's attributes (hidden,
// system, archive). A read-only target is refused with the system's message, as a folder is.
//
// A process that may run under a file-size limit should ignore SIGXFSZ (ignoreFileSizeSignal)
// so that a write beyond the limit fails with EFBIG instead of killing the program.
Result<void> writeFileAtomically(const std::filesystem::path &path, std::span<const std::uint8_t> bytes);

// The content of a file handed over a piece at a time: each call gives the next piece, which
// stays valid until the next call, and an empty span once the content is complete.
using NextPiece = std::function<std::span<const std::uint8_t>()>;

// The same atomic write, of the content `nextPiece` hands over: for a large file that need not
// be built whole in memory first, whose pieces can be made one after the other in a small buffer
// that stays in the processor's cache. Every guarantee above holds; the step PartlyWritten is
// reached after the first piece.
Result<void> writeFileAtomically(const std::filesystem::path &path, const NextPiece &nextPiece);

// The steps of an atomic write, in order.
enum class WriteStep { Created, PartlyWritten, Written, Synced, Renamed };
using WriteStepHook = void (*)(WriteStep);

// For tests that stop a save at a chosen step: `hook` is called after each step of every atomic
// write of this process. None is set unless a test sets one; nullptr removes it.
void setWriteStepHook(WriteStepHook hook);

// Text lines written with CR LF after every line, the last one too.
Result<void> writeLinesAtomically(const std::filesystem::path &path, const std::vector<std::string> &lines);

// Lets writes beyond RLIMIT_FSIZE fail with EFBIG instead of ending the process (nothing to do on
// Windows, which has no such limit).
void ignoreFileSizeSignal();

// The entry of `folder` whose name equals `name` without regard to the case of A..Z: the exact
// name when it exists, else the first such entry of the folder. The game's files come from a
// case-insensitive file system, so names built in code must not depend on letter case.
std::optional<std::filesystem::path> findNoCase(const std::filesystem::path &folder, const std::string &name);

// The system's text for an errno value.
std::string systemErrorText(int errnum);

// A path as text for messages and output: the system's bytes on POSIX systems, UTF-8 of the
// wide name on Windows (never the ANSI code page, which cannot hold every name).
std::string pathText(const std::filesystem::path &path);

// The path a text names, the inverse of pathText: bytes as they are on POSIX systems, UTF-8 on
// Windows (command-line arguments arrive as UTF-8 there, see commandLineArguments).
std::filesystem::path pathFromText(const std::string &text);

// The program's arguments after its name: argv on POSIX systems; on Windows the wide command
// line in UTF-8, since argv holds the ANSI code page's lossy copy of it.
std::vector<std::string> commandLineArguments(int argc, char **argv);

// Standard output and standard input pass bytes unchanged: Windows would otherwise turn every LF
// into CR LF (and a CR LF line into CR CR LF) on the way out, and CR LF into LF on the way in.
// Nothing to do on POSIX systems.
void useBinaryStandardOutput();

// A block of fresh memory for a large picture, taken from the system in huge pages where it has
// them (Linux): a fresh 48 MB bitmap then costs one fault and one clearing per 2 MB instead of
// per 4 KB. `bytes` is null when the system gives no such block (other systems, too small a size,
// no memory): the caller then allocates as usual. Zero-filled; given back with releaseHugeBlock.
struct HugeBlock {
    unsigned char *bytes = nullptr; // aligned on a huge page
    void *base = nullptr;           // the whole mapping
    std::size_t length = 0;
};
HugeBlock allocateHugeBlock(std::size_t bytes);
void releaseHugeBlock(const HugeBlock &block);

} // namespace vandor
