#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "common/result.h"

namespace vandor::demo {

// The second template folder, a later state of the Flanders front.
inline constexpr const char *kSpringTemplateFolder = "Spring1918";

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
// Flanders landmarks of spring 1918 and their LO files, and lofile-list.txt. The result is the
// same bytes on every run. Files are written atomically; LMdefault/lndmrks0.mlf comes last, so
// its presence means the workspace is complete.
Result<WorkspaceSummary> generateWorkspace(const std::filesystem::path &programFolder);

} // namespace vandor::demo
