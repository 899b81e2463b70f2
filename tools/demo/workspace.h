#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "common/result.h"
#include "landmarks/landmark_record.h"

namespace vandor::demo {

// The second template folder, a later state of the Flanders front.
inline constexpr const char *kSpringTemplateFolder = "Spring1918";
// A modder's edited copy of the Marne landmarks (lndmrks0.mlf), to compare with the template:
// not a template folder (it holds no lndmrks1.mlf), opened with File > Compare with... or given
// to lmtool diff.
inline constexpr const char *kEditedCopyFolder = "ModderCopy";

struct WorkspaceSummary {
    // Every file written, relative to the program folder, in the order written.
    std::vector<std::filesystem::path> files;
    // Records per map in LMdefault/lndmrksN.mlf and brigadeN.mbf.
    std::vector<std::size_t> landmarkCounts;
    std::vector<std::size_t> brigadeCounts;
};

// Writes the demo workspace into the program folder `programFolder` (created when missing):
// the five map pictures, the template folder LMdefault with the landmark and brigade templates
// of all five maps and every LO file they name, the template folder Spring1918 with the
// Flanders landmarks of spring 1918 and their LO files, ModderCopy/lndmrks0.mlf (see
// editedCopy) and lofile-list.txt. The result is the
// same bytes on every run. Files are written atomically; LMdefault/lndmrks0.mlf comes last, so
// its presence means the workspace is complete.
Result<WorkspaceSummary> generateWorkspace(const std::filesystem::path &programFolder);

// The edited copy of a set that ModderCopy holds: records 2 and 5 moved (0.05 degrees north and
// 0.08 west, 0.1 degrees south), records 3 and 8 renamed, record 4 on the other side, record 6
// de-activated and one landmark more at the end. Needs at least eight records.
std::vector<lmRec> editedCopy(std::vector<lmRec> records);

} // namespace vandor::demo
