#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/file_io.h"
#include "common/result.h"
#include "landmarks/landmark_record.h"

namespace vandor {

// The recovery copy: what the editor keeps of unsaved changes while it runs, so that a run that
// dies (a crash, a killed process, a power cut) loses nothing. It is our own file, never meant for
// the game: the landmark file a save would write of the set, the records that file cannot carry,
// and where the set belongs.
//
// Layout, little-endian:
//   0   magic "VLMRECOV" (8 bytes)
//   8   u16 format version (1)
//  10   u8 map (0..4)            11 u8 kind (0 landmarks, 1 brigades)
//  12   the source file          (u8 present 0/1, u32 length, the path's bytes as pathText gives them)
//       the template folder entry (u8 present 0/1, u32 length, the entry's name as the file system has it)
//       the comment              (u32 length, UTF-8 as the comment box shows it)
//       the landmark file        (u32 length, exactly the bytes a save of the set would write)
//       the kept records         (u32 count, then per record u16 record number and its 63 bytes)
// and nothing after. The kept records are those the save writes as an empty slot while the set
// holds data in them (a de-activated landmark keeps its place and name, so "Add Landmark" can
// bring it back): without them a restored set would lose what a re-activation needs.

// Where a kept set belongs: the file a save back writes and the boxes' choice to restore.
struct RecoveryOrigin {
    std::optional<std::filesystem::path> sourceFile;
    int map = 0;
    LandmarkKind kind = LandmarkKind::Landmarks;
    std::optional<std::string> templateEntry; // none when the folder was typed, not chosen

    bool operator==(const RecoveryOrigin &) const = default;
};

// A recovery copy as read back.
struct RecoveryCopy {
    RecoveryOrigin origin;
    std::string comment; // UTF-8, the comment box's text
    lmT set;             // the set as the run held it, header as a save stamps it
    Bytes savedBytes;    // the landmark file a save of it writes
};

// The copy of `set` with `comment` (the comment box's UTF-8 text). The landmark file inside is
// saveLandmarkFile's own encoding with the comment's Windows-1252 bytes; a comment that the code
// page cannot hold (which a save refuses) is left out of it and kept only as text. `set` is not
// changed.
Bytes encodeRecoveryCopy(const RecoveryOrigin &origin, const lmT &set, std::string_view comment);

// Reads a recovery copy; every length is checked against what is left and against the largest
// landmark set, so a damaged or foreign file is refused with a message naming `fileName` and what
// is wrong, never read beyond its end.
Result<RecoveryCopy> decodeRecoveryCopy(std::span<const std::uint8_t> bytes, const std::string &fileName);

// The longest copy the reader accepts: the largest set with every record kept, and room for the
// names and the comment.
inline constexpr std::uint64_t kMaxRecoveryCopySize = 16u << 20;

} // namespace vandor
