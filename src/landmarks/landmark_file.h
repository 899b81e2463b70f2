#pragma once

#include <array>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "common/file_io.h"
#include "common/result.h"
#include "landmarks/landmark_record.h"

namespace vandor {

// The record count a file's header held beside the number of records the file held; they differ
// in a file that something else wrote or edited.
struct CountAsRead {
    std::uint16_t stored = 0;
    std::size_t records = 0;

    bool operator==(const CountAsRead &) const = default;
};

// A landmark file as read: the new set and the comment found in its header.
struct LoadedLandmarks {
    lmT set;
    // Header bytes 43..99 up to the first zero byte, as Windows-1252 bytes (never converted).
    std::string comment;
    // The count the header held before the reader replaced it with the count of the records: a
    // file whose stored count disagrees was written or edited by something else, and the check
    // of a file reports it.
    std::uint16_t storedCount = 0;
};

// The signature the editor writes at header offset kEditorMarkAt.
inline constexpr std::string_view kEditorMark = "Gravik-mark-2003";
inline constexpr std::size_t kEditorMarkAt = 26;
// The comment starts at header offset kCommentAt and runs up to its first zero byte or the end of
// the header. The longest comment the editor writes there is kCommentSize bytes; a shorter one is
// followed by a zero byte.
inline constexpr std::size_t kCommentAt = 43;
inline constexpr std::size_t kCommentSize = 56;

// The header's editor mark field (kEditorMark.size() bytes at kEditorMarkAt) and its comment
// (from kCommentAt up to the first zero byte), as Windows-1252 bytes.
std::string_view headerMark(const std::array<std::uint8_t, lmT::kHeaderSize> &header);
std::string_view headerComment(const std::array<std::uint8_t, lmT::kHeaderSize> &header);

// Reads a landmark file (.dat, .mlf or .mbf) into a fresh set. The record count follows from the
// file size and the header's record size; the header's own count is replaced by it. Only whole
// 63-byte records are read, bytes after the last one are ignored, and records the size promises
// but the file does not hold stay zero. Refused with an error naming the file: a file shorter
// than the header, a record size of 0, more records than the 16-bit count can hold, and every
// read error (with the system's text).
Result<LoadedLandmarks> loadLandmarkFile(const std::filesystem::path &path);

// The same over bytes already in memory; `fileName` names the source in errors.
Result<LoadedLandmarks> decodeLandmarkFile(std::span<const std::uint8_t> bytes, const std::string &fileName);

// The bytes of a landmark file for `set`. Stamps the header first (these changes stay in `set`):
// bytes 26..99 become blanks, the editor mark goes to 26, the comment's first 56 bytes to 43
// followed by a zero byte when shorter, and a set with records gets the record size 63 at 22 (the
// size the records are written with, so the file reads back with the same count). The other
// bytes of 0..25 are written as held. Records 1..n follow: active ones as held, every other one
// as 63 zero bytes so that the slots keep their numbers. A set that was never read (no records)
// gives just the 100-byte header.
Bytes encodeLandmarkFile(lmT &set, std::string_view comment);

// The two halves of encodeLandmarkFile for a set that must stay as it is (the editor's recovery
// copy): the header the save stamps, and records 1..n as the save writes them into `out`
// (n * 63 bytes).
std::array<std::uint8_t, lmT::kHeaderSize> stampedHeader(const lmT &set, std::string_view comment);
void encodeSavedRecords(const lmT &set, std::uint8_t *out);

// Writes `set` to `path` atomically (see encodeLandmarkFile for the bytes). On failure the
// previous file of that name is left byte-identical and the error carries the system's text.
Result<void> saveLandmarkFile(const std::filesystem::path &path, lmT &set, std::string_view comment);

} // namespace vandor
