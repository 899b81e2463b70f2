#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "common/file_io.h"
#include "landmarks/landmark_file.h"

namespace vandor::lmtool {

// "-" in place of a file: standard input where a command reads one file, standard output where
// it writes one. Everything else is a path.
inline bool isStandardStream(const std::string &arg)
{
    return arg == "-";
}

// How messages name an input: "standard input" for "-", the argument otherwise.
std::string inputName(const std::string &arg);

// The most a command reads from standard input: more than any landmark file or exchange file of
// the 65535 records a header can count. A longer input is refused, not read.
inline constexpr std::uint64_t kStandardInputLimit = std::uint64_t{64} << 20;

// The whole of a file, or of standard input up to kStandardInputLimit. Throws std::runtime_error
// with a message naming the input when it cannot be read or standard input is longer.
Bytes readInput(const std::string &arg);

// A landmark file read as the editor reads one, from a file or from standard input; refused (a
// std::runtime_error naming the input) as the reader refuses.
LoadedLandmarks readLandmarkInput(const std::string &arg);

// Writes bytes to OUT: standard output for "-", otherwise the file atomically (as every save).
// Throws std::runtime_error on failure; a failed file write leaves the previous file.
void writeOutput(const std::string &arg, std::span<const std::uint8_t> bytes);

} // namespace vandor::lmtool
