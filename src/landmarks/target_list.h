#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/campaign_maps.h"
#include "common/result.h"
#include "landmarks/landmark_record.h"

namespace vandor {

// The names of records 1..n, one line each, in record order: de-activated records too, and an
// empty line for a zero slot. The game server's target list is copied from these lines.
std::vector<std::string> targetList(const lmT &set);

// Where the target list of a map goes: the selected template folder (templateFolderPath) / the
// map's name + ".txt". With no selection the file lands in the program's folder itself, named
// without a "." in between. The folder and the file are spelled as on disk when they exist in
// another letter case. `mapIndex` is 0..4; std::out_of_range otherwise.
std::filesystem::path targetListPath(const std::filesystem::path &exeFolder,
                                     const std::optional<std::string> &selectedEntry, int mapIndex);

// Writes the lines atomically, each ended by CR LF, replacing any file of that name. A failure
// (a missing template folder among others) leaves a previous file untouched and carries the
// system's text.
Result<void> writeTargetList(const std::filesystem::path &path, const std::vector<std::string> &lines);

} // namespace vandor
