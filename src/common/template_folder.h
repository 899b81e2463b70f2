#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vandor {

// The template folders below the program's folder hold a map's landmark and brigade files, its
// target list and its LO files. These are the one lookup of such a folder for all of them.

// The folder of the selected template entry below the program's folder; "." (the program's
// folder itself) when no entry is selected because the user typed into the box.
std::filesystem::path templateFolder(const std::optional<std::string> &selectedEntry);

// `relative` below `base` with every part that exists spelled as it is on disk, matched without
// regard to the case of A..Z; the parts from the first missing one on stay as given. Templates
// and the game's files come from a case-insensitive file system, so "LMdefault/Lndmrks2.MLF"
// must find "lmdefault/lndmrks2.mlf".
std::filesystem::path matchCaseOnDisk(const std::filesystem::path &base,
                                      const std::filesystem::path &relative);

// The template folder of the selected entry as it is spelled on disk: exeFolder / templateFolder,
// matched without regard to case (exeFolder / "." with no entry selected).
std::filesystem::path templateFolderPath(const std::filesystem::path &exeFolder,
                                         const std::optional<std::string> &selectedEntry);

} // namespace vandor
