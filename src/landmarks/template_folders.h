#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/template_folder.h"
#include "landmarks/landmark_record.h"

namespace vandor {

// The first entry of the template list, always present.
inline constexpr const char *kDefaultTemplateFolder = "LMdefault";

// The template file of a map as the editor names it: exeFolder / templateFolder / the kind's
// prefix, the map index in decimal and the kind's extension ("LMdefault/lndmrks2.mlf").
std::filesystem::path landmarkFilePath(const std::filesystem::path &exeFolder,
                                       const std::optional<std::string> &selectedEntry, LandmarkKind kind,
                                       int mapIndex);

// The existing template file of landmarkFilePath, folder and file name matched without regard to
// case; nothing when there is no such regular file.
std::optional<std::filesystem::path> findLandmarkFile(const std::filesystem::path &exeFolder,
                                                      const std::optional<std::string> &selectedEntry,
                                                      LandmarkKind kind, int mapIndex);

// Whether a directory entry called `name` may join `list` by its name alone: not empty, not
// beginning with ".", not "lmdefault" in any case, and not in the list already (compared
// exactly). The scan then still requires a plain folder holding a template.
bool takesTemplateFolderName(const std::string &name, const std::vector<std::string> &list);

// Adds the template folders found in `workingDir` to `list`, in the order the directory lists
// them. Never clears the list and never adds a name twice. A folder is taken when it is a plain
// folder (not hidden, not read-only), its name is not "lmdefault" in any case and does not begin
// with ".", and it holds a file "lndmrks1.mlf" (in any case). A folder that cannot be listed adds
// nothing.
void scanTemplateFolders(const std::filesystem::path &workingDir, std::vector<std::string> &list);

} // namespace vandor
